#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace EngineGuidMapper {

// Searches below a folder. Only the files inside its subfolders are examined, never the files
// directly inside the folder itself. Symbolic links are passed over, so the search stays in
// the folder's own tree.
class FileSearch {
public:
    using Predicate = std::function<bool(const std::string& path)>;

    [[nodiscard]] static std::vector<std::string> FindFiles(const std::string& path, const Predicate& predicate);
    // For each subfolder in the file system's order: its matching files, then its subfolders.
    static void FindFilesRecursively(const std::string& path, std::vector<std::string>& files, const Predicate& predicate);
};

}  // namespace EngineGuidMapper
