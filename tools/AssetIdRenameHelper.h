#pragma once

#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

// Rewrites the UI prefab paths quoted in a text to the lower-case path of the prefab that
// exists under "Assets/" (the UI folder or its "UIAsync" twin), into "<data folder>/output.txt".
class AssetIdRenameHelper : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "AssetIdRenameHelper";
    static constexpr std::string_view kCandidatePrefix = "assetbundles/prefabs/ui/";

    // The text to rewrite (the source text asset's text); it is never changed.
    std::string source;
    // The folder that holds "Assets/"; empty means the working folder.
    std::string projectFolder;

    // Paths that would leave "Assets/" are never looked up and stay as they are.
    void Process();
    // Placeholder of the editor's file test: does nothing.
    void ProcessFilesTest() {}

    static void Reflect(engine::TypeBuilder<AssetIdRenameHelper>& type);
};
