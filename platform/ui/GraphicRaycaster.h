#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace ui {

// Lets the event system hit the graphics of the canvas on its object ("ui.GraphicRaycaster").
class GraphicRaycaster : public engine::Behaviour {
public:
    // Enabled raycasters on active objects, in the order they were enabled.
    [[nodiscard]] static const std::vector<GraphicRaycaster*>& enabledRaycasters();

    void OnEnable() override;
    void OnDisable() override;
    ~GraphicRaycaster() override;

    static void Reflect(engine::TypeBuilder<GraphicRaycaster>& b) { b.Name("ui.GraphicRaycaster"); }
};

}  // namespace ui
