#include "platform/assets/SpriteAtlasManager.h"

#include <utility>
#include <vector>

namespace assets {
namespace {

struct Handlers {
    int nextToken = 1;
    std::vector<std::pair<int, SpriteAtlasManager::AtlasRequested>> list;
};

Handlers& Registered() {
    static Handlers handlers;
    return handlers;
}

}  // namespace

int SpriteAtlasManager::AddAtlasRequested(AtlasRequested handler) {
    auto& handlers = Registered();
    const int token = handlers.nextToken++;
    handlers.list.emplace_back(token, std::move(handler));
    return token;
}

void SpriteAtlasManager::RemoveAtlasRequested(int token) {
    std::erase_if(Registered().list, [token](const auto& entry) { return entry.first == token; });
}

bool SpriteAtlasManager::RequestAtlas(const std::string& tag, const AtlasCallback& callback) {
    const auto snapshot = Registered().list;  // a handler may unregister itself
    for (const auto& [token, handler] : snapshot)
        if (handler) handler(tag, callback);
    return !snapshot.empty();
}

int SpriteAtlasManager::handlerCount() { return static_cast<int>(Registered().list.size()); }

void SpriteAtlasManager::Reset() { Registered().list.clear(); }

}  // namespace assets
