#pragma once

#include <filesystem>
#include <optional>

namespace Tools {

// Paths from outside input, confined to the folder a tool works in.
class ContainedPath {
public:
    // root / relative when it stays inside root once "..", "." and symbolic links are resolved;
    // none for an absolute path or one that leaves root.
    [[nodiscard]] static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                                      const std::filesystem::path& relative);
    // Whether path lies inside root (or is root), links resolved.
    [[nodiscard]] static bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);
};

}  // namespace Tools
