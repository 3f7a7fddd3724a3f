/*
 * Steps an image through a list of sprites, one step per accepted click, starting again after the
 * last. Clicks write the override sprite and advance the state, while SetSpriteState writes only
 * the base sprite beneath it.
 */
#include "ui/MorvantMultiStateImage.h"

#include "platform/ui/Image.h"

namespace Project {

void MorvantMultiStateImage::SetSpriteState(int stateNum) {
    if (stateNum < GetSpriteCount() && baseImage_) baseImage_->SetSprite(targetSprites[static_cast<std::size_t>(stateNum)]);
}

void MorvantMultiStateImage::OnPointerClick(ui::PointerEventData&) {
    if (!isInteractable) return;
    if (++currentState_ >= GetSpriteCount()) currentState_ = 0;
    // With three sprites the state runs 0, 1, 2, 0. With an empty list it is reset to 0, and this
    // second bound test prevents reading an element that does not exist.
    if (baseImage_ && currentState_ < GetSpriteCount())
        baseImage_->SetOverrideSprite(targetSprites[static_cast<std::size_t>(currentState_)]);
}

void MorvantMultiStateImage::Reflect(engine::TypeBuilder<MorvantMultiStateImage>& b) {
    b.Name("Project.MorvantMultiStateImage");
    b.Field("baseImage", &MorvantMultiStateImage::baseImage_);
    b.Field("targetSprites", &MorvantMultiStateImage::targetSprites);
    b.Field("isInteractable", &MorvantMultiStateImage::isInteractable);
}

}  // namespace Project
