/*
 * Searches the code folders line by line for text that looks like a private copy of a shared
 * helper. Project() supplies the helpers as patterns with quick text hints and home files, and
 * Find() walks a source tree with them. Find() gathers and sorts the source paths, then tests each
 * line against each helper whose home the file is not. A regular expression runs only after a hint
 * has matched, which keeps the slow search off most helper and line pairs.
 */
#include "HelperCopies.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layering {
namespace {

namespace fs = std::filesystem;

// The folders of the system's own code.
const std::vector<std::string> kCodeFolders = {"platform", "foundation", "battle", "ui",  "login",
                                               "services", "tools",      "apps",   "content"};

bool IsSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

}  // namespace

// Gives "ui/Lower.cpp:2: a copy of ..." for a match on that file's second line.
std::string HelperCopy::ToString() const {
    std::ostringstream out;
    out << file << ':' << line << ": a copy of " << helper;
    return out.str();
}

HelperCopies::HelperCopies(std::vector<HelperHome> helpers) : helpers_(std::move(helpers)) {}

HelperCopies HelperCopies::Project() {
    // Each alternative of a pattern must contain at least one of its hints. A line without a hint
    // never reaches the pattern, so an alternative that no hint covers would go unreported.
    return HelperCopies({
        {"the ASCII case helpers (platform/core/AsciiText.h)", R"(std::to(lower|upper)\(|'A' \+ 'a'|'a' \+ 'A')",
         {"tolower", "toupper", "+ 'a'", "+ 'A'"}, {"platform/core/AsciiText.cpp"}},
        {"the UTF-8 codec (platform/core/Utf8.h)", R"(\(b >> 5\) == 0x6|& 0xE0\) == 0xC0|& 0xF8\) == 0xF0)",
         {"0x6", "0xC0", "0xF0"}, {"platform/core/Utf8.h", "platform/core/Utf8.cpp"}},
        {"the saturating float-to-int cast (platform/core/FloatToInt.h)",
         R"(isnan\([^)]*\) \? 0(\.0f?)? : std::trunc\()", {"trunc"}, {"platform/core/FloatToInt.h"}},
        {"engine::Clamp01 (platform/core/Clamp01.h)", R"(clamp\(.*, 0(\.0?)?f?, 1(\.0?)?f?\))", {"clamp"},
         {"platform/core/Clamp01.h"}},
        {"the wall clock (platform/core/WallClock.h)", R"(system_clock::now\(\))", {"system_clock"},
         {"platform/core/WallClock.cpp"}},
    });
}

std::vector<HelperCopy> HelperCopies::Find(const fs::path& root) const {
    std::vector<std::regex> patterns;
    // Compiled once, in the order of helpers_, so patterns[h] belongs to helpers_[h]. A malformed
    // pattern throws std::regex_error here, before a file is read.
    for (const HelperHome& helper : helpers_) patterns.emplace_back(helper.pattern);
    std::vector<std::string> files;
    for (const std::string& folder : kCodeFolders) {
        // A tree need not have every folder; iterating over an absent one would throw.
        if (!fs::is_directory(root / folder)) continue;
        for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator(); ++it) {
            // Keeps the walk out of hidden folders while it goes on with their siblings.
            if (it->is_directory() && it->path().filename().string().front() == '.') it.disable_recursion_pending();
            if (it->is_regular_file() && IsSource(it->path()))
                files.push_back(fs::relative(it->path(), root).generic_string());
        }
    }
    // Directory order is unspecified. Sorting makes the result the same on every machine, ordered
    // by path and then by line.
    std::sort(files.begin(), files.end());

    std::vector<HelperCopy> copies;
    for (const std::string& file : files) {
        std::ifstream in(root / file, std::ios::binary);
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            for (std::size_t h = 0; h < helpers_.size(); ++h) {
                const auto& homes = helpers_[h].homes;
                // Homes are compared as whole paths relative to the root with forward slashes, the
                // form that generic_string() gave above.
                if (std::find(homes.begin(), homes.end(), file) != homes.end()) continue;
                const auto& hints = helpers_[h].hints;
                // A helper without hints has its pattern run on every line.
                const bool hinted = hints.empty() || std::any_of(hints.begin(), hints.end(), [&](const std::string& hint) {
                                        return text.find(hint) != std::string::npos;
                                    });
                // One line gives at most one entry per helper, however often the pattern matches
                // in it, but it can be listed for several helpers.
                if (hinted && std::regex_search(text, patterns[h])) copies.push_back({file, line, helpers_[h].helper});
            }
        }
    }
    return copies;
}

}  // namespace layering
