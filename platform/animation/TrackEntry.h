#pragma once

#include <memory>
#include <string>

#include "platform/animation/Listeners.h"
#include "platform/animation/SkeletonData.h"

namespace anim {

class AnimationState;

// One animation played on a track of an AnimationState. Its listeners run before the state's.
class TrackEntry : public std::enable_shared_from_this<TrackEntry> {
public:
    // `animation` belongs to `data`, which the entry keeps alive.
    TrackEntry(std::shared_ptr<const SkeletonData> data, const SkeletalAnimation& animation, int trackIndex, bool loop);

    [[nodiscard]] const SkeletalAnimation& animation() const noexcept { return *animation_; }
    [[nodiscard]] const std::string& animationName() const noexcept { return animation_->name; }
    [[nodiscard]] float duration() const noexcept { return animation_->duration; }
    [[nodiscard]] int trackIndex() const noexcept { return trackIndex_; }

    [[nodiscard]] bool loop() const noexcept { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Speed factor of this entry, on top of the state's time scale.
    [[nodiscard]] float timeScale() const noexcept { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // Seconds played (growing past the duration; the animation time wraps when looping).
    [[nodiscard]] double trackTime() const noexcept { return trackTime_; }
    // The time within the animation: trackTime wrapped for a loop, held at the end otherwise.
    [[nodiscard]] double animationTime() const;
    // Seconds left before this entry starts (AddAnimation on an empty track).
    [[nodiscard]] float delay() const noexcept { return delay_; }
    [[nodiscard]] bool started() const noexcept { return started_; }
    // Whether at least one complete has fired.
    [[nodiscard]] bool isComplete() const noexcept { return completeCount_ > 0; }
    [[nodiscard]] int completeCount() const noexcept { return completeCount_; }

private:
    friend class AnimationState;
    // What an Update reads comes first, next to the shared owner's count.
    const SkeletalAnimation* animation_;
    double trackTime_ = 0.0;
    // For a queued entry: the previous entry's track time at which this one takes over.
    double startAt_ = 0.0;
    std::shared_ptr<TrackEntry> next_;
    float timeScale_ = 1.0f;
    float delay_ = 0.0f;
    int trackIndex_;
    int completeCount_ = 0;
    bool loop_;
    bool started_ = false;
    bool advanced_ = false;
    std::shared_ptr<const SkeletonData> data_;

public:
    Listeners<TrackEntry&> Start;
    Listeners<TrackEntry&> Complete;
    Listeners<TrackEntry&> End;
    Listeners<TrackEntry&, const SkeletonEvent&> Event;
};

}  // namespace anim
