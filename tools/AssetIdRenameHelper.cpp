/*
 * Collects the quoted strings of source that start with the prefab prefix in any letter case, then
 * goes through the text line by line and rewrites the ones that resolve to a real file. Each
 * candidate is looked up as written first, and under UIAsync only if that fails. A candidate found
 * in neither place leaves the line as it was.
 */
#include "tools/AssetIdRenameHelper.h"

#include <filesystem>
#include <regex>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/AsciiText.h"
#include "tools/ContainedPath.h"
#include "tools/TextFiles.h"

namespace {

constexpr std::string_view kLineBreak = "\n";

// Keeps empty pieces, so "a\n\nb" gives "a", "" and "b", and blank lines survive the rewrite. The
// separator must not be empty, or start would never advance.
std::vector<std::string> Split(const std::string& text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

void AssetIdRenameHelper::Process() {
    const std::filesystem::path project = projectFolder.empty() ? engine::Application::workingDirectory() : projectFolder;
    const std::filesystem::path assets = project / "Assets";
    const auto exists = [&](const std::string& relative) {
        const auto path = Tools::ContainedPath::Resolve(assets, relative);
        return path && std::filesystem::is_regular_file(*path);
    };

    std::vector<std::string> candidates;
    // The lazy group ends at the nearest quote, so two strings on one line are captured
    // separately.
    static const std::regex quoted("\"(.*?)\"");
    for (std::sregex_iterator it(source.begin(), source.end(), quoted), end; it != end; ++it) {
        const std::string captured = (*it)[1].str();
        if (engine::ToLowerAscii(captured).starts_with(kCandidatePrefix)) candidates.push_back(captured);
    }

    std::string output;
    for (std::string line : Split(source, kLineBreak)) {
        for (const std::string& p : candidates) {
            if (exists(p)) {
                line = Tools::ReplaceAll(line, p, engine::ToLowerAscii(p));
                continue;
            }
            // For example, "assetbundles/prefabs/UI/Shop.prefab" is tried as
            // "assetbundles/prefabs/UIAsync/Shop.prefab".
            const std::string q = Tools::ReplaceAll(p, "UI/", "UIAsync/");
            if (exists(q)) line = Tools::ReplaceAll(line, p, engine::ToLowerAscii(q));
        }
        output += line;
        output += kLineBreak;
    }
    Tools::WriteAllText(std::filesystem::path(engine::Application::dataPath()) / "output.txt", output);
}

void AssetIdRenameHelper::Reflect(engine::TypeBuilder<AssetIdRenameHelper>& type) {
    type.Name(std::string(kTypeFullName));
    type.Field("projectFolder", &AssetIdRenameHelper::projectFolder);
}
