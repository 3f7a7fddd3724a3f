#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/ContentCatalog.h"
#include "platform/assets/ResourceLocation.h"

namespace assets {

// Where a catalog came from. A catalog fetched from the network may name remote bundles only.
enum class CatalogSource { Application, Network };

// A registered catalog: a location map from keys (addresses and labels) to asset locations.
// The content base is the catalog's "base" with its runtime properties evaluated at each
// lookup, or the folder the catalog was loaded from. An http:// or https:// base (any case)
// makes the bundles remote; any other base is a local folder. The bundles of a Network catalog
// whose base is not remote have no location (an empty internal id), so its bundles are read
// only from its remote base or the bundle cache.
class ResourceLocator {
public:
    ResourceLocator(std::string locatorId, ContentCatalog catalog, std::filesystem::path catalogFolder,
                    CatalogSource source = CatalogSource::Application);

    [[nodiscard]] const std::string& LocatorId() const noexcept { return locatorId_; }
    [[nodiscard]] const ContentCatalog& catalog() const noexcept { return catalog_; }
    [[nodiscard]] CatalogSource source() const noexcept { return source_; }
    // Every key: each address and label once, in catalog order.
    [[nodiscard]] std::vector<std::string> Keys() const;
    // Appends the locations whose address or label is `key` (exact, case-sensitive) and whose
    // kind matches; true when any was found.
    bool Locate(std::string_view key, AssetKind kind, std::vector<ResourceLocation>& out) const;
    // The content base as it evaluates now.
    [[nodiscard]] std::string ContentBase() const;

private:
    ResourceLocation LocationOf(const CatalogEntry& entry, const std::string& base) const;

    std::string locatorId_;
    ContentCatalog catalog_;
    std::filesystem::path catalogFolder_;
    CatalogSource source_;
};

}  // namespace assets
