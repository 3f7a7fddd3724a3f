#pragma once

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/animation/Animator.h"


namespace Project {

// Greys the images of the animator's MorvantButton while the animator is in this state.
class SetImageGrayRecursively : public anim::StateMachineBehaviour {
public:
    render::MaterialPtr grayMaterial;

    void OnStateEnter(anim::Animator& animator, const anim::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(anim::Animator& animator, const anim::AnimatorStateInfo& state, int layer) override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<SetImageGrayRecursively>& b);

private:
    engine::Ref<anim::Animator> animatorCache_;
};

}  // namespace Project
