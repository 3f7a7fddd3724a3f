#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetKind.h"

namespace assets {

// One asset of a catalog. Its bundle is one file holding the asset; the bundle's name is the
// file's path under the content base.
struct CatalogEntry {
    std::string address;
    AssetKind type = AssetKind::TextAsset;
    std::string file;
    std::string hash;        // SHA-256 of the file, 64 lower-case hex digits
    std::int64_t size = 0;   // bytes of the file
    std::vector<std::string> labels;
};

// A content catalog: which addresses and labels name which bundle files. JSON document
// (see CatalogFormat.md):
//   {"format": 1, "id": "sample", "base": "{Project.AssetManager.RuntimePath}",
//    "assets": [{"address": "sheets/hero.json", "type": "TextAsset", "file": "sheets/hero.json",
//                "hash": "<sha-256 hex>", "size": 1234, "labels": ["sheets"]}]}
// "base" is optional: bundles then sit beside the catalog file.
class ContentCatalog {
public:
    static constexpr int kFormat = 1;
    // The largest bundle a catalog may list: 4 GiB.
    static constexpr std::int64_t kMaxBundleSize = std::int64_t{1} << 32;

    // Throws CatalogFormatException naming the first fault: bad JSON, another format, a
    // missing or mistyped field, an empty address or label, an address with control characters,
    // an unsafe file path, a bad hash, a size below 0 or above kMaxBundleSize, or one address
    // listed twice.
    [[nodiscard]] static ContentCatalog Parse(std::string_view json);
    // The document Parse reads, entries in order, two-space indented.
    [[nodiscard]] std::string ToJson() const;

    std::string id;
    std::string base;
    std::vector<CatalogEntry> entries;
};

}  // namespace assets
