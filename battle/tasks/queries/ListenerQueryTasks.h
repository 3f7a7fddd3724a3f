#pragma once

#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

// Values the meta layer answers through the battle's listener. Success always.

namespace Project::BattleModule::BehaviourTasks {

// storeValue = the listener's answer for the A/B test testType; unchanged without a listener.
class GetABTest : public BattleTask<BaseAction> {
public:
    bt::SharedString testType;
    bt::SharedInt storeValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetABTest>& type);
};

// storeValue = the listener's world-boss difficulty; 0 without a listener.
class GetWorldBossDifficulty : public BattleTask<BaseAction> {
public:
    bt::SharedInt storeValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetWorldBossDifficulty>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
