#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace ui {

class Graphic;
class ToggleGroup;

// An on/off control ("ui.Toggle"): a click flips it; a change raises onValueChanged with the
// new value. In a group, switching one on switches the others off, and a group that does not
// allow switching off keeps its last one on. Fields: m_IsOn, graphic (the check mark), group.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    [[nodiscard]] bool isOn() const noexcept { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    [[nodiscard]] UiEvent<bool>& onValueChanged() noexcept { return onValueChanged_; }
    [[nodiscard]] ToggleGroup* group() const { return group_.get(); }
    // Leaves the old group and joins the new one (null for none).
    void SetGroup(ToggleGroup* group);
    [[nodiscard]] Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* graphic) { graphic_ = graphic; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Toggle() override;

    static void Reflect(engine::TypeBuilder<Toggle>& b);

private:
    void Set(bool value, bool notify);

    bool isOn_ = true;
    engine::Ref<Graphic> graphic_;
    engine::Ref<ToggleGroup> group_;
    UiEvent<bool> onValueChanged_;
};

}  // namespace ui
