/*
 * Keeps a scroll view's settings, motion state and measured boxes in one object and opens them
 * through direct accessors, UI event handlers and the IScrollView interface, which share the same
 * fields. Single-axis position requests converge on the virtual SetNormalizedPosition(value,
 * axis). Velocity is one vector that either velocity setter overwrites and StopMovement zeroes.
 * Content, the axis switches and the motion settings are plain stores that trigger nothing by
 * themselves, while a change of the rectangle's dimensions goes through SetDirty. The view and
 * content boxes are handed out as references to cached members, not measured on request.
 */
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/CanvasElement.h"
#include "platform/ui/DrivenRectTransformTracker.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UiEvent.h"

namespace Project {

// The game's scroll view: moves a content rectangle inside a viewport by drag, wheel, inertia
// and an elastic or clamped return at the edges, drives optional scrollbars and reports its
// position normalized to 0..1 per axis. It ignores NaN content positions, never steps its
// motion by less than 0.15 s a frame, and lets callers set one axis's normalized position.
// The recycling scroller on the same object runs on it through IScrollView.
class ScrollRectFixed : public ui::UIBehaviour,
                        public ui::ICanvasElement,
                        public ui::ILayoutElement,
                        public ui::ILayoutGroup,
                        public ui::IInitializePotentialDragHandler,
                        public ui::IBeginDragHandler,
                        public ui::IEndDragHandler,
                        public ui::IDragHandler,
                        public ui::IScrollHandler,
                        public ui::IScrollView {
public:
    // The numbers are spelled out, so changing the order of the names does not change what a
    // stored or cast integer means; a new mode needs a number of its own.
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility : int32_t { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
    // Raised with (horizontal, vertical) normalized position.
    using ScrollRectEvent = ui::UiEvent<glm::vec2>;

    // An axis-aligned box in view-local coordinates.
    struct Box {
        // Position and extent are held instead of two corners, so moving the box means changing
        // only the center. A default box is a point at the origin, with min and max equal.
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
        // With center (10, 0, 0) and size (4, 2, 0), min is (8, -1, 0) and max is (12, 1, 0). This
        // relies on non-negative sizes: a negative component would put min above max on that axis.
        [[nodiscard]] glm::vec3 min() const { return center - size * 0.5f; }
        [[nodiscard]] glm::vec3 max() const { return center + size * 0.5f; }
    };

    [[nodiscard]] ui::RectTransform* content() const { return m_Content.get(); }
    // Swaps the reference and nothing else: velocity, the cached boxes and the remembered drag
    // start keep the values they had for the previous content.
    void SetContent(ui::RectTransform* content) { m_Content = content; }
    [[nodiscard]] bool horizontal() const noexcept { return m_Horizontal; }
    // This switch and the vertical one are also read by ScrollRectListener, which drops a gesture
    // and its state machine event when both are off. One enabled axis is enough to let every
    // gesture through.
    void SetHorizontal(bool value) { m_Horizontal = value; }
    [[nodiscard]] bool vertical() const noexcept { return m_Vertical; }
    void SetVertical(bool value) { m_Vertical = value; }
    [[nodiscard]] MovementType movementType() const noexcept { return m_MovementType; }
    void SetMovementType(MovementType value) { m_MovementType = value; }
    [[nodiscard]] float elasticity() const noexcept { return m_Elasticity; }
    // Stored as given, without a range check, like the deceleration rate and the scroll
    // sensitivity below; keeping the value sensible is up to the caller.
    void SetElasticity(float value) { m_Elasticity = value; }
    [[nodiscard]] bool inertia() const noexcept { return m_Inertia; }
    void SetInertia(bool value) { m_Inertia = value; }
    [[nodiscard]] float decelerationRate() const noexcept { return m_DecelerationRate; }
    void SetDecelerationRate(float value) { m_DecelerationRate = value; }
    [[nodiscard]] float scrollSensitivity() const noexcept { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float value) { m_ScrollSensitivity = value; }
    [[nodiscard]] glm::vec2 velocity() const noexcept { return m_Velocity; }
    // Replaces the whole vector. To change one axis, read velocity() first and pass the other
    // component back unchanged.
    void SetVelocity(const glm::vec2& value) { m_Velocity = value; }
    // Returns the same event object as scrollValueChanged(), so listeners added by either route
    // sit in one list, and a handler added by both is registered there twice.
    [[nodiscard]] ScrollRectEvent& onValueChanged() noexcept { return m_OnValueChanged; }

    [[nodiscard]] ui::RectTransform* viewport() const { return m_Viewport.get(); }
    void SetViewport(ui::RectTransform* value);
    [[nodiscard]] ui::Scrollbar* horizontalScrollbar() const { return m_HorizontalScrollbar.get(); }
    void SetHorizontalScrollbar(ui::Scrollbar* bar);
    [[nodiscard]] ui::Scrollbar* verticalScrollbar() const { return m_VerticalScrollbar.get(); }
    void SetVerticalScrollbar(ui::Scrollbar* bar);
    [[nodiscard]] ScrollbarVisibility horizontalScrollbarVisibility() const noexcept { return m_HorizontalScrollbarVisibility; }
    void SetHorizontalScrollbarVisibility(ScrollbarVisibility value);
    [[nodiscard]] ScrollbarVisibility verticalScrollbarVisibility() const noexcept { return m_VerticalScrollbarVisibility; }
    void SetVerticalScrollbarVisibility(ScrollbarVisibility value);
    [[nodiscard]] float horizontalScrollbarSpacing() const noexcept { return m_HorizontalScrollbarSpacing; }
    void SetHorizontalScrollbarSpacing(float value);
    [[nodiscard]] float verticalScrollbarSpacing() const noexcept { return m_VerticalScrollbarSpacing; }
    void SetVerticalScrollbarSpacing(float value);

    // Not const, unlike the plain getters above, so reading the position may update internal
    // state. The const interface version has to cast because of this.
    [[nodiscard]] glm::vec2 normalizedPosition();
    void SetNormalizedPosition(const glm::vec2& value);
    [[nodiscard]] float horizontalNormalizedPosition();
    [[nodiscard]] float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // Axis 0 horizontal, 1 vertical; any other throws std::out_of_range. The value is not clamped.
    void ForceSetLayoutScrollValue(float value, int axis) { SetNormalizedPosition(value, axis); }

    [[nodiscard]] bool hScrollingNeeded() const;
    [[nodiscard]] bool vScrollingNeeded() const;
    // A reference to the live member, not a snapshot: its contents change when the box is next
    // measured. Copy it when comparing values from before and after an update.
    [[nodiscard]] const Box& viewBounds() const noexcept { return m_ViewBounds; }
    [[nodiscard]] const Box& contentBounds() const noexcept { return m_ContentBounds; }
    [[nodiscard]] bool dragging() const noexcept { return m_Dragging; }
    [[nodiscard]] const ui::DrivenRectTransformTracker& tracker() const noexcept { return m_Tracker; }
    // The pull past an edge: approaches viewSize asymptotically.
    [[nodiscard]] static float RubberDelta(float overStretching, float viewSize);
    // The correction that brings the content, moved by delta, back to the view's edges.
    [[nodiscard]] glm::vec2 CalculateOffset(const glm::vec2& delta) const;

    [[nodiscard]] bool IsActive() const override;
    void SetDirty();
    void SetDirtyCaching();

    // Clears the velocity only. The content stays where it is and the dragging flag is left alone,
    // so a drag in progress is not ended by this call.
    virtual void StopMovement() { m_Velocity = {0.0f, 0.0f}; }
    void OnScroll(ui::PointerEventData& data) override;
    void OnInitializePotentialDrag(ui::PointerEventData& eventData) override;
    void OnBeginDrag(ui::PointerEventData& eventData) override;
    void OnEndDrag(ui::PointerEventData& eventData) override;
    void OnDrag(ui::PointerEventData& eventData) override;
    virtual void SetContentAnchoredPosition(glm::vec2 position);
    // The horizontal, vertical, forced and interface setters for one axis all end here;
    // SetVerticalNormalizedPosition(0.25f), for example, arrives as (0.25f, 1). An override
    // therefore changes all of them at once. A derived class that overrides just this overload
    // hides the glm::vec2 one by name unless it adds a using declaration.
    virtual void SetNormalizedPosition(float value, int axis);

    // Canvas element.
    void Rebuild(ui::CanvasUpdate executing) override;
    [[nodiscard]] engine::Transform* elementTransform() const override { return transform(); }
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    [[nodiscard]] bool IsDestroyed() const override { return false; }

    // Layout element: no opinion, so layout groups ignore it.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    // Negative stands for "no value"; returning 0 instead would be a real request for zero size.
    float minWidth() const override { return -1.0f; }
    float preferredWidth() const override { return -1.0f; }
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return -1.0f; }
    float preferredHeight() const override { return -1.0f; }
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return -1; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // What the recycling scroller uses.
    ui::UiEvent<glm::vec2>& scrollValueChanged() override { return m_OnValueChanged; }
    // The same reference that content() reads, so a SetContent call is visible to interface users
    // at once.
    ui::RectTransform* scrollContent() const override { return m_Content.get(); }
    // The cast is needed because viewRect() is not const while the interface method is. A call
    // through a const reference can therefore still write to this object.
    ui::RectTransform* scrollViewRect() const override { return const_cast<ScrollRectFixed*>(this)->viewRect(); }
    glm::vec2 scrollVelocity() const override { return m_Velocity; }
    void SetScrollVelocity(const glm::vec2& value) override { m_Velocity = value; }
    glm::vec2 scrollNormalizedPosition() const override { return const_cast<ScrollRectFixed*>(this)->normalizedPosition(); }
    void SetScrollNormalizedPosition(float value, int axis) override { SetNormalizedPosition(value, axis); }
    // Two independent calls, horizontal first. Both bars are always passed on, so a caller wanting
    // to change one must pass the current other one as well.
    void SetScrollbars(ui::Scrollbar* h, ui::Scrollbar* v) override {
        SetHorizontalScrollbar(h);
        SetVerticalScrollbar(v);
    }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Passes the change to SetDirty instead of measuring here, so this callback itself reads
    // neither of the cached boxes.
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    static void Reflect(engine::TypeBuilder<ScrollRectFixed>& b);

private:
    ui::RectTransform* viewRect();
    ui::RectTransform* ownRect();
    void UpdateBounds();
    [[nodiscard]] Box GetBounds();
    void UpdateScrollbars(const glm::vec2& offset);
    void UpdatePrevData();
    void UpdateScrollbarVisibility();
    void UpdateScrollbarLayout();
    void UpdateCachedData();
    void EnsureLayoutHasRebuilt();
    void RecomputeBoxes();
    [[nodiscard]] float NormalizedPosition(int axis);
    void ListenToBar(ui::Scrollbar* bar, int axis);
    void StopListeningToBar(int axis);

    engine::Ref<ui::RectTransform> m_Content;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    engine::Ref<ui::RectTransform> m_Viewport;
    engine::Ref<ui::Scrollbar> m_HorizontalScrollbar;
    engine::Ref<ui::Scrollbar> m_VerticalScrollbar;
    // Both bars start as Permanent, so hiding a bar is something a caller or the stored settings
    // must ask for.
    ScrollbarVisibility m_HorizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility m_VerticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    float m_HorizontalScrollbarSpacing = 0.0f;
    float m_VerticalScrollbarSpacing = 0.0f;
    ScrollRectEvent m_OnValueChanged;

    glm::vec2 m_PointerStartLocalCursor{0.0f};
    glm::vec2 m_ContentStartPosition{0.0f};
    engine::Ref<ui::RectTransform> m_ViewRect;
    // Both boxes start with zero size at the origin, and that is what contentBounds() and
    // viewBounds() return until the first measurement. Code that divides by a size, or by the
    // difference of the two, must cope with zero.
    Box m_ContentBounds;
    Box m_ViewBounds;
    glm::vec2 m_Velocity{0.0f};
    // Independent of the velocity: neither the velocity setters nor StopMovement touches it.
    bool m_Dragging = false;
    bool m_Scrolling = false;
    glm::vec2 m_PrevPosition{0.0f};
    // Zero-sized at first, like the current boxes, so before any measurement the previous and
    // current boxes compare as equal.
    Box m_PrevContentBounds;
    Box m_PrevViewBounds;
    bool m_HasRebuiltLayout = false;
    bool m_HSliderExpand = false;
    bool m_VSliderExpand = false;
    float m_HSliderHeight = 0.0f;
    float m_VSliderWidth = 0.0f;
    engine::Ref<ui::RectTransform> m_Rect;
    engine::Ref<ui::RectTransform> m_HorizontalScrollbarRect;
    engine::Ref<ui::RectTransform> m_VerticalScrollbarRect;
    ui::DrivenRectTransformTracker m_Tracker;
    std::array<glm::vec3, 4> m_Corners{};
    // Two slots for the two axis numbers, 0 horizontal and 1 vertical. A plain array has no bounds
    // check, so an axis must be valid before it is used as an index here.
    engine::Subscription barSubscriptions_[2];
};

}  // namespace Project
