#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
[[nodiscard]] std::string ReadFile(const std::filesystem::path& path);
[[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
// Writes the bytes, creating the missing folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// A file of the source tree by its path below the tree's root.
[[nodiscard]] std::filesystem::path SourcePath(const std::filesystem::path& relative);

}  // namespace testsupport
