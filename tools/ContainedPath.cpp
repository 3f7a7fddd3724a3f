/*
 * Joins a relative path to a root and accepts it only if the resolved result is still below that
 * root. The comparison goes element by element on canonical paths, and an error while
 * canonicalising counts as outside.
 */
#include "tools/ContainedPath.h"

#include <algorithm>

namespace Tools {

std::optional<std::filesystem::path> ContainedPath::Resolve(const std::filesystem::path& root,
                                                            const std::filesystem::path& relative) {
    // On Windows "C:name" is not absolute but has a root name, and joining it could discard root.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    std::filesystem::path joined = root / relative;
    if (!IsInside(root, joined)) return std::nullopt;
    return joined;
}

bool ContainedPath::IsInside(const std::filesystem::path& root, const std::filesystem::path& path) {
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(std::filesystem::absolute(root), ec);
    if (ec) return false;
    const auto full = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
    if (ec) return false;
    // Whole elements are compared, so "/p/AssetsOld" is not inside "/p/Assets" although the text
    // begins alike.
    const auto [baseEnd, fullIt] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    (void)fullIt;
    // A trailing separator on root shows as one empty last element.
    return baseEnd == base.end() || (std::next(baseEnd) == base.end() && baseEnd->empty());
}

}  // namespace Tools
