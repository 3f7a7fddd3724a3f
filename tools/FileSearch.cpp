/*
 * Walks a folder tree depth first and collects the paths that a predicate accepts. Each level
 * lists a folder completely before acting on it, and the results gather in one vector passed down
 * the recursion.
 */
#include "tools/FileSearch.h"

namespace EngineGuidMapper {

namespace {

// Entries of a folder that are real files or folders (links left out), in listing order.
std::vector<std::filesystem::directory_entry> Entries(const std::string& path) {
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        // Links must be dropped here because is_directory() and is_regular_file() follow them; a
        // link to a parent folder could otherwise make the recursion loop.
        if (!entry.is_symlink()) entries.push_back(entry);
    }
    return entries;
}

}  // namespace

std::vector<std::string> FileSearch::FindFiles(const std::string& path, const Predicate& predicate) {
    std::vector<std::string> files;
    FindFilesRecursively(path, files, predicate);
    return files;
}

void FileSearch::FindFilesRecursively(const std::string& path, std::vector<std::string>& files, const Predicate& predicate) {
    for (const auto& folder : Entries(path)) {
        if (!folder.is_directory()) continue;
        const std::string folderPath = folder.path().string();
        for (const auto& file : Entries(folderPath)) {
            if (!file.is_regular_file()) continue;
            const std::string filePath = file.path().string();
            if (predicate(filePath)) files.push_back(filePath);
        }
        // Examines only the subfolders of folderPath, since its own files were handled just above.
        FindFilesRecursively(folderPath, files, predicate);
    }
}

}  // namespace EngineGuidMapper
