/*
 * Mirrors a toolkit toggle's value as a tween or an override sprite. Waking fetches the tween
 * player, subscribes to the toggle and shows its present value at once; later changes pass through
 * OnValueChanged to SetState. isTweenOn_ holds the state last shown and stops the same state from
 * being played twice.
 */
#include "ui/MorvantToggle.h"

#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/TweenPlayer.h"

namespace Project {

void MorvantToggle::Awake() {
    if (toggleType == EToggleType::Tweener) tweenPlayer_ = GetComponent<Project::TweenPlayer>();
    ui::Toggle* toggle = targetToggle_.get();
    if (!toggle) return;
    valueChanged_ = toggle->onValueChanged().Subscribe([self = engine::Ref<MorvantToggle>(this)](bool isOn) {
        if (self) self->OnValueChanged(isOn);
    });
    if (ui::ToggleGroup* group = toggle->group()) group->RegisterToggle(toggle);
    InitState(toggle->isOn());
}

void MorvantToggle::ShowSprite(bool isOn) {
    ui::Toggle* toggle = targetToggle_.get();
    auto* image = toggle ? dynamic_cast<ui::Image*>(toggle->targetGraphic()) : nullptr;
    if (!image) return;
    // A null override lets the image's base sprite show for the off state. The native size is
    // applied afterwards because the two sprites may differ in size.
    image->SetOverrideSprite(isOn ? onStateSprite : nullptr);
    image->SetNativeSize();
}

void MorvantToggle::InitState(bool isOn) {
    if (toggleType == EToggleType::NativeSizeSpriteSwap) {
        ShowSprite(isOn);
    } else if (toggleType == EToggleType::Tweener && tweenPlayer_) {
        tweenPlayer_->ForceInit();
        // The off look is what ForceInit leaves; the on look needs Complete on top of it, so the
        // order matters.
        if (isOn) tweenPlayer_->Complete();
    }
    isTweenOn_ = isOn;
}

void MorvantToggle::OnValueChanged(bool isOn) {
    if (isOn != isTweenOn_) SetState(isOn, false);
}

void MorvantToggle::SetState(bool isOn, bool isForcesSet) {
    if (toggleType == EToggleType::Tweener && tweenPlayer_) {
        if (isOn)
            tweenPlayer_->PlayForward();
        else
            tweenPlayer_->PlayBackwards();
    } else if (toggleType == EToggleType::NativeSizeSpriteSwap) {
        ShowSprite(isOn);
    }
    // Stored before SetIsOn: if that call raises a value change, OnValueChanged finds the state
    // already equal and does not start the tween again.
    isTweenOn_ = isOn;
    if (isForcesSet && targetToggle_) targetToggle_->SetIsOn(isOn);
}

void MorvantToggle::SetToggleGroup(ui::ToggleGroup* group) {
    ui::Toggle* toggle = targetToggle_.get();
    if (!toggle || !group) return;
    toggle->SetGroup(group);
    group->RegisterToggle(toggle);
}

void MorvantToggle::Reflect(engine::TypeBuilder<MorvantToggle>& b) {
    b.Name("Project.MorvantToggle");
    b.Field("targetToggle", &MorvantToggle::targetToggle_);
    b.Field("toggleType", &MorvantToggle::toggleType);
    b.Field("handlerId", &MorvantToggle::handlerId_);
    b.Field("onStateSprite", &MorvantToggle::onStateSprite);
    b.Field("isTweenOn", &MorvantToggle::isTweenOn_);
}

}  // namespace Project
