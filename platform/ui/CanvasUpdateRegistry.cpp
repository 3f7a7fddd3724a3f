/*
 * Holds the two rebuild queues in one static state and drains them in a single pass. Registration
 * appends an entry and posts that pass for the end of the frame. The pass moves each queue into a
 * local vector before running it, so the flags and the `running` pointer in the shared state tell
 * the other methods what is in progress.
 */
#include "platform/ui/CanvasUpdateRegistry.h"

#include <algorithm>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/EndOfFrame.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace ui {
namespace {

struct Entry {
    ICanvasElement* element;
    engine::Ref<engine::Object> life;  // set when the element is an engine object
    bool isObject;

    // The order matters: for an engine object the reference is tested first, so the raw pointer is
    // not followed once the object is gone. For other elements the pointer is followed directly,
    // hence their duty to unregister before they die.
    [[nodiscard]] bool Alive() const { return (!isObject || life) && !element->IsDestroyed(); }
};

struct RegistryState {
    std::vector<Entry> layout;
    std::vector<Entry> graphic;
    bool rebuildingLayout = false;
    bool rebuildingGraphics = false;
    int64_t scheduledFrame = -1;
    std::vector<Entry>* running = nullptr;  // the queue being rebuilt
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

bool Contains(const std::vector<Entry>& queue, const ICanvasElement* element) {
    return std::any_of(queue.begin(), queue.end(), [&](const Entry& e) { return e.element == element; });
}

void Schedule() {
    RegistryState& s = State();
    // Several registrations in one frame share one posted pass.
    if (s.scheduledFrame == engine::Time::frameCount()) return;
    s.scheduledFrame = engine::Time::frameCount();
    engine::EndOfFrame::Post([] { CanvasUpdateRegistry::PerformUpdate(); });
}

bool Add(std::vector<Entry>& queue, ICanvasElement* element) {
    // An element already queued counts as success; only null gives false.
    if (!element || Contains(queue, element)) return element != nullptr;
    auto* object = dynamic_cast<engine::Object*>(element);
    queue.push_back({element, engine::Ref<engine::Object>(object), object != nullptr});
    Schedule();
    return true;
}

int ParentCount(const Entry& e) {
    int count = 0;
    // Entries that are no longer alive count as depth 0 and their element is not asked for a
    // transform; RunStages skips them later.
    if (const engine::Transform* t = e.Alive() ? e.element->elementTransform() : nullptr)
        for (const engine::Transform* p = t->parent(); p; p = p->parent()) ++count;
    return count;
}

// The stage is the outer loop, so every live element finishes Prelayout before one starts Layout.
// Alive is tested before each call because an earlier Rebuild may have destroyed or unregistered a
// later element.
void RunStages(std::vector<Entry>& queue, CanvasUpdate first, CanvasUpdate last) {
    for (int stage = static_cast<int>(first); stage <= static_cast<int>(last); ++stage)
        for (std::size_t i = 0; i < queue.size(); ++i)
            if (queue[i].Alive()) queue[i].element->Rebuild(static_cast<CanvasUpdate>(stage));
}

}  // namespace

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
    if (State().rebuildingLayout) {
        engine::Debug::LogError("Trying to add an element for layout rebuild while a layout rebuild is running");
        return false;
    }
    return Add(State().layout, element);
}

bool CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element) {
    if (State().rebuildingGraphics) {
        engine::Debug::LogError("Trying to add an element for graphic rebuild while a graphic rebuild is running");
        return false;
    }
    return Add(State().graphic, element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element) {
    RegistryState& s = State();
    for (std::vector<Entry>* queue : {&s.layout, &s.graphic})
        std::erase_if(*queue, [&](const Entry& e) { return e.element == element; });
    // The running queue is a local vector of PerformUpdate that is being iterated, so entries are
    // marked dead instead of erased, which would shift the elements under the loop. An object
    // entry with a null reference fails Alive.
    if (s.running)
        for (Entry& e : *s.running)
            if (e.element == element) e.isObject = true, e.life = nullptr;  // skipped from now on
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return State().rebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return State().rebuildingGraphics; }

bool CanvasUpdateRegistry::IsQueuedForLayout(const ICanvasElement* element) {
    const auto& q = State().layout;
    return std::any_of(q.begin(), q.end(), [&](const Entry& e) { return e.element == element && e.Alive(); });
}

bool CanvasUpdateRegistry::IsQueuedForGraphics(const ICanvasElement* element) {
    const auto& q = State().graphic;
    return std::any_of(q.begin(), q.end(), [&](const Entry& e) { return e.element == element && e.Alive(); });
}

void CanvasUpdateRegistry::PerformUpdate() {
    RegistryState& s = State();
    // A handler that forces an update during a rebuild returns here instead of starting a nested
    // pass.
    if (s.rebuildingLayout || s.rebuildingGraphics) return;
    std::vector<Entry> layout = std::move(s.layout);
    s.layout.clear();
    // The stable sort keeps registration order among elements of equal depth.
    std::stable_sort(layout.begin(), layout.end(), [](const Entry& a, const Entry& b) { return ParentCount(a) < ParentCount(b); });
    s.rebuildingLayout = true;
    s.running = &layout;
    RunStages(layout, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
    for (const Entry& e : layout)
        if (e.Alive()) e.element->LayoutComplete();
    s.rebuildingLayout = false;

    // Taken only after layout has finished, so graphics registered by layout callbacks are rebuilt
    // in this same pass.
    std::vector<Entry> graphic = std::move(s.graphic);
    s.graphic.clear();
    s.rebuildingGraphics = true;
    s.running = &graphic;
    RunStages(graphic, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
    for (const Entry& e : graphic)
        if (e.Alive()) e.element->GraphicUpdateComplete();
    s.rebuildingGraphics = false;
    s.running = nullptr;
}

void CanvasUpdateRegistry::Reset() { State() = RegistryState{}; }

}  // namespace ui
