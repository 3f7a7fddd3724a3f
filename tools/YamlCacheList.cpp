/*
 * Builds a list of YAML asset paths by searching the data folder, then cuts that folder's path out
 * of each entry. CollectFromReadFile does both steps and replaces an earlier list. The extension,
 * directory and content tests are separate helpers that the collection does not call.
 */
#include "tools/YamlCacheList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Debug.h"
#include "tools/FileSearch.h"
#include "tools/YamlAssetFile.h"

void YamlCacheList::Refresh() {
    // Empties the list but leaves filePaths set; a list not yet collected stays unset.
    if (filePaths) filePaths->clear();
}

void YamlCacheList::CollectFromReadFile() {
    filePaths = EngineGuidMapper::FileSearch::FindFiles(engine::Application::dataPath(), [](const std::string& path) {
        return path.find("AddressableAssetsData") == std::string::npos && Tools::IsYamlAssetFile(path);
    });
    Rename();
}

void YamlCacheList::Rename() {
    if (!filePaths) return;
    const std::string dataFolder = engine::Application::dataPath();
    // An empty search string is found at every position and erasing it changes nothing, so the
    // loop below would not end.
    if (dataFolder.empty()) return;
    for (std::string& path : *filePaths) {
        for (std::size_t at = path.find(dataFolder); at != std::string::npos; at = path.find(dataFolder, at)) path.erase(at, dataFolder.size());
    }
}

bool YamlCacheList::IsBlockedByExtension(const std::string& filePath) {
    const std::string name = std::filesystem::path(filePath).filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    // Both sides are lowercased, so "Icon.PNG" gives ".png" and is blocked.
    const std::string extension = engine::ToLowerAscii(name.substr(dot));
    return std::any_of(skip_extensions_all.begin(), skip_extensions_all.end(),
                       [&](std::string_view skipped) { return engine::ToLowerAscii(std::string(skipped)) == extension; });
}

bool YamlCacheList::IsBlockedByDirectorie(const std::string& filePath) { return std::filesystem::is_directory(filePath); }

bool YamlCacheList::IsYaml(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    std::string firstLine;
    // Only an unreadable file or an empty first line warns; other text without the marker just
    // returns false.
    if (!in || !std::getline(in, firstLine) || firstLine.empty()) {
        engine::Debug::LogWarning("[warning] " + file);
        return false;
    }
    return firstLine.find("%YAML") != std::string::npos;
}
