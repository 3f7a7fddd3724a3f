/*
 * Compiles a pattern once with std::regex and searches texts with it; IsMatch runs the same search
 * as Match and keeps only the success flag.
 */
#include "platform/text/Regex.h"

#include <stdexcept>

namespace textlib {

Regex::Regex(std::string_view pattern, RegexOptions options) : pattern_(pattern) {
    auto flags = std::regex::ECMAScript;
    if (options == RegexOptions::IgnoreCase) flags |= std::regex::icase;
    try {
        regex_ = std::regex(pattern_, flags);
    } catch (const std::regex_error& e) {
        throw std::invalid_argument("Invalid pattern '" + pattern_ + "': " + e.what());
    }
}

RegexMatch Regex::Match(std::string_view input) const {
    std::match_results<std::string_view::const_iterator> match;
    RegexMatch out;
    // An empty match also counts: "a*" on "bbb" succeeds with index 0 and length 0, so callers
    // must test success, not length.
    if (!std::regex_search(input.begin(), input.end(), match, regex_)) return out;
    out.success = true;
    out.index = static_cast<std::size_t>(match.position(0));
    out.length = static_cast<std::size_t>(match.length(0));
    out.value = match.str(0);
    return out;
}

bool Regex::IsMatch(std::string_view input) const { return Match(input).success; }

}  // namespace textlib
