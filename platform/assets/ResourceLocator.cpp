/*
 * Answers which assets an address or label names and where their bundles lie. Locate filters the
 * catalog's entries by kind and key, works out the content base and has LocationOf build an asset
 * location with its bundle as the one dependency. The form of the base decides between a URL and a
 * file path. The catalog is not changed after construction, so results keep its order.
 */
#include "platform/assets/ResourceLocator.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/assets/AssetPath.h"
#include "platform/assets/RuntimeProperties.h"
#include "platform/core/AsciiText.h"

namespace assets {
namespace {

// Schemes are case-insensitive: "HTTP://host" is remote, not a folder.
bool IsRemoteAddress(std::string_view text) {
    return engine::StartsWithIgnoreCaseAscii(text, "http://") || engine::StartsWithIgnoreCaseAscii(text, "https://");
}

// Percent-encodes every byte but unreserved characters and "/".
std::string EncodePath(std::string_view path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // The cast keeps isalnum within its valid range and the shift below free of sign bits. A
        // space (0x20) becomes "%20", and each byte of a multi-byte UTF-8 character is encoded
        // separately.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0xf]);
        }
    }
    return out;
}

}  // namespace

bool ResourceLocation::IsRemote() const { return IsRemoteAddress(internalId); }

ResourceLocator::ResourceLocator(std::string locatorId, ContentCatalog catalog, std::filesystem::path catalogFolder,
                                 CatalogSource source)
    : locatorId_(std::move(locatorId)),
      catalog_(std::move(catalog)),
      catalogFolder_(std::move(catalogFolder)),
      source_(source) {}

std::vector<std::string> ResourceLocator::Keys() const {
    std::vector<std::string> keys;
    std::set<std::string, std::less<>> seen;
    // The set only detects repeats; the list keeps the order of first appearance. A label shared
    // by many entries, or equal to an address, appears once.
    auto add = [&](const std::string& key) {
        if (seen.insert(key).second) keys.push_back(key);
    };
    for (const CatalogEntry& entry : catalog_.entries) {
        add(entry.address);
        for (const std::string& label : entry.labels) add(label);
    }
    return keys;
}

std::string ResourceLocator::ContentBase() const {
    if (catalog_.base.empty()) return catalogFolder_.string();
    std::string base = RuntimeProperties::Evaluate(catalog_.base);
    // Trailing slashes go because LocationOf adds one: a base ending in "/a//" and the file "b c"
    // give "/a/b%20c".
    if (IsRemoteAddress(base)) {
        while (base.ends_with('/')) base.pop_back();
        return base;
    }
    const std::filesystem::path folder(base);
    // A relative base is taken from the catalog's folder, not from the working folder.
    return (folder.is_absolute() ? folder : catalogFolder_ / folder).string();
}

// Appends to `out` without clearing it, so results of several calls can be gathered in one list.
bool ResourceLocator::Locate(std::string_view key, AssetKind kind, std::vector<ResourceLocation>& out) const {
    bool found = false;
    std::string base;
    for (const CatalogEntry& entry : catalog_.entries) {
        if (!KindMatches(kind, entry.type)) continue;
        // An address names at most one entry of a parsed catalog, while a label may name many. An
        // entry matched by both is still added once.
        const bool named = entry.address == key ||
                           std::find(entry.labels.begin(), entry.labels.end(), key) != entry.labels.end();
        if (!named) continue;
        // Worked out at the first match and reused for the rest, so a lookup that finds nothing
        // never evaluates the base.
        if (!found) base = ContentBase();
        out.push_back(LocationOf(entry, base));
        found = true;
    }
    return found;
}

ResourceLocation ResourceLocator::LocationOf(const CatalogEntry& entry, const std::string& base) const {
    ResourceLocation bundle;
    bundle.primaryKey = entry.file;
    bundle.resourceType = AssetKind::AssetBundle;
    bundle.data = BundleRequestOptions{entry.file, entry.hash, entry.size};
    if (IsRemoteAddress(base)) {
        bundle.internalId = base + "/" + EncodePath(entry.file);
    } else if (source_ == CatalogSource::Application) {
        // When the path is refused, or a catalog of another source has a local base, the id stays
        // empty. The location is still returned, and BundleVerifier::ReadBundle reports the fault
        // when the bundle is read.
        if (const auto path = ResolveUnder(base, entry.file)) bundle.internalId = path->string();
    }
    ResourceLocation asset;
    asset.primaryKey = entry.address;
    asset.internalId = entry.address;
    asset.resourceType = entry.type;
    // The request options travel with the bundle; the asset's own data stays empty, so loading
    // must go through this dependency.
    asset.dependencies.push_back(std::move(bundle));
    return asset;
}

}  // namespace assets
