#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetKind.h"

namespace assets {

// What a bundle location asks for: the bundle's name, its content hash (SHA-256 hex) and size.
struct BundleRequestOptions {
    std::string bundleName;
    std::string hash;
    std::int64_t bundleSize = 0;
};

// Where one asset (or one bundle) is. An asset location's primary key is its address, its
// internal id the address too, and its one dependency is the location of its bundle. A bundle
// location's internal id is the bundle's URL (remote) or file path (local), and its data holds
// the request options. An empty internal id marks a bundle whose path left the content base, or
// a bundle of a network catalog in a local folder.
struct ResourceLocation {
    std::string primaryKey;
    std::string internalId;
    AssetKind resourceType = AssetKind::Any;
    std::vector<ResourceLocation> dependencies;
    std::optional<BundleRequestOptions> data;

    [[nodiscard]] bool HasDependencies() const noexcept { return !dependencies.empty(); }
    // The internal id is an http:// or https:// address (the scheme in any case).
    [[nodiscard]] bool IsRemote() const;
};

}  // namespace assets
