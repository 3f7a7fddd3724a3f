/*
 * Gives an asset that does not override CreatePlayable an empty playable owned by the graph.
 */
#include "platform/effects/PlayableAsset.h"

#include "platform/core/TypeRegistry.h"
#include "platform/effects/PlayableGraph.h"
namespace fx {

Playable* PlayableAsset::CreatePlayable(PlayableGraph& graph, engine::GameObject* owner) {
    (void)owner;
    return graph.CreatePlayable();
}

}  // namespace fx
