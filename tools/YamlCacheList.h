#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The YAML asset files of the project's asset folder (the engine's data path), listed
// relative to that folder.
class YamlCacheList {
public:
    std::optional<std::vector<std::string>> filePaths;

    static constexpr std::array<std::string_view, 18> skip_extensions_all = {
        ".cs", ".meta", ".h", ".jar", ".m", ".a", ".dll", ".asmdef", ".json",
        ".txt", ".plist", ".xml", ".mm", ".png", ".jpg", ".tga", ".fbx", ".FBX"};

    void Refresh();
    // Listing through the engine's asset database: not available headless, does nothing.
    void CollectFromAssetDatabase() {}
    // The YAML files below the data folder, leaving out "AddressableAssetsData".
    void CollectFromReadFile();
    // Removes the data folder's path from every entry.
    void Rename();

    [[nodiscard]] static bool IsBlockedByExtension(const std::string& filePath);
    [[nodiscard]] static bool IsBlockedByDirectorie(const std::string& filePath);
    // The YAML test; warns "[warning] <path>" for a file that is not one.
    [[nodiscard]] bool IsYaml(const std::string& file) const;
};
