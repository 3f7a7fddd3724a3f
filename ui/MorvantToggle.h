#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Sprite.h"
#include "ui/EToggleType.h"
#include "ui/TweenPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"


namespace Project {



// Shows a toolkit toggle's on/off state by a tween or a sprite swap; the toggle itself still
// decides its state. The shown state follows the toggle from the moment this wakes.
class MorvantToggle : public engine::Behaviour {
public:
    EToggleType toggleType = EToggleType::Original;
    render::SpritePtr onStateSprite;

    [[nodiscard]] ui::Toggle* targetToggle() const { return targetToggle_.get(); }
    void SetTargetToggle(ui::Toggle* toggle) { targetToggle_ = toggle; }
    [[nodiscard]] int32_t HandlerId() const noexcept { return handlerId_; }
    void SetHandlerId(int32_t id) { handlerId_ = id; }
    [[nodiscard]] bool isTweenOn() const noexcept { return isTweenOn_; }

    // Shows the state; with isForcesSet also sets the toggle's own value.
    void SetState(bool isOn, bool isForcesSet);
    // Assigns the toggle to `group` and registers it there, when both are set.
    void SetToggleGroup(ui::ToggleGroup* group);
    // Shows the state without animation.
    void InitState(bool isOn);

    void Awake() override;

    static void Reflect(engine::TypeBuilder<MorvantToggle>& b);

private:
    void OnValueChanged(bool isOn);
    void ShowSprite(bool isOn);

    engine::Ref<ui::Toggle> targetToggle_;
    engine::Ref<Project::TweenPlayer> tweenPlayer_;
    int32_t handlerId_ = 0;
    bool isTweenOn_ = false;
    engine::Subscription valueChanged_;
};

}  // namespace Project
