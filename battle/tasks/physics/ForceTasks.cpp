/*
 * Pushes fighters through their views with planar forces, either radially from a centre or by one
 * fixed vector. Both explosion tasks hand Explode a callable that yields the centre, so the
 * fall-off is computed in one place and just the source of the centre differs. World x and z
 * become the two components of the 2D force and y is dropped.
 */
#include "battle/tasks/physics/ForceTasks.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "battle/view/fighters/FighterView.h"
#include "platform/core/Clamp01.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// The pointer is borrowed from the component; null means no component or no view, and callers skip
// the fighter.
FighterView* ViewOf(const ecs::Pool<FighterTransform>& transforms, int fighter) {
    return transforms.Has(fighter) ? transforms.Get(fighter).view.get() : nullptr;
}

}  // namespace

std::optional<glm::vec3> ExplosionForceTask::PositionOf(int fighter) const {
    const auto& transforms = pool<FighterTransform>();
    const engine::Transform* transform = transforms.Has(fighter) ? transforms.Get(fighter).transform.get() : nullptr;
    if (!transform) return std::nullopt;
    return transform->position();
}

// The body sits in this source file, so a caller in another one could not instantiate it. centre
// must return something testable and dereferenceable, like an optional.
template <class Centre>
void ExplosionForceTask::Explode(Centre&& centre) {
    const float f = force.Value();
    const float r = range.Value();
    const auto& transforms = pool<FighterTransform>();
    ForLiveTargets(impulseTargets, [&](int member) {
        const auto p = PositionOf(member);
        FighterView* view = ViewOf(transforms, member);
        if (!p || !view) return;
        const auto c = centre();
        if (!c) return;
        const glm::vec3 d = *p - *c;
        const float distance = glm::length(d);
        // Full at the centre, nothing at the rim: with range 10, distance 2.5 gives (2.5 - 10) /
        // -10 = 0.75, so force 200 becomes 150. Range 0 is split off because it would divide by
        // zero.
        const float k = r == 0.0f ? 0.0f : engine::Clamp01((distance - r) / (0.0f - r));
        // A member on the centre has no direction, and the zero vector avoids a division by zero.
        // Length is taken in 3D, so height weakens the push: an offset of (3, 4, 0) has distance 5
        // and passes on 0.6 of the force along x.
        const glm::vec3 u = distance > 1e-5f ? d / distance : glm::vec3(0.0f);
        view->AddPhysicForce(glm::vec2(f * k * u.x, f * k * u.z));
    });
}

bt::TaskStatus AddExplosionForceWithPosition::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    // Read once, so all members are pushed from the same point.
    const glm::vec3 centre = explodePosition.Value();
    Explode([&]() -> std::optional<glm::vec3> { return centre; });
    return bt::TaskStatus::Success;
}

void AddExplosionForceWithPosition::Reflect(engine::TypeBuilder<AddExplosionForceWithPosition>& type) {
    type.Name(std::string(kTaskNamespace) + "AddExplosionForceWithPosition").Base<BaseAction>();
    type.Field<SharedFighter>("impulseTargets", &AddExplosionForceWithPosition::impulseTargets);
    type.Field("explodePosition", &AddExplosionForceWithPosition::explodePosition);
    type.Field<bt::SharedFloat>("force", &AddExplosionForceWithPosition::force);
    type.Field<bt::SharedFloat>("range", &AddExplosionForceWithPosition::range);
}

bt::TaskStatus AddExplosionForceWithTarget::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const int t = explodeTarget.Value()->Single();
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Success;
    // The centre is read again for every member.
    Explode([&] { return PositionOf(t); });
    return bt::TaskStatus::Success;
}

void AddExplosionForceWithTarget::Reflect(engine::TypeBuilder<AddExplosionForceWithTarget>& type) {
    type.Name(std::string(kTaskNamespace) + "AddExplosionForceWithTarget").Base<BaseAction>();
    type.Field<SharedFighter>("impulseTargets", &AddExplosionForceWithTarget::impulseTargets);
    type.Field("explodeTarget", &AddExplosionForceWithTarget::explodeTarget);
    type.Field<bt::SharedFloat>("force", &AddExplosionForceWithTarget::force);
    type.Field<bt::SharedFloat>("range", &AddExplosionForceWithTarget::range);
}

bt::TaskStatus AddForce::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const glm::vec3 v = force.Value();
    const auto& transforms = pool<FighterTransform>();
    ForLiveTargets(targets, [&](int member) {
        if (FighterView* view = ViewOf(transforms, member)) view->AddPhysicForce(glm::vec2(v.x, v.z));
    });
    return bt::TaskStatus::Success;
}

void AddForce::Reflect(engine::TypeBuilder<AddForce>& type) {
    type.Name(std::string(kTaskNamespace) + "AddForce").Base<BaseAction>();
    type.Field("targets", &AddForce::targets);
    type.Field("force", &AddForce::force);
}

}  // namespace Project::BattleModule::BehaviourTasks
