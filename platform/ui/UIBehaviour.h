#pragma once

#include "platform/core/Behaviour.h"

namespace ui {

class RectTransform;

// The base of the UI components: the behaviour hooks plus the rectangle callbacks.
class UIBehaviour : public engine::Behaviour {
public:
    // Enabled on an active object.
    [[nodiscard]] virtual bool IsActive() const { return isActiveAndEnabled(); }
    // The rectangle on this object changed its size (active and enabled components only).
    virtual void OnRectTransformDimensionsChange() {}
    [[nodiscard]] RectTransform* rectTransform() const;

protected:
    UIBehaviour() = default;
};

}  // namespace ui
