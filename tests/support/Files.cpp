/*
 * Reads and writes whole files as raw bytes, and resolves source-tree paths against a root fixed
 * when the tests are built.
 */
#include "support/Files.h"

#include <fstream>
#include <iterator>

namespace testsupport {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open ends at once, which gives the empty result.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // A bare file name has no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::filesystem::path SourcePath(const std::filesystem::path& relative) {
    return std::filesystem::path(BG_SOURCE_DIR) / relative;
}

}  // namespace testsupport
