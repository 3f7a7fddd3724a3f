#pragma once

#include <filesystem>

namespace Tools {

// The engine's text-serialised asset files: their first line contains "%YAML". A file with no
// first line, or an empty one, is not one; nor is a file that cannot be read.
[[nodiscard]] bool IsYamlAssetFile(const std::filesystem::path& path);

}  // namespace Tools
