#pragma once

#include "platform/ui/CanvasElement.h"

namespace ui {

// The queues of elements waiting for a layout or a graphic rebuild. PerformUpdate runs the
// layout queue (parents first) through Prelayout, Layout and PostLayout, then LayoutComplete,
// then the graphic queue through PreRender and LatePreRender, then GraphicUpdateComplete, and
// empties both. It runs by itself at the end of a frame in which something registered, and at
// once through Canvas::ForceUpdateCanvases. An element is queued once; registering while the
// queue it joins is being rebuilt is refused. Main thread only.
class CanvasUpdateRegistry {
public:
    static bool RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static bool RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    [[nodiscard]] static bool IsRebuildingLayout();
    [[nodiscard]] static bool IsRebuildingGraphics();
    [[nodiscard]] static bool IsQueuedForLayout(const ICanvasElement* element);
    [[nodiscard]] static bool IsQueuedForGraphics(const ICanvasElement* element);
    static void PerformUpdate();
    // Empties the queues (tests).
    static void Reset();
};

}  // namespace ui
