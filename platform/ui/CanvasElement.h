#pragma once

namespace engine {
class Transform;
}

namespace ui {

// The stages of a canvas update, in the order they run.
enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4, MaxUpdateValue = 5 };

// Something the canvas update registry rebuilds. An element that is an engine object is
// dropped from the queues once destroyed; any other must unregister itself before it dies.
class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    // The element's transform (layout elements are rebuilt parents first).
    [[nodiscard]] virtual engine::Transform* elementTransform() const = 0;
    virtual void LayoutComplete() = 0;
    virtual void GraphicUpdateComplete() = 0;
    [[nodiscard]] virtual bool IsDestroyed() const = 0;
};

}  // namespace ui
