/*
 * Controls when behaviour-tree work may proceed: a cooldown around a child, waits by time or by
 * update count, a wait on embedded conditions, and a running timer. The time-based tasks store a
 * stamp of the shared battle clock and compare it with the current value on later updates, so they
 * follow battle time. The tick wait counts its own updates, and the condition wait polls tasks it
 * owns. State set at start or binding is what later updates rely on, so those calls must come
 * first.
 */
#include "battle/tasks/flow/FlowTasks.h"

#include "platform/core/Random.h"

namespace Project::BattleModule::BehaviourTasks {

// --- ExecuteCooldown ------------------------------------------------------------------------

void ExecuteCooldown::OnBound() {
    executionStatus = bt::TaskStatus::Inactive;
    initFlag = true;
}

// The first start after a binding begins the initial delay. Later starts keep stamp and cooldown,
// otherwise re-entering the branch would restart the wait.
void ExecuteCooldown::OnStartInherit() {
    if (initFlag) {
        cooldown = cdTimeOnStart.Value();
        timeStamp = now();
        initFlag = false;
    }
    if (!elapsedTime.IsNone()) elapsedTime.SetValue(0.0f);
}

// Also publishes the elapsed time, so each query refreshes elapsedTime. With a stamp of 10 and a
// cooldown of 2, clock 11.5 gives 1.5 and false, and clock 12 gives true.
bool ExecuteCooldown::CanExecute() {
    const float elapsed = now() - timeStamp;
    if (!elapsedTime.IsNone()) elapsedTime.SetValue(elapsed);
    return elapsed >= cooldown;
}

// Index -1 offers no child while the cooldown lasts.
int ExecuteCooldown::CurrentChildIndex() { return CanExecute() ? 0 : -1; }

// Only success restarts the cooldown. After a failure the old stamp stays, so the child may run
// again at once.
void ExecuteCooldown::OnChildExecuted(bt::TaskStatus childStatus) {
    executionStatus = childStatus;
    if (childStatus == bt::TaskStatus::Success) {
        timeStamp = now();
        cooldown = cdTime.Value();
        successFlag = true;
    }
}

// The success flag is tested first because the success has just restarted the cooldown: CanExecute
// would normally be false by now and hide the result. The flag is consumed, so one success is
// reported once.
bt::TaskStatus ExecuteCooldown::OverrideStatus(bt::TaskStatus status) {
    if (successFlag) {
        successFlag = false;
        return bt::TaskStatus::Success;
    }
    // A child still running keeps the decorator running (its last completion would end it).
    if (status == bt::TaskStatus::Running && LastChildStatus() == bt::TaskStatus::Running) return bt::TaskStatus::Running;
    if (CanExecute()) return executionStatus;
    return ReturnFailure ? bt::TaskStatus::Failure : bt::TaskStatus::Running;
}

void ExecuteCooldown::Reflect(engine::TypeBuilder<ExecuteCooldown>& type) {
    type.Name(std::string(kTaskNamespace) + "ExecuteCooldown").Base<BaseDecorator>();
    type.Field("cdTime", &ExecuteCooldown::cdTime);
    type.Field("cdTimeOnStart", &ExecuteCooldown::cdTimeOnStart);
    type.Field("elapsedTime", &ExecuteCooldown::elapsedTime);
    type.Field("ReturnFailure", &ExecuteCooldown::ReturnFailure);
}

// --- ExecuteWait ----------------------------------------------------------------------------

void ExecuteWait::OnStartInherit() {
    timestamp = now();
    realWaitTime = randomWait.Value() ? engine::Random::Range(randomWaitMin.Value(), randomWaitMax.Value()) : waitTime.Value();
    if (!elapsedTime.IsNone()) elapsedTime.SetValue(0.0f);
}

bt::TaskStatus ExecuteWait::OnUpdateInherit() {
    const float elapsed = now() - timestamp;
    if (!elapsedTime.IsNone()) elapsedTime.SetValue(elapsed);
    // A wait of 0 succeeds on the first update.
    return elapsed >= realWaitTime ? bt::TaskStatus::Success : bt::TaskStatus::Running;
}

void ExecuteWait::OnReset() {
    waitTime = 1.0f;
    randomWait = false;
    randomWaitMin = 1.0f;
    randomWaitMax = 1.0f;
    if (!elapsedTime.IsNone()) elapsedTime.SetValue(0.0f);
}

void ExecuteWait::Reflect(engine::TypeBuilder<ExecuteWait>& type) {
    type.Name(std::string(kTaskNamespace) + "ExecuteWait").Base<BaseAction>();
    type.Field("waitTime", &ExecuteWait::waitTime);
    type.Field("randomWait", &ExecuteWait::randomWait);
    type.Field("randomWaitMin", &ExecuteWait::randomWaitMin);
    type.Field("randomWaitMax", &ExecuteWait::randomWaitMax);
    type.Field("elapsedTime", &ExecuteWait::elapsedTime);
}

// --- WaitRandomTicks ------------------------------------------------------------------------

void WaitRandomTicks::OnStartInherit() {
    // Default bounds 0 and 1 draw between 0 and 2. The draw is fractional and not rounded.
    remainingTicks = engine::Random::Range(waitTicksMin.Value(), waitTicksMax.Value() + 1.0f);
}

bt::TaskStatus WaitRandomTicks::OnUpdateInherit() {
    // Counting down before the test makes even a draw of 0 take one update. A draw of 1.4 leaves
    // 0.4 and runs on, then ends on the second update.
    remainingTicks -= 1.0f;
    return remainingTicks <= 0.0f ? bt::TaskStatus::Success : bt::TaskStatus::Running;
}

void WaitRandomTicks::OnReset() {
    waitTicksMin = 0.0f;
    waitTicksMax = 1.0f;
}

void WaitRandomTicks::Reflect(engine::TypeBuilder<WaitRandomTicks>& type) {
    type.Name(std::string(kTaskNamespace) + "WaitRandomTicks").Base<BaseAction>();
    type.Field("waitTicksMin", &WaitRandomTicks::waitTicksMin);
    type.Field("waitTicksMax", &WaitRandomTicks::waitTicksMax);
}

// --- WhileConditions ------------------------------------------------------------------------

void WhileConditions::OnAwakeInherit() {
    // The embedded conditionals get their awake, start, update and end calls from this task. The
    // owner is set first so that it is available during OnAwake.
    for (const auto& condition : ConditionalTasks) {
        if (!condition) continue;
        condition->SetOwner(Owner());
        condition->OnAwake();
    }
}

void WhileConditions::OnStartInherit() {
    for (const auto& condition : ConditionalTasks)
        if (condition) condition->OnStart();
}

// A null entry or a conditional that is itself Running counts as not holding. The loop stops at
// the first deciding entry, so later ones are not updated that time. An empty list succeeds for
// AND and keeps running for OR.
bt::TaskStatus WhileConditions::OnUpdateInherit() {
    for (const auto& condition : ConditionalTasks) {
        const bool holds = condition && condition->OnUpdate() == bt::TaskStatus::Success;
        if (OR && holds) return bt::TaskStatus::Success;
        if (!OR && !holds) return bt::TaskStatus::Running;
    }
    return OR ? bt::TaskStatus::Running : bt::TaskStatus::Success;
}

void WhileConditions::OnEndInherit() {
    for (const auto& condition : ConditionalTasks)
        if (condition) condition->OnEnd();
}

void WhileConditions::Reflect(engine::TypeBuilder<WhileConditions>& type) {
    type.Name(std::string(kTaskNamespace) + "WhileConditions").Base<BaseAction>();
    type.Field("OR", &WhileConditions::OR);
    type.Field("ConditionalTasks", &WhileConditions::ConditionalTasks);
}

// --- Timer ----------------------------------------------------------------------------------

void Timer::OnBound() { timeStamp = bound() ? shared().timeSinceStartup : 0.0f; }

bt::TaskStatus Timer::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const float now = shared().timeSinceStartup;
    // Exact comparison works because both sides are copies of the same clock value. The stamp only
    // detects a new tick; the amount added is separateDeltaTime, not the difference between
    // stamps.
    if (timeStamp != now) {
        timerVariable.SetValue(timerVariable.Value() + shared().separateDeltaTime);
        timeStamp = now;
    }
    return bt::TaskStatus::Success;
}

void Timer::Reflect(engine::TypeBuilder<Timer>& type) {
    type.Name(std::string(kTaskNamespace) + "Timer").Base<BaseAction>();
    type.Field("timerVariable", &Timer::timerVariable);
}

}  // namespace Project::BattleModule::BehaviourTasks
