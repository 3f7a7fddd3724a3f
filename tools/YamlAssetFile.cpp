/*
 * Reads one line in binary mode and searches it, so the marker may stand anywhere in that line.
 */
#include "tools/YamlAssetFile.h"

#include <fstream>
#include <string>

namespace Tools {

bool IsYamlAssetFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string firstLine;
    if (!in || !std::getline(in, firstLine)) return false;
    return firstLine.find("%YAML") != std::string::npos;
}

}  // namespace Tools
