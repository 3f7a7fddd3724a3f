/*
 * Turns pointer state into handler calls on UI objects. ProcessPointer raycasts at the new
 * position, then passes the topmost hit through press, release, drag and scroll, in that order.
 * The steps share one PointerEventData: Press stores the pressed and draggable objects there, Drag
 * and Release act on them later, and Release clears them. Enabled systems sit in a static list
 * whose last entry is the current one.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/input/Mouse.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace ui {
namespace {

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// The returned function holds `data` by reference, so it must be called while that data is alive;
// handlers see and can change the shared pointer state.
template <class H>
std::function<void(H&)> Call(void (H::*handler)(PointerEventData&), PointerEventData& data) {
    return [handler, &data](H& h) { (h.*handler)(data); };
}

}  // namespace

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() {
    // Erasing first keeps a system in the list once and moves it to the end, which makes it
    // current.
    std::erase(Systems(), this);
    Systems().push_back(this);
}
void EventSystem::OnDisable() { std::erase(Systems(), this); }
EventSystem::~EventSystem() { std::erase(Systems(), this); }

void EventSystem::SetSelectedGameObject(engine::GameObject* selected) {
    if (selected_.get() == selected) return;
    engine::GameObject* old = selected_.get();
    // Stored before the events are sent, so handlers that ask for the selection already see the
    // new object.
    selected_ = selected;
    ExecuteEvents::Execute<IDeselectHandler>(old, Call(&IDeselectHandler::OnDeselect, pointer_));
    ExecuteEvents::Execute<ISelectHandler>(selected, Call(&ISelectHandler::OnSelect, pointer_));
}

std::vector<EventSystem::RaycastResult> EventSystem::RaycastAll(const glm::vec2& screen) const {
    std::vector<RaycastResult> hits;
    // A graphic below several raycasters, as with nested canvases, is reported once, by the first
    // raycaster that hits it.
    std::vector<const Graphic*> seen;
    for (GraphicRaycaster* raycaster : GraphicRaycaster::enabledRaycasters()) {
        const Canvas* canvas = raycaster->GetComponent<Canvas>();
        if (!canvas || !canvas->enabled()) continue;
        render::Camera* camera = canvas->renderingCamera();
        int depth = 0;
        for (Graphic* g : canvas->gameObject()->GetComponentsInChildren<Graphic>(false)) {
            // Counted before the filters, so depth reflects the place in the hierarchy walk even
            // when graphics are skipped.
            ++depth;
            if (!g->raycastTarget() || !g->isActiveAndEnabled() || std::count(seen.begin(), seen.end(), g)) continue;
            const RectTransform* rect = g->rectTransform();
            glm::vec2 local;
            if (!rect || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, camera, local)) continue;
            const render::Rect r = rect->rect();
            if (local.x < r.x || local.y < r.y || local.x > r.x + r.width || local.y > r.y + r.height) continue;
            seen.push_back(g);
            // Sorting uses the graphic's nearest canvas, which may be nested below the raycaster's
            // and have its own order.
            const Canvas* own = g->canvas();
            hits.push_back({g->gameObject(), g, camera, own ? own->effectiveSortingOrder() : 0, depth});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.depth > b.depth;
    });
    return hits;
}

void EventSystem::Update() {
    if (current() != this) return;
    ProcessPointer(input::Mouse::position(), input::Mouse::GetButtonDown(0), input::Mouse::GetButtonUp(0),
                   input::Mouse::scrollDelta());
}

void EventSystem::ProcessPointer(const glm::vec2& position, bool pressed, bool released, const glm::vec2& scroll) {
    pointer_.delta = position - pointer_.position;
    pointer_.position = position;
    pointer_.button = PointerEventData::InputButton::Left;
    const std::vector<RaycastResult> hits = RaycastAll(position);
    engine::GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    pointer_.pointerEnter = hit;
    pointer_.enterEventCamera = hits.empty() ? nullptr : hits.front().camera;
    if (pressed) Press(hit, pointer_.enterEventCamera);
    if (released) Release(hit);
    Drag();
    if (scroll != glm::vec2(0.0f)) {
        pointer_.scrollDelta = scroll;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, Call(&IScrollHandler::OnScroll, pointer_));
        // Reset so that later events sent with this shared data do not carry an old wheel
        // movement.
        pointer_.scrollDelta = glm::vec2(0.0f);
    }
}

void EventSystem::Press(engine::GameObject* hit, render::Camera* camera) {
    PointerEventData& d = pointer_;
    d.eligibleForClick = true;
    d.delta = glm::vec2(0.0f);
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pressEventCamera = camera;
    // Done before pointer down, so a selection made by a pointer down handler survives. Pressing
    // empty space clears the selection; pressing inside the selected object keeps it.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);
    engine::GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, Call(&IPointerDownHandler::OnPointerDown, d));
    // Without a pointer down handler the nearest click handler becomes the pressed object, so it
    // can still receive pointer up and click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    d.clickCount = 1;
    d.pointerPress = pressed;
    d.rawPointerPress = hit;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (d.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            d.pointerDrag.get(), Call(&IInitializePotentialDragHandler::OnInitializePotentialDrag, d));
}

void EventSystem::Release(engine::GameObject* hit) {
    PointerEventData& d = pointer_;
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(), Call(&IPointerUpHandler::OnPointerUp, d));
    engine::GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // The click handler is looked up again from the object under the release and must be the
    // pressed object itself; releasing elsewhere gives no click.
    if (d.eligibleForClick && d.pointerPress && d.pointerPress.get() == clickHandler)
        ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, Call(&IPointerClickHandler::OnPointerClick, d));
    if (d.pointerDrag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), Call(&IEndDragHandler::OnEndDrag, d));
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.dragging = false;
    d.pointerDrag = nullptr;
}

void EventSystem::Drag() {
    PointerEventData& d = pointer_;
    if (!d.pointerDrag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold_);
        // Compares squared lengths to avoid a root. With threshold 10, a move of (6, 8) gives 100,
        // which is not below 100, so the drag begins.
        if (d.useDragThreshold && glm::dot(d.position - d.pressPosition, d.position - d.pressPosition) < threshold * threshold)
            return;
        ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(), Call(&IBeginDragHandler::OnBeginDrag, d));
        d.dragging = true;
    }
    // On later moves the pressed object is already null, and Execute ignores a null target.
    if (d.pointerPress.get() != d.pointerDrag.get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(), Call(&IPointerUpHandler::OnPointerUp, d));
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Tested again because the handlers called above may have destroyed the dragged object.
    if (d.pointerDrag) ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), Call(&IDragHandler::OnDrag, d));
}

void EventSystem::Reflect(engine::TypeBuilder<EventSystem>& b) {
    b.Name("ui.EventSystem");
    b.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold_);
}

}  // namespace ui
