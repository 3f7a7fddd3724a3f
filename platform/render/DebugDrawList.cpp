/*
 * Collects mesh draws in one static list that add, read and clear all reach through the same
 * accessor, which drops draws left from another frame.
 */
#include "platform/render/DebugDrawList.h"

#include "platform/core/Time.h"

namespace render {
namespace {

struct FrameDraws {
    int64_t frame = -1;
    std::vector<MeshDraw> draws;
};

// The list, emptied when a new frame first touches it.
FrameDraws& ThisFrame() {
    static FrameDraws frameDraws;
    const int64_t frame = engine::Time::frameCount();
    if (frameDraws.frame != frame) {
        frameDraws.draws.clear();
        frameDraws.frame = frame;
    }
    return frameDraws;
}

}  // namespace

void DebugDrawList::Add(MeshDraw draw) { ThisFrame().draws.push_back(std::move(draw)); }

// The reference is to the shared list itself, so later draws or a new frame change its contents.
const std::vector<MeshDraw>& DebugDrawList::Current() { return ThisFrame().draws; }

void DebugDrawList::Clear() { ThisFrame().draws.clear(); }

}  // namespace render
