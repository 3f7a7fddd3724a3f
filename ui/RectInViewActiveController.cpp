/*
 * Projects two opposite corners of a UI rectangle through the main camera after each frame's
 * updates and switches the target objects by the result. Once the camera is gone the targets keep
 * their last state.
 */
#include "ui/RectInViewActiveController.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Project {

void RectInViewActiveController::Awake() {
    rectTransform_ = GetComponent<ui::RectTransform>();
    mainCam_ = render::Camera::main();
    // Refers to the same camera as mainCam_ and is tested before that raw pointer is used, since a
    // raw pointer cannot tell that its object was destroyed.
    mainCamLife_ = mainCam_;
}

bool RectInViewActiveController::IsInView() {
    if (!mainCamLife_ || !rectTransform_) return false;
    corners_ = rectTransform_->GetWorldCorners();
    const glm::vec3 low = mainCam_->WorldToViewportPoint(corners_[0]);
    const glm::vec3 high = mainCam_->WorldToViewportPoint(corners_[2]);
    const render::Rect view = mainCam_->rect();
    // Strict overlap of (low, high - low) with the viewport: touching edges do not count.
    const float xMax = high.x, yMax = high.y;
    // For a viewport from 0 to 1, a rectangle spanning -0.5 to 0 in x is out of view because 0 > 0
    // is false.
    return xMax > view.x && low.x < view.x + view.width && yMax > view.y && low.y < view.y + view.height;
}

void RectInViewActiveController::SetActiveTargets(bool isInView) {
    for (const auto& target : targets)
        if (target && target->activeSelf() != isInView) target->SetActive(isInView);
}

void RectInViewActiveController::LateUpdate() {
    if (mainCamLife_) SetActiveTargets(IsInView());
}

void RectInViewActiveController::Reflect(engine::TypeBuilder<RectInViewActiveController>& b) {
    b.Name("Project.RectInViewActiveController");
    b.Field("targets", &RectInViewActiveController::targets);
}

}  // namespace Project
