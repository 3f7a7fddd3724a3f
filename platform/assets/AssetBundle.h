#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace assets {

// A bundle of named text assets received whole (by a web request), read in memory and never
// kept in the bundle cache. Document (UTF-8 JSON):
//   {"bundle": 1, "assets": [{"name": "catalog_cached.json", "text": "..."}]}
// Names are unique and not empty; assets keep their order.
class AssetBundle final : public engine::Object {
public:
    static constexpr int kFormat = 1;

    // Null when the bytes are not such a document.
    [[nodiscard]] static std::shared_ptr<AssetBundle> LoadFromMemory(std::string name, std::string_view bytes);
    // The document LoadFromMemory reads (content tools and tests).
    [[nodiscard]] static std::string Pack(const std::vector<std::pair<std::string, std::string>>& textAssets);

    // Names of the assets, in bundle order; empty once unloaded.
    [[nodiscard]] std::vector<std::string> GetAllAssetNames() const;
    // The text asset of that name; null when there is none or the bundle was unloaded.
    [[nodiscard]] std::shared_ptr<TextAsset> LoadTextAsset(std::string_view name) const;
    // Frees the bundle's contents. Assets handed out stay valid while held (they are shared
    // objects); the flag is accepted for the engine's signature.
    void Unload(bool unloadAllLoadedObjects);

    // The outcome of receiving a bundle: the bundle, or what went wrong.
    struct Received {
        std::shared_ptr<AssetBundle> bundle;
        std::string error;
        [[nodiscard]] bool succeeded() const noexcept { return bundle != nullptr; }
    };
    // GET of `url` whose body is read as a bundle; no time-out of its own. Fails on a transfer
    // error, a status of 300 or above, or a body that is not a bundle.
    [[nodiscard]] static engine::Task<Received> Receive(std::string url);

private:
    explicit AssetBundle(std::string name) : Object(std::move(name)) {}
    std::vector<std::shared_ptr<TextAsset>> assets_;
};

}  // namespace assets
