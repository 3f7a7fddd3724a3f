#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"


namespace Project {

// Cycles an image's override sprite through a list on each click, while interactable.
// targetSprites must hold at least one sprite.
class MorvantMultiStateImage : public engine::Behaviour, public ui::IPointerClickHandler {
public:
    std::vector<render::SpritePtr> targetSprites;
    bool isInteractable = true;

    [[nodiscard]] int32_t CurrentState() const noexcept { return currentState_; }
    [[nodiscard]] ui::Image* BaseImage() const { return baseImage_.get(); }
    void SetBaseImage(ui::Image* image) { baseImage_ = image; }
    [[nodiscard]] int GetSpriteCount() const { return static_cast<int>(targetSprites.size()); }
    // Sets the base sprite (hidden while an override is set); the state is left unchanged.
    void SetSpriteState(int stateNum);

    void OnPointerClick(ui::PointerEventData& eventData) override;
    virtual void Init() {}
    void Start() override { Init(); }

    static void Reflect(engine::TypeBuilder<MorvantMultiStateImage>& b);

private:
    engine::Ref<ui::Image> baseImage_;
    int32_t currentState_ = 0;
};

}  // namespace Project
