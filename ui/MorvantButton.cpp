/*
 * Turns pointer events into tween playback: a press runs the tween forward, a release or click
 * runs it backward. The lock holds back the tween in those handlers, while the pressed flag is
 * kept up to date regardless. The tween player is looked up once on waking and may be absent.
 */
#include "ui/MorvantButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/TweenPlayer.h"

namespace Project {

void MorvantButton::Awake() { tweenPlayer_ = GetComponent<Project::TweenPlayer>(); }

void MorvantButton::ResetState() {
    // The lock is not consulted, so a button that was locked while held can still be returned to
    // its released look.
    if (tweenPlayer_) tweenPlayer_->PlayBackwards();
}

void MorvantButton::SetAllImageMaterial(bool isGrey, const render::MaterialPtr& mat) {
    for (const auto& image : grayScaleImageArr)
        if (image) image->SetMaterial(isGrey ? mat : nullptr);
}

void MorvantButton::OnPointerDown(ui::PointerEventData&) {
    if (!isLock && tweenPlayer_) tweenPlayer_->PlayForward();
    // Set outside the lock test, so IsUp() follows the pointer on a locked button too.
    isUp_ = false;
}

void MorvantButton::OnPointerUp(ui::PointerEventData&) {
    if (!isLock && tweenPlayer_) tweenPlayer_->PlayBackwards();
    isUp_ = true;
}

void MorvantButton::OnPointerClick(ui::PointerEventData&) {
    if (!isLock && tweenPlayer_) tweenPlayer_->PlayBackwards();
}

void MorvantButton::OnDeselect(ui::PointerEventData&) { isUp_ = true; }

void MorvantButton::Reflect(engine::TypeBuilder<MorvantButton>& b) {
    b.Name("Project.MorvantButton");
    b.Field("targetButton", &MorvantButton::targetButton_);
    b.Field("grayScaleImageArr", &MorvantButton::grayScaleImageArr);
    b.Field("isLock", &MorvantButton::isLock);
}

}  // namespace Project
