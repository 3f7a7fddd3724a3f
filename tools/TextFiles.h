#pragma once

#include <filesystem>
#include <string>

namespace Tools {

// Whole-file text reads and writes for the maintenance tools. Both throw
// std::runtime_error naming the file when it cannot be read or written.
[[nodiscard]] std::string ReadAllText(const std::filesystem::path& path);
// UTF-8 as given, no byte-order mark; replaces an existing file.
void WriteAllText(const std::filesystem::path& path, const std::string& text);
// Every occurrence of from (not empty) replaced by to, left to right.
[[nodiscard]] std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace Tools
