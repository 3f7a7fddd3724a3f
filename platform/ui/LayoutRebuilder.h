#pragma once

namespace ui {

class RectTransform;

// Layout rebuilds of rectangle subtrees. A rebuild computes the layout inputs of every
// element below the rectangle (children first, horizontal), runs the controllers' horizontal
// pass (parents first), then the same vertically.
class LayoutRebuilder {
public:
    // Queues a rebuild at the next canvas update, from the topmost layout group above the
    // rectangle that still lays it out (the rectangle itself when there is none).
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds the rectangle's subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace ui
