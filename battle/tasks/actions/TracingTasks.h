#pragma once

#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule {
class FighterView;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// The walking settings every tracing command carries.
class TracingBase : public BattleTask<BaseAction, TracingPosition, TracingFighter> {
public:
    bt::SharedBool usePathFinding{true};
    bt::SharedBool useManualSpeed{false};
    bt::SharedFloat manualSpeed{0.0f};
    bt::SharedBool autoMoveMotion{true};

protected:
    // Adds or overwrites the command on a live entity; the values are read now.
    void WritePosition(int walker, const glm::vec3& position);
    void WriteFighter(int walker, int tracked);
    template <class T>
    static void ReflectSettings(engine::TypeBuilder<T>& type);
};

// Orders a walk toward position: TracingPosition on the own fighter (plain), or on the own
// fighter or each live fighter of target (With). Success always.
template <bool With>
class TracingLocationTask : public TracingBase {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;
    bt::SharedVector3 position;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<TracingLocationTask>& type);
};
using TracingLocation = TracingLocationTask<false>;
using TracingLocationWith = TracingLocationTask<true>;

// Orders the own fighter to walk toward the first member of target; Failure and nothing
// written when that is no live fighter.
class TracingTarget : public TracingBase {
public:
    SharedFighter target;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<TracingTarget>& type);
};

// Orders the own fighter, or each live fighter of target, to walk toward the first member of
// tracingTarget (nothing while that is no live fighter). Success always.
class TracingTargetWith : public TracingBase {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;
    SharedFighter tracingTarget;

    bt::TaskStatus OnUpdateInherit() override;
    void DoUpdate(int targetEntity);
    static void Reflect(engine::TypeBuilder<TracingTargetWith>& type);
};

// Places the own fighter (or the first member of target when it is a live fighter) at
// position, with its push body, and drops a physics move recorded before. Success always.
class SetFighterPosition : public BattleTask<BaseAction> {
public:
    bool isTargetSelf = true;
    SharedFighter target;
    bt::SharedVector3 position;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SetFighterPosition>& type);
};

enum class FaceToOption : int { Right = 0, Left = 1, SpecifyTarget = 2, SpecifyPosition = 3 };

// Sets the facing (and for a target or point also the heading) of the own fighter's view, or
// of each alive member of target with a FighterTransform. Success always.
class SetCharacterFaceTo : public BattleTask<BaseAction> {
public:
    bool useSelf = true;
    SharedFighter target;
    FaceToOption faceToOption = FaceToOption::Right;
    SharedFighter specifyTarget;
    bt::SharedVector3 specifyPosition;

    bt::TaskStatus OnUpdateInherit() override;
    void setFaceTo(FighterView* view);
    static void Reflect(engine::TypeBuilder<SetCharacterFaceTo>& type);
};

// storeValue = offset taken in the heading frame of the first member of target, when that is
// a live fighter; unchanged otherwise. Success always.
class GetFighterPosition : public BattleTask<BaseAction> {
public:
    SharedFighter target;
    bt::SharedVector3 offset;
    bt::SharedVector3 storeValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetFighterPosition>& type);
};

// Turns a view toward a ground point: right of its x faces right, left faces left, the same x
// keeps the facing; then its heading looks at the point.
void FaceViewToward(FighterView& view, const glm::vec3& point);

}  // namespace Project::BattleModule::BehaviourTasks
