#pragma once

#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIBehaviour.h"

namespace ui {

class Graphic;

// A control the pointer can press and select ("ui.Selectable"): a primary-button press on an
// interactable control selects its object. Fields: interactable (true), targetGraphic.
class Selectable : public UIBehaviour, public IPointerDownHandler, public ISelectHandler, public IDeselectHandler {
public:
    [[nodiscard]] bool interactable() const noexcept { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    [[nodiscard]] Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    [[nodiscard]] bool IsInteractable() const { return interactable_ && IsActive(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnSelect(PointerEventData&) override {}
    void OnDeselect(PointerEventData&) override {}

    static void Reflect(engine::TypeBuilder<Selectable>& b);

private:
    bool interactable_ = true;
    engine::Ref<Graphic> targetGraphic_;
};

}  // namespace ui
