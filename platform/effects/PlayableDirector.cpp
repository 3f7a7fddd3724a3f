/*
 * Turns the director's time into hook calls on clip behaviours. RebuildGraph creates the playables
 * and records each clip's range in slots_; EvaluateAt compares time_ with those ranges and calls
 * the hooks. Hooks may call back into the director, so every pass takes a number from evaluation_
 * and gives up once that number has changed. The slots point into the graph, so both must be
 * dropped together, after the active clips have been paused.
 */
#include "platform/effects/PlayableDirector.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/effects/TimelineAsset.h"
#include "platform/effects/detail/CheckedField.h"

namespace fx {

PlayableDirector::~PlayableDirector() = default;

TimelineAsset* PlayableDirector::timeline() const { return dynamic_cast<TimelineAsset*>(asset_.get()); }

// The old clips hear their pause while their graph still exists. state_ and time_ are kept, so a
// playing director builds the new asset's graph on its next Advance.
void PlayableDirector::SetPlayableAsset(std::shared_ptr<PlayableAsset> asset) {
    if (asset == asset_) return;
    PauseClips();
    DestroyGraph();
    asset_ = std::move(asset);
}

// Negative, infinite and NaN values become 0. There is no upper limit here; a time past the end is
// dealt with by the next Advance.
void PlayableDirector::SetTime(double seconds) { time_ = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0; }

double PlayableDirector::duration() const { return asset_ ? asset_->duration() : 0.0; }

void PlayableDirector::SetReferenceValue(const std::string& name, engine::Object* value) {
    for (auto& e : references_)
        if (e.name == name) {
            e.value = engine::Ref<engine::Object>(value);
            return;
        }
    references_.push_back({name, engine::Ref<engine::Object>(value)});
}

engine::Object* PlayableDirector::GetReferenceValue(const std::string& name, bool& valid) const {
    for (const auto& e : references_)
        if (e.name == name) {
            valid = true;
            return e.value.get();
        }
    valid = false;
    return nullptr;
}

void PlayableDirector::ClearReferenceValue(const std::string& name) {
    std::erase_if(references_, [&](const ExposedReferenceEntry& e) { return e.name == name; });
}

void PlayableDirector::DestroyGraph() {
    // Ends any pass still running further up the call stack, which would otherwise go on indexing
    // the emptied slots_.
    ++evaluation_;
    if (graph_) graph_->Stop();
    slots_.clear();
    graph_.reset();
}

// Without a timeline, slots_ stays empty and the graph is just a root. With one, clips are
// connected in track order, so input i of a mixer is clip i of its track. Muted tracks get no
// mixer, so root inputs need not match track numbers.
void PlayableDirector::RebuildGraph() {
    PauseClips();
    DestroyGraph();
    graph_ = std::make_unique<PlayableGraph>(this);
    if (!asset_) {
        graph_->AddRootPlayable(graph_->CreatePlayable());
        return;
    }
    const TimelineAsset* sequence = timeline();
    if (!sequence) {
        graph_->AddRootPlayable(asset_->CreatePlayable(*graph_, gameObject()));
        return;
    }
    Playable* root = graph_->CreatePlayable();
    graph_->AddRootPlayable(root);
    for (TrackAsset* track : sequence->GetOutputTracks()) {
        if (track->muted) continue;
        Playable* mixer = track->CreateTrackMixer(*graph_, gameObject(), static_cast<int>(track->clips.size()));
        PlayableGraph::Connect(mixer, root);
        for (const TimelineClip& clip : track->clips) {
            Playable* playable = clip.asset ? clip.asset->CreatePlayable(*graph_, gameObject()) : graph_->CreatePlayable();
            PlayableGraph::Connect(playable, mixer);
            // The range is copied, so moving a clip later has no effect until the graph is
            // rebuilt.
            slots_.push_back({clip.start, clip.end(), playable});
        }
    }
}

void PlayableDirector::EvaluateAt(double deltaTime) {
    const std::uint64_t mine = ++evaluation_;
    Playable* root = graph_ ? graph_->GetRootPlayable(0) : nullptr;
    const FrameData frame{deltaTime, root ? root->GetSpeed() : 1.0};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // The end is exclusive: at time 3 a clip over [1, 3) is left and one starting at 3 is
        // entered. time_ is read afresh for each slot, so a hook that only calls SetTime does not
        // end the pass but does move the later tests.
        const bool inside = slots_[i].start <= time_ && time_ < slots_[i].end;
        Playable* playable = slots_[i].playable;
        PlayableBehaviour* behaviour = playable->GetBehaviour();
        if (inside != slots_[i].active) {
            // Recorded before the hook runs, so an evaluation started inside the hook does not
            // report the same change again.
            slots_[i].active = inside;
            playable->state_ = inside ? PlayState::Playing : PlayState::Paused;
            if (behaviour) {
                if (inside) behaviour->OnBehaviourPlay(*playable, frame);
                else behaviour->OnBehaviourPause(*playable, frame);
            }
            if (evaluation_ != mine) return;  // the hook moved the director
        }
        // At director time 2.5 a clip starting at 2 gets local time 0.5. This follows
        // OnBehaviourPlay, so that hook still sees the playable's earlier time.
        if (inside) playable->SetTime(time_ - slots_[i].start);
        if (inside && behaviour) {
            behaviour->PrepareFrame(*playable, frame);
            if (evaluation_ != mine) return;
            behaviour->ProcessFrame(*playable, frame, nullptr);
            if (evaluation_ != mine) return;
        }
    }
}

