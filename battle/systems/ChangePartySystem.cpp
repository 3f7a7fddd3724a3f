/*
 * Flips a fighter's side on request: the party tag it carries is swapped for the other, the party
 * value is set to match, and the view is told last so that it receives the new value.
 */
#include "battle/systems/ChangePartySystem.h"

#include "battle/view/fighters/FighterView.h"

namespace Project::BattleModule {
namespace {

template <class From, class To>
void MoveTag(ecs::Pool<From>& from, ecs::Pool<To>& to, int fighter) {
    from.Del(fighter);
    if (!to.Has(fighter)) to.Add(fighter);
}

}  // namespace

void ChangePartySystem::InitPools() {
    fighterPropertyPool = &world->GetPool<FighterProperty>();
    fighterTransformPool = &world->GetPool<FighterTransform>();
    tagPlayerPartyPool = &world->GetPool<TagPlayerParty>();
    tagEnemyPartyPool = &world->GetPool<TagEnemyParty>();
}

void ChangePartySystem::Visit(int fighter, ChangeParty&) {
    if (!fighterPropertyPool->Has(fighter)) return;
    FighterProperty& property = fighterPropertyPool->Get(fighter);
    // The two cases must stay exclusive: after the first move the fighter carries the enemy tag,
    // and a separate second test would move it straight back.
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
    // Without this the request would be met again on the next run and flip the fighter back.
    walkedPool->Del(fighter);
}

}  // namespace Project::BattleModule
