#pragma once

#include <memory>
#include <vector>

#include "platform/effects/Playable.h"

namespace fx {

class PlayableDirector;

// The playables a director plays, built from its asset. Playables live as long as the
// graph; destroying the graph tells every behaviour (OnPlayableDestroy).
class PlayableGraph {
public:
    explicit PlayableGraph(PlayableDirector* resolver) : resolver_(resolver) {}
    ~PlayableGraph();
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    // The director the graph belongs to.
    [[nodiscard]] PlayableDirector* GetResolver() const noexcept { return resolver_; }
    // A new playable running `behaviour` (none for a plain node); the behaviour hears
    // OnPlayableCreate.
    Playable* CreatePlayable(std::shared_ptr<PlayableBehaviour> behaviour = nullptr);
    // Makes `source` an input of `destination`.
    static void Connect(Playable* source, Playable* destination);
    // The graph's outputs: index 0 is the timeline's root.
    void AddRootPlayable(Playable* playable) { roots_.push_back(playable); }
    [[nodiscard]] int GetRootPlayableCount() const noexcept { return static_cast<int>(roots_.size()); }
    [[nodiscard]] Playable* GetRootPlayable(int index) const;
    [[nodiscard]] int GetPlayableCount() const noexcept { return static_cast<int>(playables_.size()); }
    [[nodiscard]] bool IsPlaying() const noexcept { return started_; }
    // Tells every behaviour, in creation order, that the graph starts (once until Stop) or stops.
    void Start();
    void Stop();

private:
    PlayableDirector* resolver_;
    std::vector<std::unique_ptr<Playable>> playables_;
    std::vector<Playable*> roots_;
    bool started_ = false;
};

}  // namespace fx
