#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace assets {

// True for a relative path of "/"-separated segments: not empty, not absolute, no empty, "."
// or ".." segment, no backslash, NUL or other control character.
[[nodiscard]] bool IsSafeRelativePath(std::string_view path);

// `root` / `relative` when `relative` is safe and the result, with symbolic links resolved,
// stays inside the resolved root; nullopt otherwise.
[[nodiscard]] std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root,
                                                                std::string_view relative);
// The root as ResolveUnder resolves it (absolute, symbolic links resolved); nullopt when it
// cannot be resolved.
[[nodiscard]] std::optional<std::filesystem::path> ResolvedRoot(const std::filesystem::path& root);
// ResolveUnder's answer, for a caller that resolves many paths under one root and keeps the
// root's ResolvedRoot: when the root was its own resolved form, it is not resolved again for a
// path that resolves below it.
[[nodiscard]] std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root,
                                                                const std::filesystem::path& resolvedRoot,
                                                                std::string_view relative);

// Replaces the file with `bytes` through a temporary file in the same folder (flushed, then
// renamed over it), so the file is never half-written. Throws std::runtime_error on failure;
// the old file is then unchanged.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole file; nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace assets