void PlayableDirector::PauseClips() {
    const std::uint64_t mine = ++evaluation_;
    const FrameData frame{};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].active) continue;
        slots_[i].active = false;
        Playable* playable = slots_[i].playable;
        playable->state_ = PlayState::Paused;
        if (PlayableBehaviour* behaviour = playable->GetBehaviour()) behaviour->OnBehaviourPause(*playable, frame);
        if (evaluation_ != mine) return;
    }
}

void PlayableDirector::Play() {
    if (!graph_) RebuildGraph();
    state_ = PlayState::Playing;
    // Taken after RebuildGraph, which changes the counter itself. state_ is already Playing by
    // then, so a Pause called from OnGraphStart takes effect and is noticed below.
    const std::uint64_t mine = ++evaluation_;
    graph_->Start();
    if (evaluation_ != mine || !graph_ || state_ != PlayState::Playing) return;  // a hook moved the director
    EvaluateAt(0.0);
}

void PlayableDirector::Pause() {
    if (state_ != PlayState::Playing) return;
    state_ = PlayState::Paused;
    PauseClips();
}

void PlayableDirector::Stop() {
    // Read before anything is torn down. A paused director that still has a graph counts as
    // running; an idle one is rewound without telling the listeners.
    const bool running = state_ == PlayState::Playing || graph_;
    state_ = PlayState::Paused;
    PauseClips();
    DestroyGraph();
    time_ = initialTime_;
    // Comes last so that listeners see the rewound director and may play it again.
    if (running) stopped_.Invoke(*this);
}

// Does not start the graph, so OnGraphStart waits for a later Play.
void PlayableDirector::Evaluate() {
    if (!graph_) RebuildGraph();
    EvaluateAt(0.0);
}

void PlayableDirector::Advance(double seconds) {
    if (state_ != PlayState::Playing) return;
    // Reached when the asset was replaced during play.
    if (!graph_) {
        RebuildGraph();
        graph_->Start();
        if (!graph_ || state_ != PlayState::Playing) return;
    }
    const Playable* root = graph_->GetRootPlayable(0);
    const double step = seconds * (root ? root->GetSpeed() : 1.0);
    if (std::isfinite(step) && step > 0.0) time_ += step;
    const double end = duration();
    const bool atEnd = time_ >= end;
    if (atEnd) {
        switch (wrapMode_) {
            // With an end of 5, a step of 0.5 from 4.75 gives 5.25 and wraps to 0.25. The other
            // modes set the time to the end itself, which lies outside a clip ending there, so
            // that clip is paused.
            case DirectorWrapMode::Loop: time_ = end > 0.0 ? std::fmod(time_, end) : 0.0; break;
            case DirectorWrapMode::Hold:
            case DirectorWrapMode::None: time_ = end; break;
        }
    }
    EvaluateAt(step);
    // A hook may have jumped back (a loop clip) or stopped the director already.
    if (atEnd && wrapMode_ == DirectorWrapMode::None && state_ == PlayState::Playing && time_ >= end) Stop();
}

void PlayableDirector::OnEnable() {
    if (playOnAwake_) Play();
}

void PlayableDirector::OnDisable() {
    // An idle director is left alone, since Stop would rewind its time.
    if (state_ == PlayState::Playing || graph_) Stop();
}

void PlayableDirector::Update() { Advance(engine::Time::deltaTime()); }

void PlayableDirector::Reflect(engine::TypeBuilder<PlayableDirector>& b) {
    b.Name("fx.PlayableDirector");
    b.Field("playableAsset", &PlayableDirector::asset_);
    b.Field("playOnAwake", &PlayableDirector::playOnAwake_);
    b.Field("extrapolationMode", &PlayableDirector::wrapMode_);
    b.Field("exposedReferences", &PlayableDirector::references_);
    detail::CheckedField(b, "initialTime", &PlayableDirector::initialTime_, &detail::NotNegative<double>,
                         "0 or more seconds");
}

}  // namespace fx
