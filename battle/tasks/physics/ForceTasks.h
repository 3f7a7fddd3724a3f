#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "battle/core/FighterComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// A radial shove of the live fighters of impulseTargets away from a centre: force scaled by
// 1 - distance / range clamped to [0, 1] (range 0 pushes nobody, a negative range pushes with
// the full force), along the ground part of the direction from the centre. Success always.
class ExplosionForceTask : public BattleTask<BaseAction, FighterTransform> {
public:
    SharedFighter impulseTargets;
    bt::SharedFloat force;
    bt::SharedFloat range;

protected:
    // centre() answers the centre, read once per member; none shoves nobody.
    template <class Centre>
    void Explode(Centre&& centre);
    // The fighter's transform position; none without a transform.
    [[nodiscard]] std::optional<glm::vec3> PositionOf(int fighter) const;
};

// The shove from explodePosition.
class AddExplosionForceWithPosition : public ExplosionForceTask {
public:
    bt::SharedVector3 explodePosition;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<AddExplosionForceWithPosition>& type);
};

// The shove from the first member of explodeTarget; none while that is no live fighter.
class AddExplosionForceWithTarget : public ExplosionForceTask {
public:
    SharedFighter explodeTarget;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<AddExplosionForceWithTarget>& type);
};

// The ground part (x, z) of force on each live fighter of targets. Success always.
class AddForce : public BattleTask<BaseAction, FighterTransform> {
public:
    SharedFighter targets;
    bt::SharedVector3 force;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<AddForce>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
