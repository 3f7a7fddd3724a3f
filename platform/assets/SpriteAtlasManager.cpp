#include "platform/assets/SpriteAtlasManager.h"

#include <utility>

namespace assets {
namespace {

engine::Event<const std::string&, const SpriteAtlasManager::AtlasCallback&>& AtlasRequestedEvent() {
    static engine::Event<const std::string&, const SpriteAtlasManager::AtlasCallback&> event;
    return event;
}

}  // namespace

int SpriteAtlasManager::AddAtlasRequested(AtlasRequested handler) { return AtlasRequestedEvent().AddListener(std::move(handler)); }

void SpriteAtlasManager::RemoveAtlasRequested(int token) { AtlasRequestedEvent().RemoveListener(token); }

engine::Subscription SpriteAtlasManager::SubscribeAtlasRequested(AtlasRequested handler) {
    return AtlasRequestedEvent().Subscribe(std::move(handler));
}

bool SpriteAtlasManager::RequestAtlas(const std::string& tag, const AtlasCallback& callback) {
    const bool handled = !AtlasRequestedEvent().empty();
    AtlasRequestedEvent().Invoke(tag, callback);
    return handled;
}

int SpriteAtlasManager::handlerCount() { return static_cast<int>(AtlasRequestedEvent().listenerCount()); }

void SpriteAtlasManager::Reset() { AtlasRequestedEvent().RemoveAllListeners(); }

}  // namespace assets
