#include "battle/systems/ChangePartySystem.h"

#include "battle/view/fighters/FighterView.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

template <class From, class To>
void MoveTag(ecs::Pool<From>& from, ecs::Pool<To>& to, int fighter) {
    from.Del(fighter);
    if (!to.Has(fighter)) to.Add(fighter);
}

}  // namespace

void ChangePartySystem::InitSystem() {
    filter = &world->Filter<ChangeParty, FighterProperty, FighterTransform>().End();
    changePartyPool = &world->GetPool<ChangeParty>();
    fighterPropertyPool = &world->GetPool<FighterProperty>();
    fighterTransformPool = &world->GetPool<FighterTransform>();
    tagPlayerPartyPool = &world->GetPool<TagPlayerParty>();
    tagEnemyPartyPool = &world->GetPool<TagEnemyParty>();
}

void ChangePartySystem::Run(ecs::Systems&) {
    for (const int fighter : *filter) {
        if (!changePartyPool->Has(fighter) || !fighterPropertyPool->Has(fighter)) continue;
        FighterProperty& property = fighterPropertyPool->Get(fighter);
        if (tagPlayerPartyPool->Has(fighter)) {
            MoveTag(*tagPlayerPartyPool, *tagEnemyPartyPool, fighter);
            property.party = Party::Enemy;
        } else if (tagEnemyPartyPool->Has(fighter)) {
            MoveTag(*tagEnemyPartyPool, *tagPlayerPartyPool, fighter);
            property.party = Party::Player;
        }
        if (fighterTransformPool->Has(fighter)) {
            if (FighterView* view = fighterTransformPool->Get(fighter).view.get()) view->SetParty(property.party);
        }
        changePartyPool->Del(fighter);
    }
}

}  // namespace Project::BattleModule
