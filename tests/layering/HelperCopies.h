#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layering {

// A helper that has one home: a pattern that betrays a copy of it, and the files allowed to
// hold the pattern.
struct HelperHome {
    std::string helper;
    std::string pattern;  // ECMAScript regular expression, matched line by line
    // Text that every matching line holds (a quick test before the pattern's).
    std::vector<std::string> hints;
    std::vector<std::string> homes;
};

// A line outside the helper's home that matches its pattern.
struct HelperCopy {
    std::string file;  // relative to the tree's root
    int line = 0;
    std::string helper;

    [[nodiscard]] std::string ToString() const;
};

// Finds copies of the shared helpers in the system's own code (tests, benchmarks, build and
// hidden folders are not read).
class HelperCopies {
public:
    explicit HelperCopies(std::vector<HelperHome> helpers);

    // The project's helpers: ASCII case, the UTF-8 codec, the saturating float-to-int cast,
    // Clamp01 and the wall clock.
    [[nodiscard]] static HelperCopies Project();

    [[nodiscard]] std::vector<HelperCopy> Find(const std::filesystem::path& root) const;

private:
    std::vector<HelperHome> helpers_;
};

}  // namespace layering
