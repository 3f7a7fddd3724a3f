/*
 * Computes UI rectangles on demand from anchors, size delta and pivot, walking up the parent
 * rectangles, while the position lives in the transform. Since a child's place depends on its
 * parent's size, the anchor, pivot and size setters go through one reshape step. It records
 * anchored positions in the subtree, applies the change, writes the positions back and then
 * notifies behaviours on resized objects. Offsets are a second view of the same position and size
 * delta.
 */
#include "platform/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UIBehaviour.h"

namespace ui {
namespace {

// Every rectangle of the subtree below `t`, parents before children.
void CollectBelow(const engine::Transform* t, std::vector<RectTransform*>& out) {
    for (int i = 0; i < t->childCount(); ++i) {
        const engine::Transform* child = t->GetChild(i);
        if (RectTransform* rect = RectTransform::Of(child)) out.push_back(rect);
        // The walk goes on below a child without a rectangle, so rectangles deeper down are found
        // too.
        CollectBelow(child, out);
    }
}

}  // namespace

RectTransform* RectTransform::Of(const engine::Transform* transform) {
    return transform ? transform->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Looks at the direct parent only; a root transform has a null parent, which gives null here.
RectTransform* RectTransform::parentRect() const { return Of(transform()->parent()); }

render::Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->rect().size() : glm::vec2(0.0f);
    // In a 400 wide parent, anchors 0.25 to 0.75 and a delta of -20 give 400 * 0.5 - 20 = 180;
    // with pivot 0.5 the rectangle then starts at x = -90.
    const glm::vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    return render::Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return glm::vec2(0.0f);
    const render::Rect p = parent->rect();
    // The pivot picks the point between the anchors. For a 400 wide parent with pivot 0.5, anchors
    // 0.25 to 0.75 and an own pivot of 0 give -200 + 400 * 0.25 = -100.
    return p.min() + p.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3 local = transform()->localPosition();
    return glm::vec2(local.x, local.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(const glm::vec2& position) {
    // Starts from the current position so that z is kept.
    glm::vec3 local = transform()->localPosition();
    const glm::vec2 at = AnchorReference() + position;
    local.x = at.x;
    local.y = at.y;
    transform()->SetLocalPosition(local);
}

template <class Change>
void RectTransform::Reshape(Change&& change) {
    // This rectangle is included, because its own anchors and pivot move its reference point as
    // well.
    std::vector<RectTransform*> rects{this};
    CollectBelow(transform(), rects);
    std::vector<glm::vec2> kept;
    std::vector<glm::vec2> sizes;
    kept.reserve(rects.size());
    sizes.reserve(rects.size());
    for (const RectTransform* r : rects) {
        // Must be read before the change, as both values are derived from the fields it alters.
        kept.push_back(r->anchoredPosition());
        sizes.push_back(r->rect().size());
    }
    change();
    // Local positions move so that anchored ones don't. If a parent with pivot 0.5 grows from 100
    // to 200 wide, a child anchored to its right edge at -10 goes from local x 40 to 90.
    for (std::size_t i = 0; i < rects.size(); ++i) rects[i]->SetAnchoredPosition(kept[i]);
    // Listeners may change rectangles again; each list is taken before its calls.
    std::vector<engine::Ref<UIBehaviour>> resized;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // A change that leaves the size equal, such as a new pivot, notifies nobody for this
        // rectangle.
        if (rects[i]->rect().size() == sizes[i]) continue;
        for (UIBehaviour* b : rects[i]->GetComponents<UIBehaviour>())
            if (b->isActiveAndEnabled()) resized.emplace_back(b);
    }
    // An earlier listener may have destroyed or disabled a later one, so each is looked up and
    // tested again just before its call.
    for (const engine::Ref<UIBehaviour>& b : resized)
        if (UIBehaviour* live = b.get(); live && live->isActiveAndEnabled())
            engine::Lifecycle::Invoke(live, "OnRectTransformDimensionsChange", [&] { live->OnRectTransformDimensionsChange(); });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->rect().size()[i] : 0.0f;
    glm::vec2 delta = sizeDelta_;
    // Solves the size formula for the delta: 300 wanted in a 400 wide parent with a span of 0.5
    // gives 300 - 200 = 100. Without a parent rectangle the delta is the size.
    delta[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

void RectTransform::FillParent() {
    SetAnchorMin(glm::vec2(0.0f));
    SetAnchorMax(glm::vec2(1.0f));
    // With both offsets at 0 the size delta becomes 0 too, so the size is exactly the parent's.
    SetOffsetMin(glm::vec2(0.0f));
    SetOffsetMax(glm::vec2(0.0f));
    SetAnchoredPosition(glm::vec2(0.0f));
    glm::vec3 local = transform()->localPosition();
    local.z = 0.0f;
    transform()->SetLocalPosition(local);
    transform()->SetLocalScale(glm::vec3(1.0f));
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const render::Rect r = rect();
    return {glm::vec3(r.x, r.y, 0.0f), glm::vec3(r.x, r.y + r.height, 0.0f),
            glm::vec3(r.x + r.width, r.y + r.height, 0.0f), glm::vec3(r.x + r.width, r.y, 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    std::array<glm::vec3, 4> corners = GetLocalCorners();
    for (glm::vec3& c : corners) c = transform()->TransformPoint(c);
    return corners;
}

glm::mat4 RectTransform::worldToLocalMatrix() const { return transform()->worldToLocalMatrix(); }
glm::mat4 RectTransform::localToWorldMatrix() const { return transform()->localToWorldMatrix(); }

void RectTransform::SetAnchorMin(const glm::vec2& anchor) {
    // An equal value returns without the subtree walk and the notifications; the other three
    // setters do the same.
    if (anchorMin_ != anchor) Reshape([&] { anchorMin_ = anchor; });
}
void RectTransform::SetAnchorMax(const glm::vec2& anchor) {
    if (anchorMax_ != anchor) Reshape([&] { anchorMax_ = anchor; });
}
void RectTransform::SetPivot(const glm::vec2& pivot) {
    if (pivot_ != pivot) Reshape([&] { pivot_ = pivot; });
}
void RectTransform::SetSizeDelta(const glm::vec2& size) {
    if (sizeDelta_ != size) Reshape([&] { sizeDelta_ = size; });
}

// A delta of 100 with pivot 0.5 at anchored position 0 gives offsets -50 and 50; their difference
// is always the size delta.
glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(const glm::vec2& offset) {
    // The upper-right corner stays put. From offsets -50 and 50 with pivot 0.5, setting -30 gives
    // a change of 20, position 10 and delta 80, so the offsets become -30 and 50. Position is
    // worked out before the resize because it relies on the old delta.
    const glm::vec2 change = offset - offsetMin();
    const glm::vec2 position = anchoredPosition() + change * (glm::vec2(1.0f) - pivot_);
    SetSizeDelta(sizeDelta_ - change);
    SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(const glm::vec2& offset) {
    // The mirror case, holding the lower-left corner: moving 50 to 70 with pivot 0.5 gives
    // position 10 and delta 120, hence offsets -50 and 70.
    const glm::vec2 change = offset - offsetMax();
    const glm::vec2 position = anchoredPosition() + change * pivot_;
    SetSizeDelta(sizeDelta_ + change);
    SetAnchoredPosition(position);
}

void RectTransform::Reflect(engine::TypeBuilder<RectTransform>& b) {
    using Codec = engine::FieldCodec<glm::vec2>;
    b.Name("ui.RectTransform");
    // Properties, so that a value set from a template keeps the anchored positions below.
    const auto vec2 = [&](const char* name, glm::vec2 (RectTransform::*get)() const,
                          void (RectTransform::*set)(const glm::vec2&)) {
        // The accessors are captured by value, since the helper's parameters are gone by the time
        // the property is used.
        b.Property(name, Codec::TypeOf(), [get](const RectTransform& r) { return Codec::Get((r.*get)()); },
                   [set](RectTransform& r, const engine::Value& v) {
                       glm::vec2 value;
                       Codec::Set(value, v);
                       (r.*set)(value);
                   });
    };
    vec2("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    vec2("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    vec2("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
    vec2("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    vec2("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
}

}  // namespace ui
