#include "platform/animation/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/animation/detail/TimelineWalk.h"

namespace anim {

TrackEntry::TrackEntry(std::shared_ptr<const SkeletonData> data, const SkeletalAnimation& animation, int trackIndex, bool loop)
    : animation_(&animation), trackIndex_(trackIndex), loop_(loop), data_(std::move(data)) {}

double TrackEntry::animationTime() const {
    const double d = animation_->duration;
    if (d <= 0.0) return 0.0;
    return loop_ ? std::fmod(trackTime_, d) : std::min(trackTime_, d);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

void AnimationState::SetData(std::shared_ptr<const SkeletonData> data) {
    ClearTracks();
    data_ = std::move(data);
}

const SkeletalAnimation& AnimationState::Find(std::string_view animationName) const {
    const SkeletalAnimation* a = data_ ? data_->FindAnimation(animationName) : nullptr;
    if (!a) throw std::invalid_argument("Animation not found: " + std::string(animationName));
    return *a;
}

void AnimationState::CheckTrack(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= kMaxTracks)
        throw std::invalid_argument("trackIndex must be in 0.." + std::to_string(kMaxTracks - 1) + ": " + std::to_string(trackIndex));
}

bool AnimationState::IsCurrent(int trackIndex, const TrackEntry* entry) const {
    return trackIndex < static_cast<int>(tracks_.size()) && tracks_[static_cast<std::size_t>(trackIndex)].get() == entry;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
    CheckTrack(trackIndex);
    const SkeletalAnimation& animation = Find(animationName);
    const auto slot = static_cast<std::size_t>(trackIndex);
    tracks_.Grow(slot + 1);
    auto entry = std::make_shared<TrackEntry>(data_, animation, trackIndex, loop);
    std::shared_ptr<TrackEntry> old = std::move(tracks_[slot]);
    tracks_[slot] = entry;
    if (old) {
        old->next_.reset();
        EndEntry(*old);
    }
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, std::string_view animationName, bool loop, float delay) {
    CheckTrack(trackIndex);
    const SkeletalAnimation& animation = Find(animationName);
    const auto slot = static_cast<std::size_t>(trackIndex);
    tracks_.Grow(slot + 1);
    auto entry = std::make_shared<TrackEntry>(data_, animation, trackIndex, loop);
    const double wait = std::isfinite(delay) ? delay : 0.0;
    if (!tracks_[slot]) {
        entry->delay_ = static_cast<float>(std::max(wait, 0.0));
        tracks_[slot] = entry;
        return entry;
    }
    TrackEntry* last = tracks_[slot].get();
    while (last->next_) last = last->next_.get();
    const double d = last->duration();
    double startAt;
    if (wait > 0.0) startAt = wait;
    else if (d <= 0.0) startAt = last->trackTime_ + wait;
    else if (last->loop_) startAt = d * (1.0 + std::floor(last->trackTime_ / d)) + wait;
    else startAt = std::max(d, last->trackTime_) + wait;
    entry->startAt_ = std::max(startAt, 0.0);
    last->next_ = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[static_cast<std::size_t>(trackIndex)];
}

void AnimationState::ClearTrack(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return;
    std::shared_ptr<TrackEntry> old = std::move(tracks_[static_cast<std::size_t>(trackIndex)]);
    if (!old) return;
    old->next_.reset();
    EndEntry(*old);
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
}

void AnimationState::EndEntry(TrackEntry& entry) {
    auto keep = entry.shared_from_this();
    entry.End.Invoke(entry);
    End.Invoke(entry);
}

void AnimationState::Update(float delta) {
    double d = static_cast<double>(delta) * timeScale_;
    if (!(d > 0.0) || !std::isfinite(d)) d = 0.0;
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) UpdateTrack(i, d);
}

void AnimationState::UpdateTrack(int trackIndex, double delta) {
    const auto slot = static_cast<std::size_t>(trackIndex);
    while (true) {
        // The track owns its entry; a listener call holds its own reference to it.
        TrackEntry* entry = tracks_[slot].get();
        if (!entry) return;
        if (entry->delay_ > 0.0f) {
            const double used = std::min<double>(delta, entry->delay_);
            entry->delay_ = static_cast<float>(entry->delay_ - used);
            delta -= used;
            if (entry->delay_ > 0.0f) return;
        }
        if (!entry->started_) {
            const std::shared_ptr<TrackEntry> keep = tracks_[slot];
            entry->started_ = true;
            entry->Start.Invoke(*entry);
            if (!IsCurrent(trackIndex, entry)) return;
            Start.Invoke(*entry);
            if (!IsCurrent(trackIndex, entry)) return;
        }
        const double scale = entry->timeScale_ > 0.0f ? entry->timeScale_ : 0.0;
        double overshoot = -1.0;
        if (!Advance(trackIndex, *entry, delta * scale, overshoot) || overshoot < 0.0) return;

        const std::shared_ptr<TrackEntry> ended = std::move(tracks_[slot]);
        std::shared_ptr<TrackEntry> next = std::move(entry->next_);
        tracks_[slot] = next;
        EndEntry(*entry);
        if (!next || !IsCurrent(trackIndex, next.get())) return;
        delta = scale > 0.0 ? overshoot / scale : 0.0;
    }
}

bool AnimationState::Advance(int trackIndex, TrackEntry& entry, double delta, double& overshoot) {
    const double previous = entry.trackTime_;
    double now = previous + delta;
    if (!std::isfinite(now)) now = previous;  // a step past the largest clock is refused
    if (entry.next_ && now >= entry.next_->startAt_) {
        const double cut = std::max(previous, entry.next_->startAt_);
        overshoot = now - cut;
        now = cut;
    }
    const bool fromStart = !entry.advanced_;
    entry.advanced_ = true;
    entry.trackTime_ = now;

    const SkeletalAnimation& animation = *entry.animation_;
    const TrackEntry* self = &entry;
    const auto slot = static_cast<std::size_t>(trackIndex);
    return detail::WalkTimeline(
        previous, now, animation.duration, entry.loop_, fromStart, animation.events.size(),
        [&](std::size_t k) { return static_cast<double>(animation.events[k].time); },
        [&](std::size_t k) {
            const std::shared_ptr<TrackEntry> keep = tracks_[slot];
            const SkeletonEvent event = animation.events[k];
            entry.Event.Invoke(entry, event);
            if (!IsCurrent(trackIndex, self)) return false;
            Event.Invoke(entry, event);
            return IsCurrent(trackIndex, self);
        },
        [&] {
            const std::shared_ptr<TrackEntry> keep = tracks_[slot];
            ++entry.completeCount_;
            entry.Complete.Invoke(entry);
            if (!IsCurrent(trackIndex, self)) return false;
            Complete.Invoke(entry);
            return IsCurrent(trackIndex, self);
        });
}

void AnimationState::Apply(Skeleton& skeleton) const {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const TrackEntry* entry = tracks_[i].get();
        if (entry && entry->started_) {
            skeleton.MarkPosed();
            return;
        }
    }
}

}  // namespace anim
