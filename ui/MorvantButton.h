#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Material.h"
#include "platform/ui/EventHandlers.h"
#include "ui/TweenPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"


namespace Project {



// Press feedback on a toolkit button: the tweens of its TweenPlayer play forward while the
// button is held and backward on release or click, unless locked. The button itself still
// decides clicks.
class MorvantButton : public engine::Behaviour,
                      public ui::IPointerDownHandler,
                      public ui::IPointerUpHandler,
                      public ui::IPointerClickHandler,
                      public ui::IDeselectHandler {
public:
    bool isLock = false;
    std::vector<engine::Ref<ui::Image>> grayScaleImageArr;

    [[nodiscard]] ui::Button* Btn() const { return targetButton_.get(); }
    void SetBtn(ui::Button* button) { targetButton_ = button; }
    [[nodiscard]] Project::TweenPlayer* TweenPlayer() const { return tweenPlayer_.get(); }
    [[nodiscard]] bool IsUp() const noexcept { return isUp_; }

    // Plays the tweens backward (the release look), locked or not.
    void ResetState();
    // Each set image gets `mat` when isGrey, else its default material.
    void SetAllImageMaterial(bool isGrey, const render::MaterialPtr& mat);

    void Awake() override;
    void OnPointerDown(ui::PointerEventData& eventData) override;
    void OnPointerUp(ui::PointerEventData& eventData) override;
    void OnPointerClick(ui::PointerEventData& eventData) override;
    void OnDeselect(ui::PointerEventData& eventData) override;

    static void Reflect(engine::TypeBuilder<MorvantButton>& b);

private:
    engine::Ref<ui::Button> targetButton_;
    engine::Ref<Project::TweenPlayer> tweenPlayer_;
    bool isUp_ = true;
};

}  // namespace Project
