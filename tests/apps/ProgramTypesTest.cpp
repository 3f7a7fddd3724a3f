/*
 * Checks that the type registration of the program covers the type names used in the sample
 * content. The names are collected by searching the text of content files, then looked up in the
 * built-in registry after RegisterProgramTypes has run. Names found in the module folder's
 * Name(\"...\") calls are left out, since that module registers them elsewhere. A second test
 * checks that repeating the registration leaves the registry's size unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "apps/ProgramTypes.h"
#include "platform/core/TypeRegistry.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;

// Full type names the files below `folder` name in "type" members (names with a namespace;
// value kinds such as "float" and asset kinds such as "TextAsset" have none).
std::set<std::string> NamedTypes(const fs::path& folder, const fs::path& skipped) {
    // At least one dot is required inside the name: \"Project.Thing\" matches, \"float\" does not.
    // Group 1 is the name without its quotes.
    static const std::regex kType(R"re("type"\s*:\s*"([A-Za-z_][A-Za-z0-9_]*\.[A-Za-z0-9_.]+)")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Compares path text, so files under the skipped folder are passed over before they are
        // read.
        if (entry.path().string().starts_with(skipped.string())) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".json" && ext != ".prefab" && ext != ".scene") continue;
        const std::string text = testsupport::ReadFile(entry.path());
        // The iterator refers into text, which therefore has to be a named variable that lives as
        // long as the loop.
        for (std::sregex_iterator it(text.begin(), text.end(), kType), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

// The hot-update module's own types, which it registers in a registry of its own.
std::set<std::string> ModuleTypes(const fs::path& folder) {
    // Captures the quoted argument of Name(\"...\") wherever it stands in a file; no file
    // extension is checked here.
    static const std::regex kName(R"re(Name\("([^"]+)"\))re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = testsupport::ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

TEST(ProgramTypesTest, TheProgramSequenceRegistersEveryTypeTheSampleContentNames) {
    Project::RegisterProgramTypes();
    const fs::path content = testsupport::SourcePath("content/sample");
    const fs::path module = content / "module";
    const std::set<std::string> own = ModuleTypes(module);
    const std::set<std::string> named = NamedTypes(content, module);
    // Guards against an empty pass: with a wrong folder or pattern the loop below would have
    // nothing to check and would succeed.
    ASSERT_GT(named.size(), 20u) << "the sample content names its scene, template and tree types";
    const auto& registry = engine::TypeRegistry::BuiltIn();
    for (const std::string& name : named) {
        if (own.contains(name)) continue;
        EXPECT_NE(registry.Find(name), nullptr) << name << " is named by the sample content but not registered";
    }
}

TEST(ProgramTypesTest, CallingTheSequenceAgainRegistersNothingNew) {
    Project::RegisterProgramTypes();
    const auto& registry = engine::TypeRegistry::BuiltIn();
    // Taken after a first call, so the result does not depend on whether another test has
    // registered the types already.
    const std::size_t registered = registry.Types().size();
    Project::RegisterProgramTypes();
    EXPECT_EQ(registry.Types().size(), registered);
}

}  // namespace
