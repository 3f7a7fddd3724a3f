#pragma once

#include <memory>
#include <vector>

#include "platform/effects/PlayableBehaviour.h"

namespace fx {

class PlayableGraph;

enum class PlayState { Paused, Playing };

// A node of a director's playable graph: a clip's, a track's mixer or the timeline's root,
// with its behaviour (if any), its speed and its inputs. Made and owned by its graph.
class Playable {
public:
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    [[nodiscard]] PlayableGraph& GetGraph() const noexcept { return *graph_; }
    [[nodiscard]] PlayableBehaviour* GetBehaviour() const noexcept { return behaviour_.get(); }
    template <class T>
    [[nodiscard]] T* GetBehaviour() const {
        return dynamic_cast<T*>(behaviour_.get());
    }
    [[nodiscard]] double GetSpeed() const noexcept { return speed_; }
    // Local time: for a clip's playable, the director's time minus the clip's start.
    [[nodiscard]] double GetTime() const noexcept { return time_; }
    void SetTime(double seconds) { time_ = seconds; }
    void SetSpeed(double speed) { speed_ = speed; }
    [[nodiscard]] PlayState GetPlayState() const noexcept { return state_; }
    [[nodiscard]] int GetInputCount() const noexcept { return static_cast<int>(inputs_.size()); }
    // Null outside [0, GetInputCount).
    [[nodiscard]] Playable* GetInput(int index) const;

private:
    friend class PlayableGraph;
    friend class PlayableDirector;
    Playable(PlayableGraph& graph, std::shared_ptr<PlayableBehaviour> behaviour)
        : graph_(&graph), behaviour_(std::move(behaviour)) {}

    PlayableGraph* graph_;
    std::shared_ptr<PlayableBehaviour> behaviour_;
    double speed_ = 1.0;
    double time_ = 0.0;
    PlayState state_ = PlayState::Paused;
    std::vector<Playable*> inputs_;
};

}  // namespace fx
