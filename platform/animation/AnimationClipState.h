#pragma once

#include <memory>
#include <string>

#include "platform/animation/AnimationClip.h"

namespace anim {

class Animation;

// The playback state of one clip in a legacy Animation component.
class AnimationClipState {
public:
    AnimationClipState(std::string name, std::shared_ptr<AnimationClip> clip) : name_(std::move(name)), clip_(std::move(clip)) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] const std::shared_ptr<AnimationClip>& clip() const noexcept { return clip_; }
    // The clip's length in seconds (independent of speed).
    [[nodiscard]] float length() const noexcept { return clip_ ? clip_->length : 0.0f; }
    [[nodiscard]] float speed() const noexcept { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    [[nodiscard]] double time() const noexcept { return time_; }
    void SetTime(double time) { time_ = time; advanced_ = false; }
    // time / length (0 for an empty clip).
    [[nodiscard]] double normalizedTime() const noexcept { return length() > 0.0f ? time_ / length() : 0.0; }
    [[nodiscard]] WrapMode wrapMode() const noexcept { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    // The mode in effect: the state's, else the clip's, else Once.
    [[nodiscard]] WrapMode effectiveWrapMode() const noexcept;
    [[nodiscard]] bool playing() const noexcept { return playing_; }

private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    float speed_ = 1.0f;
    double time_ = 0.0;
    WrapMode wrapMode_ = WrapMode::Default;
    bool playing_ = false;
    bool advanced_ = false;
};

}  // namespace anim
