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

// Replaces the file with `bytes` through a temporary file in the same folder (flushed, then
// renamed over it), so the file is never half-written. Throws std::runtime_error on failure;
// the old file is then unchanged.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole file; nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace assets
