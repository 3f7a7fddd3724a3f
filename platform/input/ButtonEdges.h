#pragma once

#include <cstdint>

namespace input {

// One button's held state and the frames of its last press and release. An edge fed between
// frames (or during one) shows in the next frame the loop runs, for that frame only.
class ButtonEdges {
public:
    void Press();
    void Release();
    [[nodiscard]] bool held() const noexcept { return held_; }
    [[nodiscard]] bool pressedThisFrame() const;
    [[nodiscard]] bool releasedThisFrame() const;

private:
    bool held_ = false;
    int64_t pressFrame_ = -1;
    int64_t releaseFrame_ = -1;
};

}  // namespace input
