/*
 * Owns the playables and sends them their create, start, stop and destroy hooks in creation order.
 * Each is allocated separately, so the plain pointers used for inputs and roots stay valid while
 * the list grows.
 */
#include "platform/effects/PlayableGraph.h"

#include "platform/core/TypeRegistry.h"
namespace fx {

Playable* Playable::GetInput(int index) const {
    return index >= 0 && index < GetInputCount() ? inputs_[static_cast<std::size_t>(index)] : nullptr;
}

void PlayableGraph::Start() {
    if (started_) return;
    // Set before the hooks, so a Start called from one of them returns at once.
    started_ = true;
    for (std::size_t i = 0; i < playables_.size(); ++i)  // a hook may add playables
        if (PlayableBehaviour* b = playables_[i]->GetBehaviour()) b->OnGraphStart(*playables_[i]);
}

void PlayableGraph::Stop() {
    if (!started_) return;
    started_ = false;
    for (std::size_t i = 0; i < playables_.size(); ++i)
        if (PlayableBehaviour* b = playables_[i]->GetBehaviour()) b->OnGraphStop(*playables_[i]);
}

// Sends no OnGraphStop; the owner has to call Stop first, as the director does.
PlayableGraph::~PlayableGraph() {
    for (auto& p : playables_)
        if (PlayableBehaviour* b = p->GetBehaviour()) b->OnPlayableDestroy(*p);
}

Playable* PlayableGraph::CreatePlayable(std::shared_ptr<PlayableBehaviour> behaviour) {
    playables_.push_back(std::unique_ptr<Playable>(new Playable(*this, std::move(behaviour))));
    // Fetched before the hook, which may add playables and change what back() returns.
    Playable* p = playables_.back().get();
    if (PlayableBehaviour* b = p->GetBehaviour()) b->OnPlayableCreate(*p);
    return p;
}

void PlayableGraph::Connect(Playable* source, Playable* destination) {
    if (source && destination) destination->inputs_.push_back(source);
}

Playable* PlayableGraph::GetRootPlayable(int index) const {
    return index >= 0 && index < GetRootPlayableCount() ? roots_[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace fx
