#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/animation/Listeners.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/effects/ExposedReference.h"
#include "platform/effects/Playable.h"
#include "platform/effects/PlayableAsset.h"
#include "platform/effects/PlayableGraph.h"

namespace fx {

class TimelineAsset;

// What a director does when its time reaches the asset's end: hold the end and keep playing,
// loop to the start, or stop.
enum class DirectorWrapMode : int32_t { Hold = 0, Loop = 1, None = 2 };

// Plays a timeline (or another playable asset) on a scene object ("fx.PlayableDirector").
// Playing builds the asset's graph when there is none: a root, one mixer per track (made by
// the track) and one playable per clip (made by the clip's asset), which then plays while the
// director's time lies inside its clip [start, end). Every frame a playing director advances
// its time by frame time x the root's speed and evaluates: a clip's behaviour hears
// OnBehaviourPlay when the time enters its clip, OnBehaviourPause when the time leaves it (or
// the director pauses or stops), and PrepareFrame at every evaluation while it plays. A hook
// may set the time and evaluate again; the evaluation that called it then ends. Stopping
// pauses the clips, destroys the graph, rewinds to initialTime and tells the stopped
// listeners, whatever stopped it: Stop, reaching the end in wrap mode None, or disabling.
// The first play of a built graph starts it (OnGraphStart); stopping or rebuilding stops it.
// The director is the resolver of its clips' exposed references: a table of scene objects
// by name.
// Fields: playableAsset, playOnAwake (default true: play when enabled), extrapolationMode
// (Hold 0, Loop 1, None 2; default Hold), initialTime, exposedReferences (name, value).
class PlayableDirector : public engine::Behaviour {
public:
    using Stopped = std::function<void(PlayableDirector&)>;

    ~PlayableDirector() override;

    [[nodiscard]] const std::shared_ptr<PlayableAsset>& playableAsset() const noexcept { return asset_; }
    // The asset as a timeline; null for another kind of asset.
    [[nodiscard]] TimelineAsset* timeline() const;
    // Destroys the graph of the old asset (without a stop).
    void SetPlayableAsset(std::shared_ptr<PlayableAsset> asset);
    [[nodiscard]] bool playOnAwake() const noexcept { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    [[nodiscard]] DirectorWrapMode extrapolationMode() const noexcept { return wrapMode_; }
    void SetExtrapolationMode(DirectorWrapMode mode) { wrapMode_ = mode; }
    [[nodiscard]] double initialTime() const noexcept { return initialTime_; }

    // Seconds on the asset's time line. Setting it does not evaluate.
    [[nodiscard]] double time() const noexcept { return time_; }
    void SetTime(double seconds);
    [[nodiscard]] double duration() const;
    [[nodiscard]] PlayState state() const noexcept { return state_; }
    [[nodiscard]] bool isPlaying() const noexcept { return state_ == PlayState::Playing; }

    // The graph; null before it is built and after a stop.
    [[nodiscard]] PlayableGraph* playableGraph() const noexcept { return graph_.get(); }
    void RebuildGraph();

    // Builds the graph when needed, plays and evaluates the current time.
    void Play();
    // Pauses the playing clips; the time stays.
    void Pause();
    void Resume() { Play(); }
    void Stop();
    // Evaluates the current time once (building the graph when needed), playing or not.
    void Evaluate();
    // The per-frame step: advances a playing director by `seconds` of frame time.
    void Advance(double seconds);

    // The reference table. GetReferenceValue sets `valid` when the name has an entry (whose
    // object may since have been destroyed: null).
    void SetReferenceValue(const std::string& name, engine::Object* value);
    [[nodiscard]] engine::Object* GetReferenceValue(const std::string& name, bool& valid) const;
    void ClearReferenceValue(const std::string& name);

    int AddStopped(Stopped listener) { return stopped_.AddListener(std::move(listener)); }
    bool RemoveStopped(int token) { return stopped_.RemoveListener(token); }
    [[nodiscard]] std::size_t stoppedListenerCount() const { return stopped_.listenerCount(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<PlayableDirector>& b);

private:
    // A clip's playable and where it plays.
    struct ClipSlot {
        double start;
        double end;
        Playable* playable;
        bool active = false;
    };

    void EvaluateAt(double deltaTime);
    // Pauses every playing clip (a hook that evaluates the director again ends the pass).
    void PauseClips();
    void DestroyGraph();

    std::shared_ptr<PlayableAsset> asset_;
    bool playOnAwake_ = true;
    DirectorWrapMode wrapMode_ = DirectorWrapMode::Hold;
    double initialTime_ = 0.0;
    std::vector<ExposedReferenceEntry> references_;

    double time_ = 0.0;
    PlayState state_ = PlayState::Paused;
    std::unique_ptr<PlayableGraph> graph_;
    std::vector<ClipSlot> slots_;
    std::uint64_t evaluation_ = 0;  // bumped by every evaluation, pause and graph change
    anim::Listeners<PlayableDirector&> stopped_;
};

}  // namespace fx
