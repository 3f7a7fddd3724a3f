#pragma once

#include <memory>
#include <vector>

#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseDecorator.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// Guards its child with a cooldown on the battle clock: the child may first run cdTimeOnStart
// seconds after the binding, and again cdTime seconds after each success. While cooling down
// it answers Failure (Running when ReturnFailure is off) without running the child.
class ExecuteCooldown : public BattleTask<BaseDecorator> {
public:
    bt::SharedFloat cdTime{2.0f};
    bt::SharedFloat cdTimeOnStart{2.0f};
    bt::SharedFloat elapsedTime = bt::SharedFloat::None();
    bool ReturnFailure = true;

    void OnStartInherit() override;
    int CurrentChildIndex() override;
    bool CanExecute() override;
    void OnChildExecuted(bt::TaskStatus childStatus) override;
    bt::TaskStatus OverrideStatus(bt::TaskStatus status) override;
    static void Reflect(engine::TypeBuilder<ExecuteCooldown>& type);

protected:
    void OnBound() override;

private:
    [[nodiscard]] float now() const { return bound() ? shared().timeSinceStartup : 0.0f; }

    bt::TaskStatus executionStatus = bt::TaskStatus::Inactive;
    float cooldown = 0.0f;
    float timeStamp = -1.0f;
    bool initFlag = false;
    bool successFlag = false;
};

// Waits waitTime seconds of battle time (or a draw between the bounds) from its start.
class ExecuteWait : public BattleTask<BaseAction> {
public:
    bt::SharedFloat waitTime{1.0f};
    bt::SharedBool randomWait{false};
    bt::SharedFloat randomWaitMin{1.0f};
    bt::SharedFloat randomWaitMax{1.0f};
    bt::SharedFloat elapsedTime = bt::SharedFloat::None();

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    void OnReset() override;
    static void Reflect(engine::TypeBuilder<ExecuteWait>& type);

private:
    [[nodiscard]] float now() const { return bound() ? shared().timeSinceStartup : 0.0f; }

    float timestamp = 0.0f;
    float realWaitTime = 0.0f;
};

// Waits a drawn number (between the bounds, the upper one plus 1) of its own updates.
class WaitRandomTicks : public BaseAction {
public:
    bt::SharedFloat waitTicksMin{0.0f};
    bt::SharedFloat waitTicksMax{1.0f};

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    void OnReset() override;
    static void Reflect(engine::TypeBuilder<WaitRandomTicks>& type);

private:
    float remainingTicks = 0.0f;
};

// Runs until its embedded conditionals hold: any of them (OR) or all of them, in array order.
class WhileConditions : public BaseAction {
public:
    bool OR = false;
    std::vector<std::shared_ptr<bt::Conditional>> ConditionalTasks;

    void OnAwakeInherit() override;
    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    void OnEndInherit() override;
    static void Reflect(engine::TypeBuilder<WhileConditions>& type);
};

// Adds the battle time between two ticks of its tree to timerVariable, at most once per tick.
class Timer : public BattleTask<BaseAction> {
public:
    bt::SharedFloat timerVariable;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<Timer>& type);

protected:
    void OnBound() override;

private:
    float timeStamp = 0.0f;
};

}  // namespace Project::BattleModule::BehaviourTasks
