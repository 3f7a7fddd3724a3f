#pragma once

#include "platform/ui/EventHandlers.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace ui {

// A push button ("ui.Button"): a primary-button click on an interactable button raises onClick.
class Button : public Selectable, public IPointerClickHandler {
public:
    [[nodiscard]] UiEvent<>& onClick() noexcept { return onClick_; }
    void OnPointerClick(PointerEventData& eventData) override;

    static void Reflect(engine::TypeBuilder<Button>& b);

private:
    UiEvent<> onClick_;
};

}  // namespace ui
