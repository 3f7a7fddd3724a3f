/*
 * Turns a catalog's JSON text into a ContentCatalog and back. Parse checks each field before it
 * keeps the entry and stops at the first fault through Fault, which always throws, so a half-read
 * catalog never reaches the caller. ToJson writes the same layout without checking it again; the
 * ordered JSON type keeps fields in the order they are added.
 */
#include "platform/assets/ContentCatalog.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets/AssetExceptions.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/Sha256.h"

namespace assets {
namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fault(const std::string& what) { throw CatalogFormatException("content catalog: " + what); }

bool HasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass as below
        // 0x20; the cast keeps non-ASCII text allowed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

// An optional field may be absent, which gives empty text, but one that is present with another
// type, null included, is still a fault.
std::string Text(const Json& object, const char* field, const std::string& where, bool required = true) {
    if (!object.contains(field)) {
        if (required) Fault(where + " has no \"" + field + "\"");
        return {};
    }
    if (!object[field].is_string()) Fault(where + ": \"" + field + "\" is not text");
    return object[field].get<std::string>();
}

}  // namespace

ContentCatalog ContentCatalog::Parse(std::string_view json) {
    // The last argument turns the parser's exceptions off; bad input comes back as a discarded
    // value, so it can be reported as a CatalogFormatException like the other faults.
    const Json document = Json::parse(json, nullptr, false);
    if (document.is_discarded()) Fault("not valid JSON");
    if (!document.is_object()) Fault("the document is not an object");
    // The contains test has to come first, because reading a missing key of a const JSON object is
    // undefined. A format written as 1.0 is a float and is refused.
    if (!document.contains("format") || !document["format"].is_number_integer() ||
        document["format"].get<int64_t>() != kFormat)
        Fault("\"format\" must be " + std::to_string(kFormat));
    ContentCatalog catalog;
    catalog.id = Text(document, "id", "the catalog");
    if (catalog.id.empty() || HasControlCharacter(catalog.id)) Fault("\"id\" is empty or has control characters");
    catalog.base = Text(document, "base", "the catalog", false);
    if (HasControlCharacter(catalog.base)) Fault("\"base\" has control characters");
    if (!document.contains("assets") || !document["assets"].is_array()) Fault("\"assets\" is not a list");
    std::set<std::string> addresses;
    for (const Json& item : document["assets"]) {
        // Each earlier item was either added or ended the parse, so the entry count is this item's
        // position, starting at 0.
        const std::string where = "asset " + std::to_string(catalog.entries.size());
        if (!item.is_object()) Fault(where + " is not an object");
        CatalogEntry entry;
        entry.address = Text(item, "address", where);
        const std::string named = where + " (\"" + entry.address + "\")";
        // Uses `where` rather than `named`, which keeps control characters of a bad address out of
        // the message.
        if (entry.address.empty() || HasControlCharacter(entry.address))
            Fault(where + ": the address is empty or has control characters");
        if (!addresses.insert(entry.address).second) Fault(named + " is listed twice");
        const auto type = ParseAssetKind(Text(item, "type", named));
        if (!type) Fault(named + ": unknown \"type\"");
        entry.type = *type;
        entry.file = Text(item, "file", named);
        if (!IsSafeRelativePath(entry.file)) Fault(named + ": the file path is not a safe relative path");
        entry.hash = Text(item, "hash", named);
        if (!Sha256::IsHex(entry.hash)) Fault(named + ": \"hash\" is not 64 lower-case hex digits");
        const Json* size = item.contains("size") ? &item["size"] : nullptr;
        // The parser stores non-negative integers as unsigned, so they are compared as unsigned; a
        // huge value read as signed could turn negative. 4294967296 (4 GiB) passes and 4294967297
        // does not, -1 fails in the signed branch, and 1.5 is no integer. A missing size is a null
        // pointer and stops at the first test.
        const bool inRange = size && size->is_number_integer() &&
                             (size->is_number_unsigned() ? size->get<uint64_t>() <= kMaxBundleSize
                                                         : size->get<int64_t>() >= 0 && size->get<int64_t>() <= kMaxBundleSize);
        if (!inRange) Fault(named + ": \"size\" is not a byte count from 0 to " + std::to_string(kMaxBundleSize));
        entry.size = size->get<int64_t>();
        // Labels may be absent, and a repeated label is accepted.
        if (item.contains("labels")) {
            if (!item["labels"].is_array()) Fault(named + ": \"labels\" is not a list");
            for (const Json& label : item["labels"]) {
                if (!label.is_string() || label.get<std::string>().empty() ||
                    HasControlCharacter(label.get<std::string>()))
                    Fault(named + ": a label is not a non-empty text");
                entry.labels.push_back(label.get<std::string>());
            }
        }
        catalog.entries.push_back(std::move(entry));
    }
    return catalog;
}

std::string ContentCatalog::ToJson() const {
    Json document = Json::object();
    document["format"] = kFormat;
    document["id"] = id;
    // Left out when empty, since Parse reads a missing base as empty text.
    if (!base.empty()) document["base"] = base;
    // Set explicitly so that a catalog without entries writes [] and not null, which Parse would
    // refuse.
    document["assets"] = Json::array();
    for (const CatalogEntry& entry : entries) {
        Json item = Json::object();
        item["address"] = entry.address;
        item["type"] = std::string(AssetKindName(entry.type));
        item["file"] = entry.file;
        item["hash"] = entry.hash;
        item["size"] = entry.size;
        item["labels"] = entry.labels;
        document["assets"].push_back(std::move(item));
    }
    // The dump throws if a text is not valid UTF-8.
    return document.dump(2) + "\n";
}

}  // namespace assets
