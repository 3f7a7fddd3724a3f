/*
 * Scrolls a content rectangle within a view by drag, wheel, scrollbars, inertia and an elastic
 * return. Input moves the content at once; LateUpdate then applies velocity or the spring and
 * reports changes against the values saved by UpdatePrevData. The calculations share m_ViewBounds
 * and m_ContentBounds, both in the view's local space, so these must be refreshed after a move or
 * layout change. In a layout rebuild, Prelayout caches scrollbar data, the two SetLayout passes
 * size the view and bars, and PostLayout synchronizes the bars and marks the layout as built.
 */
#include "ui/ScrollRectFixed.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/mat4x4.hpp>

#include "platform/core/Application.h"
#include "platform/core/Clamp01.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransformUtility.h"

namespace Project {
namespace {

// Lower bound, in seconds, of the time step used by LateUpdate. A frame of 0.016 s is simulated as
// 0.15 s, so at ordinary frame rates the motion is fixed per frame rather than per second.
constexpr float kMinFrameStep = 0.15f;
// Compared with squared lengths, so it stands for a distance of about 0.00001 units.
constexpr float kSqrEpsilon = 9.99999944e-11f;

float SqrLength(const glm::vec2& v) { return v.x * v.x + v.y * v.y; }
float SqrLength(const glm::vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

bool SameBox(const ScrollRectFixed::Box& a, const ScrollRectFixed::Box& b) {
    return SqrLength(a.center - b.center) < kSqrEpsilon && SqrLength(a.size - b.size) < kSqrEpsilon;
}

bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, about 0.001 for values near 1000, with
    // a tiny absolute floor for values near zero.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

void CheckAxis(int axis) {
    if (axis != 0 && axis != 1) throw std::out_of_range("axis must be 0 or 1");
}

// A critically damped step from current towards target (no speed limit).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps the division below finite when the elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float w = 2.0f / smoothTime;
    const float x = w * dt;
    // A rational approximation of exp(-x). It stays between 0 and 1 for any non-negative step, so
    // a long frame cannot make the spring diverge.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float c = current - target;
    const float t = (speed + w * c) * dt;
    speed = (speed - w * t) * e;
    // From rest at 0 towards 100 with a smooth time of 0.1 and dt 0.15: x is 3, e about 0.068, t
    // is -300, and the result is about 72.7.
    float result = target + (c + t) * e;
    // Detects that the step reached or passed the target. Going from 10 to 0, a result of -1 makes
    // both sides false, so the value snaps to 0 and the speed is dropped.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        speed = 0.0f;
    }
    return result;
}

ScrollRectFixed::Box BoxOf(const render::Rect& r) { return {{r.center().x, r.center().y, 0.0f}, {r.width, r.height, 0.0f}}; }

}  // namespace

ui::RectTransform* ScrollRectFixed::ownRect() {
    if (!m_Rect) m_Rect = GetComponent<ui::RectTransform>();
    return m_Rect.get();
}

ui::RectTransform* ScrollRectFixed::viewRect() {
    // Without an assigned viewport the component's own rectangle serves as the view.
    if (!m_ViewRect) m_ViewRect = m_Viewport ? m_Viewport : engine::Ref<ui::RectTransform>(ownRect());
    return m_ViewRect.get();
}

// Content is part of being active, so code that has passed this test may use m_Content without
// checking it again.
bool ScrollRectFixed::IsActive() const { return UIBehaviour::IsActive() && m_Content; }

void ScrollRectFixed::SetDirty() {
    if (IsActive()) ui::LayoutRebuilder::MarkLayoutForRebuild(ownRect());
}

void ScrollRectFixed::SetDirtyCaching() {
    if (!IsActive()) return;
    // Registering makes Rebuild run, whose Prelayout stage refreshes the cached scrollbar
    // rectangles and expand flags. SetDirty omits this and suits changes such as spacing, which
    // the layout passes read directly.
    ui::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    ui::LayoutRebuilder::MarkLayoutForRebuild(ownRect());
}

void ScrollRectFixed::SetViewport(ui::RectTransform* value) {
    m_Viewport = value;
    SetDirtyCaching();
}

void ScrollRectFixed::ListenToBar(ui::Scrollbar* bar, int axis) {
    if (!bar) return;
    // The bar's value is used unchanged as the normalized position of its axis, where 0 is
    // horizontal and 1 vertical.
    barSubscriptions_[axis] = bar->onValueChanged().Subscribe([self = engine::Ref<ScrollRectFixed>(this), axis](float value) {
        if (self) self->SetNormalizedPosition(value, axis);
    });
}

