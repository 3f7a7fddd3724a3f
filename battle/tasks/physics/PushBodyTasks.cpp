/*
 * Applies one push-body setting to a fighter's view. The task template looks up the view and
 * passes it to the Apply inherited from its step, so a step knows nothing of targets or entities.
 */
#include "battle/tasks/physics/PushBodyTasks.h"

#include "battle/core/FighterComponents.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace Project::BattleModule::BehaviourTasks {

void PushEnableStep::Apply(FighterView& view) const {
    if (auto* collider = view.pushCollider.get()) collider->SetEnabled(enabledPush);
}

void PushMassStep::Apply(FighterView& view) const {
    auto* body = view.pushRigidbody.get();
    if (!body) return;
    float modelMass = 1.0f;
    // The model is asked just when the switch is on, and a false answer falls back to mass, not to
    // the initial 1.
    body->SetMass(tryUseModelSetting.Value() && view.TryGetCharacterModelMass(modelMass) ? modelMass : mass.Value());
}

void RigidbodyTypeStep::Apply(FighterView& view) const {
    auto* body = view.pushRigidbody.get();
    if (!body) return;
    physics2d::RigidbodyType2D modelType = physics2d::RigidbodyType2D::Dynamic;
    body->SetBodyType(tryUseModelSetting.Value() && view.TryGetCharacterModelRigidbodyType(modelType) ? modelType
                                                                                                     : rigidbodyType);
}

template <class Step, bool With>
FighterView* PushBodyTask<Step, With>::ViewOf(int fighter) const {
    const auto& transforms = *shared().FighterTransformPool;
    // The plain form passes its own entity without a check, so liveness is tested here, before the
    // pool is read.
    return ecs().IsAlive(fighter) && transforms.Has(fighter) ? transforms.Get(fighter).view.get() : nullptr;
}

// ViewOf is defined in this file, so a new step needs both its forms instantiated here or its
// users won't link.
template class PushBodyTask<PushEnableStep, false>;
template class PushBodyTask<PushEnableStep, true>;
template class PushBodyTask<PushMassStep, false>;
template class PushBodyTask<PushMassStep, true>;
template class PushBodyTask<RigidbodyTypeStep, false>;
template class PushBodyTask<RigidbodyTypeStep, true>;

}  // namespace Project::BattleModule::BehaviourTasks
