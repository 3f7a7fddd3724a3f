#include "battle/systems/SendTreeEventSystem.h"

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/fighters/FighterView.h"

namespace Project::BattleModule {

void SendTreeEventSystem::InitPools() { fighterTransformPool = &world->GetPool<FighterTransform>(); }

void SendTreeEventSystem::Visit(int request, SendTreeEvent& event) {
    if (!BattleHelper::IsEntityFighterAndAlive(*world, event.fighter)) {
        walkedPool->Del(request);
        return;
    }
    event.delayTime -= sharedData->deltaTime;
    if (event.delayTime > 0.0f) return;
    if (FighterView* view = fighterTransformPool->Get(event.fighter).view.get())
        view->SendEventToFighterBehaviour(event.eventName, event.eventArg1, event.eventArg2, event.eventArg3);
    walkedPool->Del(request);
}

}  // namespace Project::BattleModule
