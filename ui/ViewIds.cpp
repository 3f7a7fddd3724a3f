/*
 * Turns view ids into lower-case keys and load addresses by plain text replacement.
 */
#include "ui/ViewIds.h"

#include "platform/core/AsciiText.h"

namespace Project {

std::string ViewIds::Key(std::string_view id) { return engine::ToLowerAscii(std::string(id)); }

// For example, "UI/Main" becomes the key "ui/main" and then the address "uiasync/main".
std::string ViewIds::Address(std::string_view id) { return ReplaceAll(Key(id), "ui/", "uiasync/"); }

std::string ViewIds::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty search text matches at every position, so the loop below would not end.
    if (from.empty()) return text;
    // The search resumes after the inserted text, so a replacement that contains the search text
    // is not replaced again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace Project
