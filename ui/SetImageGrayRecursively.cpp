/*
 * Puts the grey material on the button that sits with the animator when the state is entered, and
 * passes false with no material when it is left. Entry also records the animator, because a
 * disable hands over none and must reach the button through that record.
 */
#include "ui/SetImageGrayRecursively.h"

#include "platform/animation/Animator.h"
#include "ui/MorvantButton.h"

namespace Project {

void SetImageGrayRecursively::OnStateEnter(anim::Animator& animator, const anim::AnimatorStateInfo&, int) {
    animatorCache_ = &animator;
    if (auto* button = animator.GetComponent<MorvantButton>()) button->SetAllImageMaterial(true, grayMaterial);
}

void SetImageGrayRecursively::OnStateExit(anim::Animator& animator, const anim::AnimatorStateInfo&, int) {
    if (auto* button = animator.GetComponent<MorvantButton>()) button->SetAllImageMaterial(false, nullptr);
}

void SetImageGrayRecursively::OnDisable() {
    // Stays empty until the state is first entered, so there is nothing to undo.
    if (!animatorCache_) return;
    if (auto* button = animatorCache_->GetComponent<MorvantButton>()) button->SetAllImageMaterial(false, nullptr);
}

void SetImageGrayRecursively::Reflect(engine::TypeBuilder<SetImageGrayRecursively>& b) {
    b.Name("Project.SetImageGrayRecursively");
    b.Base<anim::StateMachineBehaviour>();
    b.Field("grayMaterial", &SetImageGrayRecursively::grayMaterial);
}

}  // namespace Project
