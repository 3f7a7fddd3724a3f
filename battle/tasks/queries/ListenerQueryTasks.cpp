/*
 * Two actions that pass a question to the battle's listener and keep the answer in a tree
 * variable. They differ when there is no battle or listener: GetABTest leaves its store alone,
 * while GetWorldBossDifficulty overwrites it.
 */
#include "battle/tasks/queries/ListenerQueryTasks.h"

#include <string>

#include "battle/core/IBattleWorldListener.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus GetABTest::OnUpdateInherit() {
    // A value set in storeValue beforehand acts as the default when nobody can answer.
    if (bound() && shared().battleWorldListener)
        storeValue.SetValue(shared().battleWorldListener->GetABTest(testType.Value()));
    return bt::TaskStatus::Success;
}

void GetABTest::Reflect(engine::TypeBuilder<GetABTest>& type) {
    type.Name(std::string(kTaskNamespace) + "GetABTest").Base<BaseAction>();
    type.Field("testType", &GetABTest::testType);
    type.Field("storeValue", &GetABTest::storeValue);
}

bt::TaskStatus GetWorldBossDifficulty::OnUpdateInherit() {
    // bound() is tested first, so shared() is not reached for an unbound task.
    const bool answers = bound() && shared().battleWorldListener;
    storeValue.SetValue(answers ? shared().battleWorldListener->GetWorldBossDifficulty() : 0);
    return bt::TaskStatus::Success;
}

void GetWorldBossDifficulty::Reflect(engine::TypeBuilder<GetWorldBossDifficulty>& type) {
    type.Name(std::string(kTaskNamespace) + "GetWorldBossDifficulty").Base<BaseAction>();
    type.Field("storeValue", &GetWorldBossDifficulty::storeValue);
}

}  // namespace Project::BattleModule::BehaviourTasks
