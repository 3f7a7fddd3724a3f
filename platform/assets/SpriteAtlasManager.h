#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/SpriteAtlas.h"
#include "platform/core/Event.h"

namespace assets {

// The engine's late binding of sprite atlases: when a sprite refers to an atlas not bound
// yet, the engine raises "atlas requested" with the atlas tag and a callback that binds the
// atlas it is given. Every registered handler receives each request, in registration order.
// Main thread.
class SpriteAtlasManager {
public:
    using AtlasCallback = std::function<void(std::shared_ptr<SpriteAtlas>)>;
    using AtlasRequested = std::function<void(const std::string& tag, const AtlasCallback& callback)>;

    // Returns a token for RemoveAtlasRequested.
    static int AddAtlasRequested(AtlasRequested handler);
    static void RemoveAtlasRequested(int token);
    // The same handler, removed when the answered subscription goes.
    [[nodiscard]] static engine::Subscription SubscribeAtlasRequested(AtlasRequested handler);
    // Raises the request; false when no handler is registered.
    static bool RequestAtlas(const std::string& tag, const AtlasCallback& callback);
    [[nodiscard]] static int handlerCount();
    static void Reset();
};

}  // namespace assets
