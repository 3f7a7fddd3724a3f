#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/Listeners.h"
#include "platform/animation/Skeleton.h"
#include "platform/animation/SkeletonData.h"
#include "platform/animation/TrackEntry.h"
#include "platform/animation/detail/TrackSlots.h"

namespace anim {

// Plays skeletal animations on numbered tracks and reports their progress.
//
// Events, in the order they happen:
// - Start: at the first Update after an entry became current (after its delay, if any).
// - Event: once each time the track time crosses an event's time (t > previous and
//   t <= now; an event at 0 fires on the entry's first Update), every loop, in time order,
//   however large the step.
// - Complete: each time a loop ends (looping) or once when the end is reached (not looping).
// - End: when an entry stops being current: replaced (SetAnimation, a queued entry taking
//   over), cleared (ClearTrack/ClearTracks) or its data replaced. A non-looping entry that has
//   completed stays current, holding its last pose, until then.
// A listener may change the state: when its track's current entry is no longer the one that
// was advancing, that track's walk stops for this Update (a new entry starts on the next one).
class AnimationState {
public:
    AnimationState() = default;
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    [[nodiscard]] const std::shared_ptr<const SkeletonData>& data() const noexcept { return data_; }
    // Ends every entry (End fires) and uses `data` from now on; listeners stay.
    void SetData(std::shared_ptr<const SkeletonData> data);

    // Plays `animationName` on `trackIndex` at once, replacing what the track plays. Throws
    // std::invalid_argument("Animation not found: <name>") for a name the data lacks, and for a
    // track index outside [0, kMaxTracks).
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    // Queues `animationName` after the track's last entry. It takes over when that entry's track
    // time reaches `delay`; a delay <= 0 counts from the end of that entry's duration (the end
    // of its current loop when looping), plus `delay`. On an empty track it becomes current at
    // once and waits `delay` seconds before it starts.
    std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, std::string_view animationName, bool loop, float delay);
    // The entry playing on a track; null when none.
    [[nodiscard]] std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
    void ClearTrack(int trackIndex);
    void ClearTracks();
    [[nodiscard]] int trackCount() const noexcept { return static_cast<int>(tracks_.size()); }

    // Factor on every Update's delta. A negative or NaN step advances nothing.
    [[nodiscard]] float timeScale() const noexcept { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    // Advances every track by `delta` seconds x timeScale and fires the listeners.
    void Update(float delta);
    // Poses the skeleton with the current entries (here: leaves the setup pose when any plays).
    void Apply(Skeleton& skeleton) const;

    Listeners<TrackEntry&> Start;
    Listeners<TrackEntry&> Complete;
    Listeners<TrackEntry&> End;
    Listeners<TrackEntry&, const SkeletonEvent&> Event;

    static constexpr int kMaxTracks = 64;

private:
    const SkeletalAnimation& Find(std::string_view animationName) const;
    static void CheckTrack(int trackIndex);
    void EndEntry(TrackEntry& entry);
    void UpdateTrack(int trackIndex, double delta);
    // Advances the current entry of a track by `delta`; false when a listener changed the track.
    bool Advance(int trackIndex, TrackEntry& entry, double delta, double& overshoot);
    [[nodiscard]] bool IsCurrent(int trackIndex, const TrackEntry* entry) const;

    std::shared_ptr<const SkeletonData> data_;
    detail::TrackSlots tracks_;
    float timeScale_ = 1.0f;
};

}  // namespace anim
