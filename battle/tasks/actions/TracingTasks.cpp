/*
 * Gives fighters walking orders, places and turns them, and reads back a point relative to one.
 * The tracing tasks only leave a TracingPosition or TracingFighter component with the walking
 * settings on the walker; SetFighterPosition and SetCharacterFaceTo act on the transform and view
 * at once. Lookups can come back empty at several steps, and a task then skips the write. It still
 * reports Success, except TracingTarget, which fails when it has no live fighter to track.
 */
#include "battle/tasks/actions/TracingTasks.h"

#include "battle/view/fighters/FighterView.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// A template because both command types have these four fields. All four are written each time,
// since the command may be left from an earlier order and a skipped field would keep its old
// value.
template <class Command>
void CopySettings(Command& command, const TracingBase& settings) {
    command.usePathFinding = settings.usePathFinding.Value();
    command.useManualSpeed = settings.useManualSpeed.Value();
    command.manualSpeed = settings.manualSpeed.Value();
    command.autoMoveMotion = settings.autoMoveMotion.Value();
}

// Null both for an entity without a FighterTransform and for one whose view is gone; callers have
// to test the result.
FighterView* ViewOf(const SharedData& shared, int fighter) {
    const auto& transforms = *shared.FighterTransformPool;
    return transforms.Has(fighter) ? transforms.Get(fighter).view.get() : nullptr;
}

}  // namespace

void TracingBase::WritePosition(int walker, const glm::vec3& position) {
    if (!ecs().IsAlive(walker)) return;
    // A walker holds at most one TracingPosition, so a new order overwrites the pending one
    // instead of queueing behind it.
    TracingPosition& command = AddOrGet(pool<TracingPosition>(), walker);
    command.position = position;
    CopySettings(command, *this);
}

// Tests only the walker. tracked is stored as given, so callers check first that it is a live
// fighter. The command keeps the fighter's id, not its position at this moment.
void TracingBase::WriteFighter(int walker, int tracked) {
    if (!ecs().IsAlive(walker)) return;
    TracingFighter& command = AddOrGet(pool<TracingFighter>(), walker);
    command.fighter = tracked;
    CopySettings(command, *this);
}

// Called with the builder of each concrete tracing task, because those tasks declare BaseAction as
// their base and would otherwise lack the walking settings.
template <class T>
void TracingBase::ReflectSettings(engine::TypeBuilder<T>& type) {
    type.template Field<bt::SharedBool>("usePathFinding", &TracingBase::usePathFinding);
    type.template Field<bt::SharedBool>("useManualSpeed", &TracingBase::useManualSpeed);
    type.template Field<bt::SharedFloat>("manualSpeed", &TracingBase::manualSpeed);
    type.template Field<bt::SharedBool>("autoMoveMotion", &TracingBase::autoMoveMotion);
}

template <bool With>
bt::TaskStatus TracingLocationTask<With>::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    // For the plain twin the first argument is true, so target is ignored. In the With twin all
    // walkers are sent to the same point.
    ForSelfOrTargets(!With || isTargetSelf.Value(), target, [&](int e) { WritePosition(e, position.Value()); });
    return bt::TaskStatus::Success;
}

template <bool With>
void TracingLocationTask<With>::Reflect(engine::TypeBuilder<TracingLocationTask>& type) {
    type.Name(std::string(kTaskNamespace) + (With ? "TracingLocationWith" : "TracingLocation")).template Base<BaseAction>();
    // The plain twin has these two members as well but does not offer them as settings, since its
    // update does not use them.
    if constexpr (With) {
        type.Field("isTargetSelf", &TracingLocationTask::isTargetSelf);
        type.Field("target", &TracingLocationTask::target);
    }
    type.Field("position", &TracingLocationTask::position);
    ReflectSettings(type);
}

template class TracingLocationTask<false>;
template class TracingLocationTask<true>;

bt::TaskStatus TracingTarget::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const int tracked = target.Value()->Single();
    // Returns before anything is written, so an earlier TracingFighter on the own fighter stays as
    // it was. The Failure lets a tree branch when there is nobody to follow.
    if (!IsEntityFighterAndAlive(tracked)) return bt::TaskStatus::Failure;
    WriteFighter(entity, tracked);
    return bt::TaskStatus::Success;
}

void TracingTarget::Reflect(engine::TypeBuilder<TracingTarget>& type) {
    type.Name(std::string(kTaskNamespace) + "TracingTarget").Base<BaseAction>();
    type.Field("target", &TracingTarget::target);
    ReflectSettings(type);
}

bt::TaskStatus TracingTargetWith::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    ForSelfOrTargets(isTargetSelf.Value(), target, [&](int e) { DoUpdate(e); });
    return bt::TaskStatus::Success;
}

// targetEntity is the walker here, not the fighter followed. With target {3, 5} and tracingTarget
// 9, both 3 and 5 get a command to follow 9; if 9 is dead, neither command changes and the task
// still succeeds.
void TracingTargetWith::DoUpdate(int targetEntity) {
    const int tracked = tracingTarget.Value()->Single();
    if (IsEntityFighterAndAlive(tracked)) WriteFighter(targetEntity, tracked);
}

void TracingTargetWith::Reflect(engine::TypeBuilder<TracingTargetWith>& type) {
    type.Name(std::string(kTaskNamespace) + "TracingTargetWith").Base<BaseAction>();
    type.Field("isTargetSelf", &TracingTargetWith::isTargetSelf);
    type.Field("target", &TracingTargetWith::target);
    type.Field("tracingTarget", &TracingTargetWith::tracingTarget);
    ReflectSettings(type);
}

