/*
 * Queues delayed tree events and tests whether a hero casts its first active skill by itself. The
 * event task delivers nothing itself: it writes one request entity per receiving fighter into
 * SendTreeEventPool, where the delay and arguments wait for delivery. The auto-cast test reads tag
 * pools and the player configuration and writes nothing. With selects the twin that can look at
 * other fighters.
 */
#include "battle/tasks/actions/EventTasks.h"

#include "battle/core/BattleTags.h"
#include "battle/core/RequestComponents.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// The pointer is tested before IsNone, so an absent argument gives an empty value. A present one
// is read when the request is written, not when the event is delivered.
engine::Value ArgumentValue(const std::shared_ptr<bt::SharedVariable>& argument) {
    return argument && !argument->IsNone() ? argument->GetValue() : engine::Value();
}

}  // namespace

template <bool With>
bt::TaskStatus DelaySendEventTask<With>::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    // The plain twin takes this branch whatever isTargetSelf holds, so it does not read sender.
    if (!With || isTargetSelf.Value()) {
        Request(entity);
        return bt::TaskStatus::Success;
    }
    // Each member gets its own request; an empty sender writes none and the task still succeeds.
    for (int member : sender.Value()->Multiple().ToVector()) Request(member);
    return bt::TaskStatus::Success;
}

template <bool With>
void DelaySendEventTask<With>::Request(int fighter) {
    // A fresh entity carries the request, so one fighter can have several events pending. Stored
    // on the fighter's own entity, a second event would collide with the first.
    const int request = ecs().NewEntity();
    SendTreeEvent& event = shared().SendTreeEventPool->Add(request);
    event.fighter = fighter;
    event.eventName = eventName.Value();
    event.delayTime = delayTime.Value();
    event.eventArg1 = ArgumentValue(argument1);
    event.eventArg2 = ArgumentValue(argument2);
    event.eventArg3 = ArgumentValue(argument3);
}

template <bool With>
void DelaySendEventTask<With>::Reflect(engine::TypeBuilder<DelaySendEventTask>& type) {
    type.Name(std::string(kTaskNamespace) + (With ? "DelaySendEventWith" : "DelaySendEvent")).template Base<BaseAction>();
    if constexpr (With) {
        type.Field("isTargetSelf", &DelaySendEventTask::isTargetSelf);
        type.Field("sender", &DelaySendEventTask::sender);
    }
    type.Field("eventName", &DelaySendEventTask::eventName);
    type.Field("delayTime", &DelaySendEventTask::delayTime);
    type.Field("argument1", &DelaySendEventTask::argument1);
    type.Field("argument2", &DelaySendEventTask::argument2);
    type.Field("argument3", &DelaySendEventTask::argument3);
}

// The member bodies are in this file, so both twins are instantiated here for other files to link
// against.
template class DelaySendEventTask<false>;
template class DelaySendEventTask<true>;

template <bool With>
bt::TaskStatus IsAutoCastSkill01Task<With>::OnUpdateInherit() {
    // A condition that cannot be tested does not hold, unlike the event task, which reports
    // Success when unbound.
    if (!bound()) return bt::TaskStatus::Failure;
    const int subject = With ? SelfOrSingle(isTargetSelf.Value(), target) : entity;
    const SharedData& s = shared();
    // Comes first, so a fighter without the hero tag fails whatever its party or the setting.
    if (!s.TagHeroPool->Has(subject)) return bt::TaskStatus::Failure;
    // Both cases succeed without looking at the setting. A phantom hero of the player party
    // succeeds here in the plain twin, while in the With twin it goes on to the auto-cast test
    // below.
    if (s.TagEnemyPartyPool->Has(subject) || (!With && s.TagPhantomPool->Has(subject))) return bt::TaskStatus::Success;
    // Without a player configuration auto-cast counts as off.
    const bool autoCast = s.playerConfig && s.playerConfig->IsAutoCastAcitveSkill();
    return s.TagPlayerPartyPool->Has(subject) && autoCast ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
}

template <bool With>
void IsAutoCastSkill01Task<With>::Reflect(engine::TypeBuilder<IsAutoCastSkill01Task>& type) {
    type.Name(std::string(kTaskNamespace) + (With ? "IsAutoCastSkill01With" : "IsAutoCastSkill01"))
        .template Base<BaseConditional>();
    if constexpr (With) {
        type.Field("isTargetSelf", &IsAutoCastSkill01Task::isTargetSelf);
        type.Field("target", &IsAutoCastSkill01Task::target);
    }
}

template class IsAutoCastSkill01Task<false>;
template class IsAutoCastSkill01Task<true>;

// No field is registered here and the update is inherited, so this type adds only its own
// registered name.
void AttackIntervalDone::Reflect(engine::TypeBuilder<AttackIntervalDone>& type) {
    type.Name(std::string(kTaskNamespace) + "AttackIntervalDone").Base<BaseConditional>();
}

}  // namespace Project::BattleModule::BehaviourTasks
