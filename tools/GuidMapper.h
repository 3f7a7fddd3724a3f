#pragma once

#include <optional>
#include <string>
#include <vector>

namespace EngineGuidMapper {

// Finds the YAML asset files that refer to an asset id ("guid: <id>") and rewrites those
// references to another id.
class GuidMapper {
public:
    // The YAML files below folder (files directly inside it are not searched).
    explicit GuidMapper(const std::string& folder);
    // Works on the caller's list, which it holds rather than copies.
    explicit GuidMapper(std::vector<std::string>& files);

    [[nodiscard]] const std::optional<std::string>& AssetsDirectory() const noexcept { return assetsDirectory_; }
    [[nodiscard]] const std::string& TargetGuid() const noexcept { return targetGuid_; }
    [[nodiscard]] const std::string& NewGuid() const noexcept { return newGuid_; }
    void SetNewGuid(std::string guid) { newGuid_ = std::move(guid); }

    [[nodiscard]] static std::vector<std::string> FindYamlFiles(const std::string& path);
    [[nodiscard]] static std::string GetGuidExpression(const std::string& guid);

    // Keeps the files whose text refers to guid; an empty guid keeps none.
    void FilterBy(const std::string& guid);
    // Rewrites the references to the filtered id in every kept file, file by file.
    void ReplaceWith(const std::string& guid);
    // "Total N assets found:" and the kept files' names, on standard output.
    void Print() const;
    [[nodiscard]] std::vector<std::string>& GetCurrentFilteredResult() noexcept { return filteredFiles_; }

private:
    std::optional<std::string> assetsDirectory_;
    std::string targetGuid_;
    std::string newGuid_;
    std::vector<std::string> ownFiles_;
    std::vector<std::string>* files_;
    std::vector<std::string> filteredFiles_;
};

}  // namespace EngineGuidMapper
