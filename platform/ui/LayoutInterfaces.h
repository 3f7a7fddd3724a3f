#pragma once

namespace ui {

// A component that answers the layout's size questions. Negative answers mean "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    [[nodiscard]] virtual float minWidth() const = 0;
    [[nodiscard]] virtual float preferredWidth() const = 0;
    [[nodiscard]] virtual float flexibleWidth() const = 0;
    [[nodiscard]] virtual float minHeight() const = 0;
    [[nodiscard]] virtual float preferredHeight() const = 0;
    [[nodiscard]] virtual float flexibleHeight() const = 0;
    // Among several elements on one object the highest priority answers.
    [[nodiscard]] virtual int layoutPriority() const = 0;
};

// A component that sets rectangles in the horizontal and then the vertical layout pass.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that lays out its children; a rebuild starts at the topmost group above a change.
class ILayoutGroup : public ILayoutController {};
// A controller that sets its own rectangle.
class ILayoutSelfController : public ILayoutController {};

}  // namespace ui
