#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UIBehaviour.h"

namespace ui {

class Graphic;

// Turns the primary pointer into UI events ("ui.EventSystem"). Each frame (Update) it reads
// the mouse and processes, in this order: a press (select change, pointer down to the nearest
// handler above the hit object, potential drag), a release (pointer up, click when the release
// is over the pressed object, then end drag), movement (begin drag once the pointer moved
// `pixelDragThreshold` pixels from the press, then drag) and the wheel (scroll). When a drag
// begins on another object than the pressed one, the pressed one gets pointer up at once and
// no click. The most recently enabled system is the current one.
// Fields: pixelDragThreshold (10).
class EventSystem : public UIBehaviour {
public:
    struct RaycastResult {
        engine::GameObject* gameObject = nullptr;
        Graphic* graphic = nullptr;
        render::Camera* camera = nullptr;
        int sortingOrder = 0;
        int depth = 0;
    };

    [[nodiscard]] static EventSystem* current();

    [[nodiscard]] int pixelDragThreshold() const noexcept { return pixelDragThreshold_; }
    void SetPixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels; }
    [[nodiscard]] engine::GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Deselect to the old object, select to the new one; nothing when it is the same.
    void SetSelectedGameObject(engine::GameObject* selected);

    // The graphics under a screen point, topmost first (higher canvas order, then later in
    // the hierarchy).
    [[nodiscard]] std::vector<RaycastResult> RaycastAll(const glm::vec2& screen) const;
    // One frame of pointer input, as Update feeds it from the mouse.
    void ProcessPointer(const glm::vec2& position, bool pressed, bool released, const glm::vec2& scroll);
    [[nodiscard]] const PointerEventData& pointerData() const noexcept { return pointer_; }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    ~EventSystem() override;

    static void Reflect(engine::TypeBuilder<EventSystem>& b);

private:
    void Press(engine::GameObject* hit, render::Camera* camera);
    void Release(engine::GameObject* hit);
    void Drag();

    int pixelDragThreshold_ = 10;
    engine::Ref<engine::GameObject> selected_;
    PointerEventData pointer_;
};

}  // namespace ui