bt::TaskStatus SetFighterPosition::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const int placed = isTargetSelf ? entity : target.Value()->Single();
    // Only a fighter taken from target is tested for being alive; the own fighter depends on the
    // pool check below.
    if (!isTargetSelf && !IsEntityFighterAndAlive(placed)) return bt::TaskStatus::Success;
    const auto& transforms = *shared().FighterTransformPool;
    if (!transforms.Has(placed)) return bt::TaskStatus::Success;
    const FighterTransform& ft = transforms.Get(placed);
    // The transform gets its new position before the view's SyncPhysicPosition runs; keep this
    // order so that the sync does not run against the old place. Either part may be missing and
    // the other is still handled.
    if (engine::Transform* transform = ft.transform.get()) transform->SetPosition(position.Value());
    if (FighterView* view = ft.view.get()) {
        view->SyncPhysicPosition();
        view->isPhysicMoveFlag = false;
    }
    return bt::TaskStatus::Success;
}

void SetFighterPosition::Reflect(engine::TypeBuilder<SetFighterPosition>& type) {
    type.Name(std::string(kTaskNamespace) + "SetFighterPosition").Base<BaseAction>();
    type.Field("isTargetSelf", &SetFighterPosition::isTargetSelf);
    type.Field("target", &SetFighterPosition::target);
    type.Field("position", &SetFighterPosition::position);
}

// Picks the side by comparing x alone. For a view at x 2, a point at x 5 faces it right and one at
// x -1 left, while x 2 keeps the present side, so it does not flip on a tie. A view without a
// cached transform is taken to stand at x 0.
void FaceViewToward(FighterView& view, const glm::vec3& point) {
    const float x = view.transformCached() ? view.transformCached()->position().x : 0.0f;
    if (point.x > x) view.SetFacing(true);
    else if (point.x < x) view.SetFacing(false);
    // The heading is turned even when the side was kept, and toward the full point including its
    // y, so callers decide the height.
    if (engine::Transform* heading = view.direction.get()) heading->LookAt(point);
}

bt::TaskStatus SetCharacterFaceTo::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    if (useSelf) {
        setFaceTo(ViewOf(shared(), entity));
        return bt::TaskStatus::Success;
    }
    target.Value()->Multiple().ForEach([&](int member) {
        // Dead members are skipped; a living one without a view ends at the null test in
        // setFaceTo.
        if (ecs().IsAlive(member)) setFaceTo(ViewOf(shared(), member));
    });
    return bt::TaskStatus::Success;
}

void SetCharacterFaceTo::setFaceTo(FighterView* view) {
    if (!view) return;
    switch (faceToOption) {
        // Right and Left call SetFacing alone, without the LookAt that the two point-based options
        // add.
        case FaceToOption::Right: view->SetFacing(true); break;
        case FaceToOption::Left: view->SetFacing(false); break;
        case FaceToOption::SpecifyTarget: {
            // Resolved again for each view being turned. Without a live fighter here the view
            // keeps its facing.
            const int t = specifyTarget.Value()->Single();
            if (!IsEntityFighterAndAlive(t)) return;
            const engine::Transform* transform = shared().FighterTransformPool->Get(t).transform.get();
            if (!transform) return;
            const glm::vec3 p = transform->position();
            // The target's height is dropped, so a target at (4, 1.5, -2) is looked at as (4, 0,
            // -2).
            FaceViewToward(*view, glm::vec3(p.x, 0.0f, p.z));
            break;
        }
        // Here y is passed on as configured, unlike in the target case.
        case FaceToOption::SpecifyPosition: FaceViewToward(*view, specifyPosition.Value()); break;
        default: break;
    }
}

void SetCharacterFaceTo::Reflect(engine::TypeBuilder<SetCharacterFaceTo>& type) {
    type.Name(std::string(kTaskNamespace) + "SetCharacterFaceTo").Base<BaseAction>();
    type.Field("useSelf", &SetCharacterFaceTo::useSelf);
    type.Field("target", &SetCharacterFaceTo::target);
    type.Field("faceToOption", &SetCharacterFaceTo::faceToOption);
    type.Field("specifyTarget", &SetCharacterFaceTo::specifyTarget);
    type.Field("specifyPosition", &SetCharacterFaceTo::specifyPosition);
}

bt::TaskStatus GetFighterPosition::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const int t = target.Value()->Single();
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Success;
    const FighterView* view = ViewOf(shared(), t);
    // The offset is in the heading's local space, so it turns with the fighter. For an unturned,
    // unscaled heading at (3, 0, 1), an offset of (0, 0, 2) stores (3, 0, 3). Without a heading
    // storeValue keeps its old value, and the returned Success does not tell the two cases apart.
    if (const engine::Transform* heading = view ? view->direction.get() : nullptr)
        storeValue.SetValue(heading->TransformPoint(offset.Value()));
    return bt::TaskStatus::Success;
}

void GetFighterPosition::Reflect(engine::TypeBuilder<GetFighterPosition>& type) {
    type.Name(std::string(kTaskNamespace) + "GetFighterPosition").Base<BaseAction>();
    type.Field("target", &GetFighterPosition::target);
    type.Field("offset", &GetFighterPosition::offset);
    type.Field("storeValue", &GetFighterPosition::storeValue);
}

}  // namespace Project::BattleModule::BehaviourTasks