void ScrollRectFixed::StopListeningToBar(int axis) {
    barSubscriptions_[axis].Reset();
}

void ScrollRectFixed::SetHorizontalScrollbar(ui::Scrollbar* bar) {
    // The old subscription must go first. ListenToBar returns early for a null bar, so without
    // this a removed scrollbar would keep moving the content.
    StopListeningToBar(0);
    m_HorizontalScrollbar = bar;
    ListenToBar(bar, 0);
    SetDirtyCaching();
}

void ScrollRectFixed::SetVerticalScrollbar(ui::Scrollbar* bar) {
    StopListeningToBar(1);
    m_VerticalScrollbar = bar;
    ListenToBar(bar, 1);
    SetDirtyCaching();
}

void ScrollRectFixed::SetHorizontalScrollbarVisibility(ScrollbarVisibility value) {
    m_HorizontalScrollbarVisibility = value;
    SetDirtyCaching();
}
void ScrollRectFixed::SetVerticalScrollbarVisibility(ScrollbarVisibility value) {
    m_VerticalScrollbarVisibility = value;
    SetDirtyCaching();
}
void ScrollRectFixed::SetHorizontalScrollbarSpacing(float value) {
    m_HorizontalScrollbarSpacing = value;
    SetDirty();
}
void ScrollRectFixed::SetVerticalScrollbarSpacing(float value) {
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

// ---- boxes -------------------------------------------------------------------------------

ScrollRectFixed::Box ScrollRectFixed::GetBounds() {
    if (!m_Content) return {};
    m_Corners = m_Content->GetWorldCorners();
    const glm::mat4 toView = viewRect()->worldToLocalMatrix();
    glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    // All four corners are converted because a rotation or negative scale between content and view
    // can make any of them the extreme one.
    for (const glm::vec3& corner : m_Corners) {
        const glm::vec3 v = glm::vec3(toView * glm::vec4(corner, 1.0f));
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    // A zero-size box at the minimum, grown to include the maximum.
    return {(low + high) * 0.5f, high - low};
}

// Measures both boxes without the padding that UpdateBounds adds. The layout passes call it after
// resizing the view, before asking again whether scrolling is needed.
void ScrollRectFixed::RecomputeBoxes() {
    m_ViewBounds = BoxOf(viewRect()->rect());
    m_ContentBounds = GetBounds();
}

void ScrollRectFixed::UpdateBounds() {
    RecomputeBoxes();
    if (!m_Content) return;
    // A content smaller than the view counts as filling it, extended away from its pivot.
    const glm::vec2 pivot = m_Content->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = m_ViewBounds.size[axis] - m_ContentBounds.size[axis];
        if (excess > 0.0f) {
            // For a view 100 high, content 60 high and a pivot at the top (1), the excess is 40
            // and the centre moves down by 20: the top edge stays and the bottom edge goes down by
            // 40. A centred pivot would grow both sides equally.
            m_ContentBounds.center[axis] -= excess * (pivot[axis] - 0.5f);
            m_ContentBounds.size[axis] = m_ViewBounds.size[axis];
        }
    }
}

// Returns the correction that makes the content cover the view again after a move by delta, or
// zero on an axis that is disabled or within 0.001 of covering it. It relies on the padding from
// UpdateBounds: content at least as large as the view can expose only one side per axis. With a
// view of 0 to 100, content of 0 to 300 and a delta of 20, the left side is exposed and the offset
// is -20.
glm::vec2 ScrollRectFixed::CalculateOffset(const glm::vec2& delta) const {
    glm::vec2 offset{0.0f};
    if (m_MovementType == MovementType::Unrestricted) return offset;
    const glm::vec3 viewMin = m_ViewBounds.min(), viewMax = m_ViewBounds.max();
    const glm::vec3 contentMin = m_ContentBounds.min(), contentMax = m_ContentBounds.max();
    if (m_Horizontal) {
        const float minOffset = viewMin.x - (contentMin.x + delta.x);
        const float maxOffset = viewMax.x - (contentMax.x + delta.x);
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (m_Vertical) {
        const float maxOffset = viewMax.y - (contentMax.y + delta.y);
        const float minOffset = viewMin.y - (contentMin.y + delta.y);
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

float ScrollRectFixed::RubberDelta(float overStretching, float viewSize) {
    // The visible stretch grows ever more slowly and stays below the view size. In a view of 100,
    // an overshoot of 100 shows as about 35.5 and one of 200 as about 52.4. The sign of the
    // overshoot is restored below.
    const float pull = (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretching < 0.0f ? -pull : pull;
}

bool ScrollRectFixed::hScrollingNeeded() const {
    // Outside play mode both axes count as scrollable, so automatically hidden scrollbars stay
    // visible there.
    if (!engine::Application::isPlaying()) return true;
    // The margin of 0.01 keeps rounding differences between equal sizes from showing a scrollbar.
    return m_ContentBounds.size.x > m_ViewBounds.size.x + 0.01f;
}

bool ScrollRectFixed::vScrollingNeeded() const {
    if (!engine::Application::isPlaying()) return true;
    return m_ContentBounds.size.y > m_ViewBounds.size.y + 0.01f;
}

// ---- pointer -----------------------------------------------------------------------------

void ScrollRectFixed::OnInitializePotentialDrag(ui::PointerEventData& eventData) {
    if (eventData.button != ui::PointerEventData::InputButton::Left) return;
    // A press stops a running glide even if no drag follows.
    m_Velocity = {0.0f, 0.0f};
}

void ScrollRectFixed::OnBeginDrag(ui::PointerEventData& eventData) {
    if (eventData.button != ui::PointerEventData::InputButton::Left || !IsActive()) return;
    UpdateBounds();
    m_PointerStartLocalCursor = {0.0f, 0.0f};
    ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position, eventData.pressEventCamera,
                                                                 m_PointerStartLocalCursor);
    // OnDrag computes each position from this start and the starting cursor, not from the previous
    // event, so neither rounding nor a skipped event accumulates.
    m_ContentStartPosition = m_Content->anchoredPosition();
    m_Dragging = true;
}

void ScrollRectFixed::OnEndDrag(ui::PointerEventData& eventData) {
    if (eventData.button != ui::PointerEventData::InputButton::Left) return;
    m_Dragging = false;
}

void ScrollRectFixed::OnDrag(ui::PointerEventData& eventData) {
    if (!m_Dragging || eventData.button != ui::PointerEventData::InputButton::Left || !IsActive()) return;
    glm::vec2 local{0.0f};
    if (!ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position, eventData.pressEventCamera, local))
        return;
    UpdateBounds();
    glm::vec2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    // The boxes describe the content where it is now, so the wanted position is passed as a
    // difference from the current one.
    const glm::vec2 offset = CalculateOffset(position - m_Content->anchoredPosition());
    // This puts the content exactly on the edge. Elastic movement then gives back a damped part:
    // dragged 100 past the left edge of a view 100 wide, the offset is -100 and RubberDelta about
    // -35.5, so the content ends 35.5 past the edge.
    position += offset;
    if (m_MovementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], m_ViewBounds.size[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRectFixed::OnScroll(ui::PointerEventData& data) {
    if (!IsActive()) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const glm::vec2 wheel = data.scrollDelta;
    glm::vec2 delta{wheel.x, -wheel.y};
    if (m_Vertical && !m_Horizontal) {
        // When only one axis scrolls, the stronger wheel component drives it. A wheel of (3, 1)
        // moves vertical-only content by 3, while (0, 1) moves it by -1, each before the
        // sensitivity is applied.
        delta.y = std::fabs(wheel.x) > std::fabs(wheel.y) ? wheel.x : -wheel.y;
        delta.x = 0.0f;
    } else if (m_Horizontal && !m_Vertical) {
        delta.x = std::fabs(wheel.y) > std::fabs(wheel.x) ? -wheel.y : wheel.x;
        delta.y = 0.0f;
    }
    // Makes LateUpdate use three times the elastic smooth time for this frame; it is cleared at
    // the end of that update.
    if (data.IsScrolling()) m_Scrolling = true;
    glm::vec2 position = m_Content->anchoredPosition() + delta * m_ScrollSensitivity;
    // Only clamped movement is held at the edge here. Elastic content may pass it and is drawn
    // back by LateUpdate.
    if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - m_Content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRectFixed::SetContentAnchoredPosition(glm::vec2 position) {
    // A NaN written to the content would spread through the boxes into every later position, so
    // the whole move is dropped.
    if (std::isnan(position.x) || std::isnan(position.y) || !m_Content) return;
    const glm::vec2 current = m_Content->anchoredPosition();
    // A disabled axis keeps its present coordinate, which lets callers compute both axes without
    // masking them.
    if (!m_Horizontal) position.x = current.x;
    if (!m_Vertical) position.y = current.y;
    if (SqrLength(position - current) < kSqrEpsilon) return;
    m_Content->SetAnchoredPosition(position);
    UpdateBounds();
}

// ---- per frame ---------------------------------------------------------------------------

void ScrollRectFixed::LateUpdate() {
    if (!m_Content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float dt = std::max(engine::Time::unscaledDeltaTime(), kMinFrameStep);
    glm::vec2 offset = CalculateOffset({0.0f, 0.0f});
    // During a drag the pointer alone decides the position. Otherwise work is needed only while
    // the content is off its limits or still moving.
    if (!m_Dragging && (SqrLength(offset) >= kSqrEpsilon || SqrLength(m_Velocity) >= kSqrEpsilon)) {
        const glm::vec2 anchored = m_Content->anchoredPosition();
        glm::vec2 position = anchored;
        for (int axis = 0; axis < 2; ++axis) {
            if (m_MovementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = m_Velocity[axis];
                const float smoothTime = m_Scrolling ? m_Elasticity * 3.0f : m_Elasticity;
                // The spring aims at the nearest position that covers the view. Its speed is kept
                // in m_Velocity between frames, so a glide that crosses the edge passes into the
                // return without a jolt.
                position[axis] = SmoothDamp(anchored[axis], anchored[axis] + offset[axis], speed, smoothTime, dt);
                // Slow remainders are cut to zero so that the motion comes to rest instead of
                // creeping on.
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                m_Velocity[axis] = speed;
            } else if (m_Inertia) {
                // The deceleration rate is the share of velocity left after one second. With a
                // rate of 0.135 and a step of 0.15 s, about 74% remains after the step.
                m_Velocity[axis] *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(m_Velocity[axis]) < 1.0f) m_Velocity[axis] = 0.0f;
                position[axis] += m_Velocity[axis] * dt;
            } else {
                m_Velocity[axis] = 0.0f;
            }
        }
        if (m_MovementType == MovementType::Clamped) {
            // Inertia may have proposed a position beyond the edge, so the correction is computed
            // again for that proposal before anything is written.
            offset = CalculateOffset(position - anchored);
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && m_Inertia) {
        // Measures the drag speed from how far the content really moved, so that inertia can
        // continue it after release. It divides by the same raised time step that the glide
        // multiplies by, which keeps the distance per frame consistent.
        const glm::vec2 newVelocity = (m_Content->anchoredPosition() - m_PrevPosition) / dt;
        // The blend weight reaches 1 at a step of 0.1 s. As dt is at least 0.15, the new velocity
        // replaces the old one entirely.
        m_Velocity += (newVelocity - m_Velocity) * engine::Clamp01(10.0f * dt);
    }
    // The boxes are compared as well as the position, because a resize changes the normalized
    // position and bar sizes even when the content has not moved.
    if (!SameBox(m_ViewBounds, m_PrevViewBounds) || !SameBox(m_ContentBounds, m_PrevContentBounds) ||
        SqrLength(m_Content->anchoredPosition() - m_PrevPosition) >= kSqrEpsilon) {
        UpdateScrollbars(offset);
        m_OnValueChanged.Invoke(normalizedPosition());
        // Saved after the listeners have run, so a move made by a listener is included and does
        // not raise another notification on the next frame.
        UpdatePrevData();
    }
    UpdateScrollbarVisibility();
    m_Scrolling = false;
}

// ---- normalized position -----------------------------------------------------------------

float ScrollRectFixed::NormalizedPosition(int axis) {
    UpdateBounds();
    const float content = m_ContentBounds.size[axis], view = m_ViewBounds.size[axis];
    // With nothing hidden the division below would be by zero or nearly so. The answer is then one
    // of the two ends, depending on whether the content starts before the view.
    if (content <= view || Approximately(content, view)) return m_ViewBounds.min()[axis] > m_ContentBounds.min()[axis] ? 1.0f : 0.0f;
    // With a view of 0 to 100 and content of -50 to 250, 50 of the 200 hidden units lie before the
    // view, giving 0.25.
    return (m_ViewBounds.min()[axis] - m_ContentBounds.min()[axis]) / (content - view);
}

float ScrollRectFixed::horizontalNormalizedPosition() { return NormalizedPosition(0); }
float ScrollRectFixed::verticalNormalizedPosition() { return NormalizedPosition(1); }
glm::vec2 ScrollRectFixed::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRectFixed::SetNormalizedPosition(const glm::vec2& value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRectFixed::SetNormalizedPosition(float value, int axis) {
    CheckAxis(axis);
    if (!m_Content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = m_ContentBounds.size[axis] - m_ViewBounds.size[axis];
    // The inverse of NormalizedPosition. For a view of 0 to 100, content 300 long and a value of
    // 0.25, 200 units are hidden and the content's minimum must lie at -50. The value is not
    // limited to 0..1, so others place the content beyond an edge.
    const float wantedMin = m_ViewBounds.min()[axis] - value * hidden;
    engine::Transform* t = m_Content->transform();
    glm::vec3 local = t->localPosition();
    // Shifts the content by the distance between its wanted and present minimum. That distance is
    // measured in the view's space but added to a local position, so it fits when both spaces have
    // the same scale and orientation.
    const float coordinate = local[axis] + wantedMin - m_ContentBounds.min()[axis];
    // Differences up to 0.01 are ignored, which also leaves the velocity alone. A real move clears
    // it, so that inertia does not carry the content away from the position just set.
    if (std::fabs(local[axis] - coordinate) > 0.01f) {
        local[axis] = coordinate;
        t->SetLocalPosition(local);
        m_Velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

// ---- scrollbars and layout ---------------------------------------------------------------

void ScrollRectFixed::UpdateScrollbars(const glm::vec2& offset) {
    ui::Scrollbar* bars[2] = {m_HorizontalScrollbar.get(), m_VerticalScrollbar.get()};
    for (int axis = 0; axis < 2; ++axis) {
        ui::Scrollbar* bar = bars[axis];
        if (!bar) continue;
        const float content = m_ContentBounds.size[axis];
        // The handle shows the visible share of the content and shrinks while it is pulled past an
        // edge: a view of 100 over content of 400 gives 0.25, and an offset of 20 gives 0.2. Empty
        // content fills the bar.
        bar->SetSize(content > 0.0f ? engine::Clamp01((m_ViewBounds.size[axis] - std::fabs(offset[axis])) / content) : 1.0f);
        // Without notification: the bar's listener would set the position back from its clamped value.
        bar->SetValueWithoutNotify(NormalizedPosition(axis));
    }
}

void ScrollRectFixed::UpdatePrevData() {
    m_PrevPosition = m_Content ? m_Content->anchoredPosition() : glm::vec2(0.0f);
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

namespace {
void UpdateOneScrollbarVisibility(bool scrollingNeeded, bool axisEnabled, ScrollRectFixed::ScrollbarVisibility visibility,
                                  ui::Scrollbar* bar) {
    if (!bar) return;
    // A permanent bar follows whether its axis is enabled. In the other modes only the need to
    // scroll counts.
    const bool wanted = visibility == ScrollRectFixed::ScrollbarVisibility::Permanent ? axisEnabled : scrollingNeeded;
    // The comparison spares an activation call on every frame in which nothing changes.
    if (bar->gameObject()->activeSelf() != wanted) bar->gameObject()->SetActive(wanted);
}
}  // namespace

void ScrollRectFixed::UpdateScrollbarVisibility() {
    UpdateOneScrollbarVisibility(vScrollingNeeded(), m_Vertical, m_VerticalScrollbarVisibility, m_VerticalScrollbar.get());
    UpdateOneScrollbarVisibility(hScrollingNeeded(), m_Horizontal, m_HorizontalScrollbarVisibility, m_HorizontalScrollbar.get());
}

void ScrollRectFixed::UpdateCachedData() {
    auto rectOf = [](ui::Scrollbar* bar) { return bar ? ui::RectTransform::Of(bar->transform()) : nullptr; };
    m_HorizontalScrollbarRect = rectOf(m_HorizontalScrollbar.get());
    m_VerticalScrollbarRect = rectOf(m_VerticalScrollbar.get());
    engine::Transform* self = transform();
    // The view can be resized around the bars only when all of them are direct children of this
    // object. If the object's own rectangle is the view, its parent is another transform, so
    // expansion stays off. A missing bar does not prevent it for the other one.
    const bool viewIsChild = viewRect()->transform()->parent() == self;
    const bool hIsChild = !m_HorizontalScrollbarRect || m_HorizontalScrollbarRect->transform()->parent() == self;
    const bool vIsChild = !m_VerticalScrollbarRect || m_VerticalScrollbarRect->transform()->parent() == self;
    const bool allAreChildren = viewIsChild && hIsChild && vIsChild;
    m_HSliderExpand = allAreChildren && m_HorizontalScrollbarRect &&
                      m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VSliderExpand = allAreChildren && m_VerticalScrollbarRect &&
                      m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_HSliderHeight = m_HorizontalScrollbarRect ? m_HorizontalScrollbarRect->rect().height : 0.0f;
    m_VSliderWidth = m_VerticalScrollbarRect ? m_VerticalScrollbarRect->rect().width : 0.0f;
}

void ScrollRectFixed::SetLayoutHorizontal() {
    // Releases the properties driven in the previous pass, so that nothing stays driven after
    // expansion is switched off.
    m_Tracker.Clear();
    ui::RectTransform* view = viewRect();
    if (m_HSliderExpand || m_VSliderExpand) {
        m_Tracker.Add(this, view,
                      ui::DrivenTransformProperties::Anchors | ui::DrivenTransformProperties::SizeDelta |
                          ui::DrivenTransformProperties::AnchoredPosition);
        // Starts from the view's full size, as if no bar were visible. Otherwise the room taken in
        // the last pass would influence whether the bars are needed now.
        view->SetAnchorMin({0.0f, 0.0f});
        view->SetAnchorMax({1.0f, 1.0f});
        view->SetSizeDelta({0.0f, 0.0f});
        view->SetAnchoredPosition({0.0f, 0.0f});
        if (m_Content) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(m_Content.get());
        RecomputeBoxes();
    }
    if (m_VSliderExpand && vScrollingNeeded()) {
        // With stretched anchors a negative size delta is the room taken from the parent: a bar 20
        // wide with spacing -3 leaves the view 17 narrower. The content is laid out again because
        // a narrower view may change its height.
        view->SetSizeDelta({-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->sizeDelta().y});
        if (m_Content) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(m_Content.get());
        RecomputeBoxes();
    }
    if (m_HSliderExpand && hScrollingNeeded()) {
        view->SetSizeDelta({view->sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)});
        RecomputeBoxes();
    }
    // The horizontal bar has just made the view lower, which can create a need for the vertical
    // one. Content 95 high fits a view of 100 but not the 90 left by a bar of 10. A zero x delta
    // shows that the vertical bar has not taken its room yet.
    if (m_VSliderExpand && vScrollingNeeded() && view->sizeDelta().x == 0.0f && view->sizeDelta().y < 0.0f)
        view->SetSizeDelta({-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->sizeDelta().y});
}

void ScrollRectFixed::SetLayoutVertical() {
    // Uses the boxes left by the horizontal pass to decide which bars need room, so
    // SetLayoutHorizontal must have run before it.
    UpdateScrollbarLayout();
    RecomputeBoxes();
}

void ScrollRectFixed::UpdateScrollbarLayout() {
    if (m_VSliderExpand && m_HorizontalScrollbar && m_HorizontalScrollbarRect) {
        ui::RectTransform* bar = m_HorizontalScrollbarRect.get();
        m_Tracker.Add(this, bar,
                      ui::DrivenTransformProperties::AnchoredPositionX | ui::DrivenTransformProperties::AnchorMinX |
                          ui::DrivenTransformProperties::AnchorMaxX | ui::DrivenTransformProperties::SizeDeltaX);
        bar->SetAnchorMin({0.0f, bar->anchorMin().y});
        bar->SetAnchorMax({1.0f, bar->anchorMax().y});
        bar->SetAnchoredPosition({0.0f, bar->anchoredPosition().y});
        // The horizontal bar gives up the width of a visible vertical bar so that the two do not
        // overlap in the corner; the block below does the same for the vertical bar's height.
        bar->SetSizeDelta({vScrollingNeeded() ? -(m_VSliderWidth + m_VerticalScrollbarSpacing) : 0.0f, bar->sizeDelta().y});
    }
    if (m_HSliderExpand && m_VerticalScrollbar && m_VerticalScrollbarRect) {
        ui::RectTransform* bar = m_VerticalScrollbarRect.get();
        m_Tracker.Add(this, bar,
                      ui::DrivenTransformProperties::AnchoredPositionY | ui::DrivenTransformProperties::AnchorMinY |
                          ui::DrivenTransformProperties::AnchorMaxY | ui::DrivenTransformProperties::SizeDeltaY);
        bar->SetAnchorMin({bar->anchorMin().x, 0.0f});
        bar->SetAnchorMax({bar->anchorMax().x, 1.0f});
        bar->SetAnchoredPosition({bar->anchoredPosition().x, 0.0f});
        bar->SetSizeDelta({bar->sizeDelta().x, hScrollingNeeded() ? -(m_HSliderHeight + m_HorizontalScrollbarSpacing) : 0.0f});
    }
}

void ScrollRectFixed::Rebuild(ui::CanvasUpdate executing) {
    // The cached bar sizes and expand flags must be ready before the layout passes, which read
    // them without refreshing them.
    if (executing == ui::CanvasUpdate::Prelayout) UpdateCachedData();
    if (executing == ui::CanvasUpdate::PostLayout) {
        UpdateBounds();
        UpdateScrollbars({0.0f, 0.0f});
        // Taking the rebuilt state as the reference means that a layout change alone does not
        // raise the value-changed event in the next LateUpdate.
        UpdatePrevData();
        m_HasRebuiltLayout = true;
    }
}

void ScrollRectFixed::EnsureLayoutHasRebuilt() {
    // Positions computed before the first layout would rest on unfinished sizes. The second test
    // avoids forcing a canvas update from inside a running rebuild.
    if (!m_HasRebuiltLayout && !ui::CanvasUpdateRegistry::IsRebuildingLayout()) ui::Canvas::ForceUpdateCanvases();
}

// ---- lifecycle ---------------------------------------------------------------------------

void ScrollRectFixed::OnEnable() {
    ListenToBar(m_HorizontalScrollbar.get(), 0);
    ListenToBar(m_VerticalScrollbar.get(), 1);
    // Requests the Rebuild stages even when there is no content, whereas SetDirty below does
    // nothing in that case.
    ui::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    SetDirty();
}

void ScrollRectFixed::OnDisable() {
    ui::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    StopListeningToBar(0);
    StopListeningToBar(1);
    m_Dragging = false;
    m_Scrolling = false;
    // After enabling again, the first scroll or update has to wait for a new layout, as sizes may
    // have changed in the meantime.
    m_HasRebuiltLayout = false;
    m_Tracker.Clear();
    m_Velocity = {0.0f, 0.0f};
    // Called directly because SetDirty depends on IsActive, which may no longer hold while the
    // component is being disabled.
    ui::LayoutRebuilder::MarkLayoutForRebuild(ownRect());
}

void ScrollRectFixed::Reflect(engine::TypeBuilder<ScrollRectFixed>& b) {
    b.Name("Project.ScrollRectFixed");
    b.Field("m_Content", &ScrollRectFixed::m_Content);
    b.Field("m_Horizontal", &ScrollRectFixed::m_Horizontal);
    b.Field("m_Vertical", &ScrollRectFixed::m_Vertical);
    b.Field("m_MovementType", &ScrollRectFixed::m_MovementType);
    b.Field("m_Elasticity", &ScrollRectFixed::m_Elasticity);
    b.Field("m_Inertia", &ScrollRectFixed::m_Inertia);
    b.Field("m_DecelerationRate", &ScrollRectFixed::m_DecelerationRate);
    b.Field("m_ScrollSensitivity", &ScrollRectFixed::m_ScrollSensitivity);
    b.Field("m_Viewport", &ScrollRectFixed::m_Viewport);
    b.Field("m_HorizontalScrollbar", &ScrollRectFixed::m_HorizontalScrollbar);
    b.Field("m_VerticalScrollbar", &ScrollRectFixed::m_VerticalScrollbar);
    b.Field("m_HorizontalScrollbarVisibility", &ScrollRectFixed::m_HorizontalScrollbarVisibility);
    b.Field("m_VerticalScrollbarVisibility", &ScrollRectFixed::m_VerticalScrollbarVisibility);
    b.Field("m_HorizontalScrollbarSpacing", &ScrollRectFixed::m_HorizontalScrollbarSpacing);
    b.Field("m_VerticalScrollbarSpacing", &ScrollRectFixed::m_VerticalScrollbarSpacing);
}

}  // namespace Project
