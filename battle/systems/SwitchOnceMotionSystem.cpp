#include "battle/systems/SwitchOnceMotionSystem.h"

#include "battle/view/fighters/FighterView.h"

namespace Project::BattleModule {

void SwitchOnceMotionSystem::InitPools() {
    fighterTransformPool = &world->GetPool<FighterTransform>();
    attackIntervalPool = &world->GetPool<AttackInterval>();
    fighterPropertyPool = &world->GetPool<FighterProperty>();
}

void SwitchOnceMotionSystem::Visit(int fighter, SwitchOnceMotion& request) {
    const CharacterMotion motion = request.motion;
    if (FighterView* view = fighterTransformPool->Get(fighter).view.get()) view->SwitchMotion(motion);
    if (motion == CharacterMotion::Attack && attackIntervalPool->Has(fighter) && fighterPropertyPool->Has(fighter))
        attackIntervalPool->Get(fighter).time = fighterPropertyPool->Get(fighter).atkInterval;
    walkedPool->Del(fighter);
}

}  // namespace Project::BattleModule
