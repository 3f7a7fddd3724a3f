/*
 * Holds a list of files, narrows it to those containing a given id reference, and rewrites that
 * reference on disk. FilterBy() has to run before ReplaceWith() or Print(), because both work on
 * the files it kept.
 */
#include "tools/GuidMapper.h"

#include <filesystem>
#include <iostream>

#include "tools/FileSearch.h"
#include "tools/TextFiles.h"
#include "tools/YamlAssetFile.h"

namespace EngineGuidMapper {

GuidMapper::GuidMapper(const std::string& folder) : assetsDirectory_(folder), ownFiles_(FindYamlFiles(folder)), files_(&ownFiles_) {}

GuidMapper::GuidMapper(std::vector<std::string>& files) : files_(&files) {}

std::vector<std::string> GuidMapper::FindYamlFiles(const std::string& path) {
    return FileSearch::FindFiles(path, [](const std::string& file) { return Tools::IsYamlAssetFile(file); });
}

std::string GuidMapper::GetGuidExpression(const std::string& guid) { return "guid: " + guid; }

void GuidMapper::FilterBy(const std::string& guid) {
    // The old result is cleared before the empty check, so an empty guid leaves no files for a
    // later ReplaceWith().
    targetGuid_.clear();
    filteredFiles_.clear();
    if (guid.empty()) return;
    targetGuid_ = guid;
    const std::string expression = GetGuidExpression(guid);
    for (const std::string& file : *files_) {
        if (Tools::ReadAllText(file).find(expression) != std::string::npos) filteredFiles_.push_back(file);
    }
}

void GuidMapper::ReplaceWith(const std::string& guid) {
    // The id to replace is the one last given to FilterBy(). ReplaceWith() leaves it and the kept
    // list unchanged, so replacing the new id in turn needs another FilterBy().
    const std::string from = GetGuidExpression(targetGuid_);
    const std::string to = GetGuidExpression(guid);
    for (const std::string& file : filteredFiles_) Tools::WriteAllText(file, Tools::ReplaceAll(Tools::ReadAllText(file), from, to));
}

void GuidMapper::Print() const {
    std::cout << "\nTotal " << filteredFiles_.size() << " assets found:\n";
    for (const std::string& file : filteredFiles_) std::cout << '\t' << std::filesystem::path(file).filename().string() << '\n';
}

}  // namespace EngineGuidMapper
