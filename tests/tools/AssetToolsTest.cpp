/*
 * Tests the asset tools against a small folder tree written afresh for each test. The fixture
 * plants YAML files that share one id, plus files the tools should pass over, and the tests
 * compare file names, rewritten contents and captured warnings. GuidMapper searches the tree by
 * path, while YamlCacheList and AssetIdRenameHelper find their root through the application's data
 * path, so that path is set before they run. Resetting the application around each test keeps the
 * path from leaking into the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "tools/AssetIdRenameHelper.h"
#include "tools/ContainedPath.h"
#include "tools/GuidMapper.h"
#include "tools/GuidSimpleTool.h"
#include "tools/YamlCacheList.h"

namespace {

using EngineGuidMapper::GuidMapper;
namespace fs = std::filesystem;

// Differs from kOther in nothing but the guid, so a wrong match or rewrite shows up as a plain
// text difference.
constexpr const char* kPrefab = "%YAML 1.1\n--- !u!1 &1\nm_Script: {fileID: 11500000, guid: aaa111, type: 3}\n";
constexpr const char* kOther = "%YAML 1.1\n--- !u!1 &1\nm_Script: {fileID: 11500000, guid: bbb222, type: 3}\n";

class AssetToolsTest : public ::testing::Test {
protected:
    // Four files carry aaa111 as YAML, one of them at the top level. Script.cs holds the same id
    // without being YAML, and Empty.asset has no first line to judge by.
    void SetUp() override {
        engine::Application::Reset();
        testsupport::WriteFile(temp / "Top.prefab", kPrefab);  // directly inside: never searched
        testsupport::WriteFile(temp / "UI" / "Shop.prefab", kPrefab);
        testsupport::WriteFile(temp / "UI" / "Deep" / "Bag.asset", kPrefab);
        testsupport::WriteFile(temp / "UI" / "Other.asset", kOther);
        testsupport::WriteFile(temp / "UI" / "Empty.asset", "");
        testsupport::WriteFile(temp / "UI" / "Script.cs", "guid: aaa111\n");
        testsupport::WriteFile(temp / "AddressableAssetsData" / "Group.asset", kPrefab);
    }
    void TearDown() override { engine::Application::Reset(); }
    // Keeps the last path component and sorts, because directory iteration has no guaranteed
    // order.
    [[nodiscard]] static std::vector<std::string> Names(const std::vector<std::string>& paths) {
        std::vector<std::string> names;
        for (const auto& p : paths) names.push_back(fs::path(p).filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    engine::LogCapture log;
    testsupport::TempFolder temp{"assets"};
};

TEST_F(AssetToolsTest, SearchesOnlyYamlFilesInsideSubfolders) {
    EXPECT_EQ(Names(GuidMapper::FindYamlFiles(temp.path().string())),
              (std::vector<std::string>{"Bag.asset", "Group.asset", "Other.asset", "Shop.prefab"}));
}

// Top.prefab holds the searched id but keeps it, as it was never among the results. After the
// replacement TargetGuid still names the old id, not ccc333.
TEST_F(AssetToolsTest, FiltersByIdAndRewritesOnlyThoseReferences) {
    GuidMapper mapper(temp.path().string());
    mapper.FilterBy("aaa111");
    EXPECT_EQ(mapper.TargetGuid(), "aaa111");
    EXPECT_EQ(Names(mapper.GetCurrentFilteredResult()), (std::vector<std::string>{"Bag.asset", "Group.asset", "Shop.prefab"}));
    mapper.ReplaceWith("ccc333");
    EXPECT_EQ(testsupport::ReadFile(temp / "UI" / "Shop.prefab"),
              "%YAML 1.1\n--- !u!1 &1\nm_Script: {fileID: 11500000, guid: ccc333, type: 3}\n");
    EXPECT_EQ(testsupport::ReadFile(temp / "UI" / "Other.asset"), kOther);
    EXPECT_EQ(testsupport::ReadFile(temp / "Top.prefab"), kPrefab);
    EXPECT_EQ(mapper.TargetGuid(), "aaa111");
}

// The second, empty filter must also discard the three matches of the first one; otherwise
// ReplaceWith would still rewrite Shop.prefab.
TEST_F(AssetToolsTest, AnEmptyIdFiltersNothingAndReplacesNothing) {
    GuidMapper mapper(temp.path().string());
    mapper.FilterBy("aaa111");
    mapper.FilterBy("");
    EXPECT_EQ(mapper.TargetGuid(), "");
    EXPECT_TRUE(mapper.GetCurrentFilteredResult().empty());
    mapper.ReplaceWith("ccc333");
    EXPECT_EQ(testsupport::ReadFile(temp / "UI" / "Shop.prefab"), kPrefab);
}

// Collected paths lose the data path but keep the leading slash: <temp>/UI/Shop.prefab becomes
// /UI/Shop.prefab.
TEST_F(AssetToolsTest, CacheListCollectsRelativeToTheDataFolderWithoutAddressables) {
    engine::Application::SetDataPath(temp.path().string());
    YamlCacheList list;
    list.CollectFromReadFile();
    ASSERT_TRUE(list.filePaths.has_value());
    std::vector<std::string> paths = *list.filePaths;
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/UI/Deep/Bag.asset", "/UI/Other.asset", "/UI/Shop.prefab"}));
    // Refresh leaves the optional engaged with an empty list; it doesn't reset it to nullopt.
    list.Refresh();
    EXPECT_TRUE(list.filePaths->empty());
}

TEST_F(AssetToolsTest, YamlTestWarnsOnlyForFilesWithoutAFirstLine) {
    YamlCacheList list;
    EXPECT_FALSE(list.IsYaml((temp / "UI" / "Empty.asset").string()));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[warning] " + (temp / "UI" / "Empty.asset").string()));
    // Clearing here lets the final count of zero cover just the next two files. Script.cs has a
    // first line, so it is refused without a warning.
    log.Clear();
    EXPECT_FALSE(list.IsYaml((temp / "UI" / "Script.cs").string()));
    EXPECT_TRUE(list.IsYaml((temp / "UI" / "Shop.prefab").string()));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
}

// The extension is taken from the last path component: "dir.png/file" is kept, since .png belongs
// to the folder, while "dir/x.CS" is blocked.
TEST_F(AssetToolsTest, ExtensionsAreBlockedIgnoringCase) {
    for (const char* blocked : {"Model.FBX", "a.Png", "b.meta", "dir/x.CS"}) EXPECT_TRUE(YamlCacheList::IsBlockedByExtension(blocked)) << blocked;
    for (const char* kept : {"c.asset", "noextension", "dir.png/file"}) EXPECT_FALSE(YamlCacheList::IsBlockedByExtension(kept)) << kept;
    // The directory test looks at the disk entry, so it needs paths that exist: the folder UI is
    // blocked, the prefab in it isn't.
    EXPECT_TRUE(YamlCacheList::IsBlockedByDirectorie((temp / "UI").string()));
    EXPECT_FALSE(YamlCacheList::IsBlockedByDirectorie((temp / "UI" / "Shop.prefab").string()));
}

// Shop exists under UIAsync alone, so line a is redirected there and lower-cased; Bag exists under
// UI and is just lower-cased. Gone exists in neither folder and keeps its spelling. The unquoted
// path in d changes like the one in a. Line e climbs four levels from UI, out of Assets into the
// project folder, and stays as written. The output gains a final newline that the source lacks.
TEST_F(AssetToolsTest, RenameHelperPointsUiPathsAtTheExistingPrefab) {
    const fs::path project = temp / "project";
    testsupport::WriteFile(project / "Assets" / "AssetBundles/Prefabs/UIAsync/Shop.asset", "x");
    testsupport::WriteFile(project / "Assets" / "AssetBundles/Prefabs/UI/Bag.asset", "x");
    fs::create_directories(project / "Assets");
    engine::Application::SetDataPath((project / "Assets").string());
    auto* helper = engine::GameObject::Create("helper")->AddComponent<AssetIdRenameHelper>();
    helper->projectFolder = project.string();
    helper->source =
        "a: \"AssetBundles/Prefabs/UI/Shop.asset\"\n"
        "b: \"AssetBundles/Prefabs/UI/Bag.asset\"\n"
        "c: \"AssetBundles/Prefabs/UI/Gone.asset\"\n"
        "d: AssetBundles/Prefabs/UI/Shop.asset unquoted\n"
        "e: \"AssetBundles/Prefabs/UI/../../../../secret.asset\"";
    helper->Process();
    EXPECT_EQ(testsupport::ReadFile(project / "Assets" / "output.txt"),
              "a: \"assetbundles/prefabs/uiasync/shop.asset\"\n"
              "b: \"assetbundles/prefabs/ui/bag.asset\"\n"
              "c: \"AssetBundles/Prefabs/UI/Gone.asset\"\n"
              "d: assetbundles/prefabs/uiasync/shop.asset unquoted\n"
              "e: \"AssetBundles/Prefabs/UI/../../../../secret.asset\"\n");
}

// Dots are allowed as long as the result stays inside: "UI/../UI/Shop.prefab" does, while
// "UI/../../x" ends beside the folder. An absolute path and an empty one are refused as well.
TEST_F(AssetToolsTest, ContainedPathsStayInsideTheirFolder) {
    EXPECT_TRUE(Tools::ContainedPath::Resolve(temp.path(), "UI/Shop.prefab"));
    EXPECT_TRUE(Tools::ContainedPath::Resolve(temp.path(), "UI/../UI/Shop.prefab"));
    for (const char* escaping : {"../x", "UI/../../x", "/etc/passwd", ""}) EXPECT_FALSE(Tools::ContainedPath::Resolve(temp.path(), escaping)) << escaping;
    // The link leads to the folder that contains temp, so "link/x" leaves it without any dots;
    // comparing the path text alone would accept it.
    fs::create_directory_symlink(fs::temp_directory_path(), temp / "link");
    EXPECT_FALSE(Tools::ContainedPath::Resolve(temp.path(), "link/x"));
    EXPECT_EQ(Names(GuidMapper::FindYamlFiles(temp.path().string())).size(), 4u);  // the link is not followed
}

// Both a and b are GameObjects, while helper is a component. One object of another type fails the
// whole list, and an empty list passes.
TEST_F(AssetToolsTest, CheckTypeWantsTheExactRunTimeType) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    auto* helper = a->AddComponent<AssetIdRenameHelper>();
    EXPECT_TRUE(EngineGuidMapper::GuidSimpleTool::CheckType(a, {}));
    EXPECT_TRUE(EngineGuidMapper::GuidSimpleTool::CheckType(a, {engine::Ref<engine::Object>(b)}));
    EXPECT_FALSE(EngineGuidMapper::GuidSimpleTool::CheckType(a, {engine::Ref<engine::Object>(b), engine::Ref<engine::Object>(helper)}));
}

}  // namespace
