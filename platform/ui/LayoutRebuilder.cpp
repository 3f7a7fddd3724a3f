/*
 * Queues and runs layout passes over rectangle subtrees. A mark climbs to the topmost enclosing
 * group and registers a pending object with the canvas update registry, whose layout phase then
 * calls back into the immediate rebuild. The pending list owns these objects while the registry
 * works with raw pointers, so an object must leave the registry before it is freed.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/RectTransform.h"

namespace ui {
namespace {

template <class I>
std::vector<I*> Enabled(const engine::GameObject& go) {
    // The interfaces don't derive from Behaviour, hence the cross-cast; a component that is no
    // Behaviour has no enabled state and counts as enabled.
    std::vector<I*> out;
    for (I* i : go.GetComponents<I>())
        if (auto* b = dynamic_cast<engine::Behaviour*>(i); !b || b->isActiveAndEnabled()) out.push_back(i);
    return out;
}

// Children first.
void CalculateInputs(engine::Transform* t, bool horizontal) {
    if (!t->gameObject()->activeInHierarchy()) return;
    // A parent's elements can then build their inputs from finished child inputs.
    for (int i = 0; i < t->childCount(); ++i) CalculateInputs(t->GetChild(i), horizontal);
    for (ILayoutElement* e : Enabled<ILayoutElement>(*t->gameObject()))
        horizontal ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical();
}

// Parents first; self controllers before the others on one object.
void Control(engine::Transform* t, bool horizontal) {
    if (!t->gameObject()->activeInHierarchy()) return;
    std::vector<ILayoutController*> controllers = Enabled<ILayoutController>(*t->gameObject());
    // A self controller thus sizes the rectangle before a group on the same object places children
    // in it; the stable form keeps component order otherwise.
    std::stable_partition(controllers.begin(), controllers.end(),
                          [](ILayoutController* c) { return dynamic_cast<ILayoutSelfController*>(c) != nullptr; });
    for (ILayoutController* c : controllers) horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
    for (int i = 0; i < t->childCount(); ++i) Control(t->GetChild(i), horizontal);
}

// A queued rebuild of one rectangle; one per rectangle.
class PendingRebuild final : public ICanvasElement {
public:
    explicit PendingRebuild(RectTransform* rect) : rect_(rect) {}
    void Rebuild(CanvasUpdate executing) override {
        if (executing == CanvasUpdate::Layout && rect_) LayoutRebuilder::ForceRebuildLayoutImmediate(rect_.get());
    }
    engine::Transform* elementTransform() const override { return rect_ ? rect_->transform() : nullptr; }
    void LayoutComplete() override;
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() const override { return !rect_; }
    [[nodiscard]] const RectTransform* rect() const { return rect_.get(); }

private:
    engine::Ref<RectTransform> rect_;
};

std::vector<std::unique_ptr<PendingRebuild>>& Pending() {
    static std::vector<std::unique_ptr<PendingRebuild>> pending;
    return pending;
}

// The erase destroys this very object, so no member may be touched after it.
void PendingRebuild::LayoutComplete() {
    // Freed after the update's last use of it: the registry calls LayoutComplete last.
    std::erase_if(Pending(), [this](const std::unique_ptr<PendingRebuild>& p) { return p.get() == this; });
}

bool IsLayoutGroup(const RectTransform& rect) { return !Enabled<ILayoutGroup>(*rect.gameObject()).empty(); }

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    RectTransform* root = rect;
    // The climb ends at the first parent without an enabled group. In group A > group B > rect the
    // root is A; in group A > plain > rect it is the rect itself.
    for (RectTransform* parent = rect->parentRect(); parent && IsLayoutGroup(*parent); parent = parent->parentRect())
        root = parent;
    // Drop rebuilds that a finished update left behind (their rectangle destroyed).
    std::erase_if(Pending(), [](const std::unique_ptr<PendingRebuild>& p) {
        // Unregistering comes first, since the erase frees the object the registry points to.
        if (p->IsDestroyed()) CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(p.get());
        return p->IsDestroyed();
    });
    for (const auto& p : Pending())
        if (p->rect() == root && CanvasUpdateRegistry::IsQueuedForLayout(p.get())) return;
    auto rebuild = std::make_unique<PendingRebuild>(root);
    // The list takes ownership only if the registry accepts the object; otherwise it is freed on
    // return. Growing the list moves the owners, not the objects, so registered pointers stay
    // valid.
    if (CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(rebuild.get())) Pending().push_back(std::move(rebuild));
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    engine::Transform* t = rect->transform();
    // Widths are applied before vertical inputs are computed, so an element whose height depends
    // on its width, such as wrapped text, sees the final width.
    CalculateInputs(t, true);
    Control(t, true);
    CalculateInputs(t, false);
    Control(t, false);
}

}  // namespace ui
