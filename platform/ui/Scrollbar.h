#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace ui {

// A scrollbar ("ui.Scrollbar"): the handle's size and its value, both 0..1 (clamped); a
// change of value raises onValueChanged. Fields: m_Value (0), m_Size (0.2).
class Scrollbar : public Selectable {
public:
    [[nodiscard]] float value() const noexcept { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    [[nodiscard]] float size() const noexcept { return size_; }
    void SetSize(float size);
    [[nodiscard]] UiEvent<float>& onValueChanged() noexcept { return onValueChanged_; }

    static void Reflect(engine::TypeBuilder<Scrollbar>& b);

private:
    void Set(float value, bool notify);

    float value_ = 0.0f;
    float size_ = 0.2f;
    UiEvent<float> onValueChanged_;
};

}  // namespace ui
