#include "foundation/assets/AssetManager.h"

#include "foundation/hotfix/HotUpdateManager.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/Task.h"
#include "support/LocalPorts.h"

namespace assettest {
namespace {

using Project::AssetManager;

template <class T>
T Await(engine::Task<T>& task) {
    EXPECT_TRUE(engine::RunUntilComplete(task));
    if constexpr (!std::is_void_v<T>) return task.Result();
}

using testsupport::RefusedPort;

// A built-in local catalog, and a remote catalog served under /1.0.3 whose base is RuntimePath.
class AssetManagerTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        AssetManager::RuntimePath.clear();
        const std::string atlas = R"({"sprites": ["ok"]})";
        builtIn_ = {{Entry("sheets/a.json", "sheets/a.json", "A", AssetKind::TextAsset, {"sheets"}), "A"},
                    {Entry("sheets/b.json", "sheets/b.json", "B", AssetKind::TextAsset, {"sheets"}), "B"},
                    {Entry("spriteatlas/ui_common.spriteatlas", "ui_common.spriteatlas", atlas, AssetKind::SpriteAtlas), atlas}};
        ContentCatalog local;
        local.id = "builtin";
        for (const auto& [entry, bytes] : builtIn_) {
            WriteFile(folder_ / "builtin" / entry.file, bytes);
            local.entries.push_back(entry);
        }
        WriteFile(folder_ / "builtin" / "catalog.json", local.ToJson());
        AddressablesSettings settings = Addressables::settings();
        settings.builtInCatalogPath = folder_ / "builtin" / "catalog.json";
        Addressables::Configure(settings);

        remote_.id = "remote";
        remote_.base = std::string("{") + AssetManager::RuntimePathProperty + "}";
        AddRemote("patch/big.bytes", std::string(200 * 1024, 'x'));
        AddRemote("patch/small.bytes", "small");
        server_.Serve("/1.0.3/catalog_cached.json", remote_.ToJson());
        manager_ = AssetManager::Instance();
    }
    void AddRemote(const std::string& file, const std::string& bytes) {
        remote_.entries.push_back(Entry(file, file, bytes, AssetKind::TextAsset, {"Patch"}));
        server_.Serve("/1.0.3/" + file, bytes);
    }
    std::string SavedCatalog() const { return ReadFile(folder_ / "persistent" / "catalog_cached.json"); }
    std::vector<std::string> LocatorIds() const {
        std::vector<std::string> ids;
        for (const auto& locator : Addressables::ResourceLocators()) ids.push_back(locator->LocatorId());
        return ids;
    }
    bool UpdateFrom(const std::string& url, std::vector<std::string>& events, bool cleanCache = false) {
        auto task = manager_->UpdateCatalog(
            url, [&] { events.push_back("success"); }, [&](const std::string& m) { events.push_back("failed:" + m); },
            cleanCache);
        Await(task);
        return !events.empty() && events.front() == "success";
    }

    ContentServer server_;
    ContentCatalog remote_;
    std::vector<std::pair<CatalogEntry, std::string>> builtIn_;
    AssetManager* manager_ = nullptr;
};

TEST(AssetManagerVersionTest, IsTheLastPathSegment) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "None"}, {"https://cdn.example/game/1.0.3", "1.0.3"}, {"https://cdn.example/game/", ""}, {"1.2", "1.2"}};
    for (const auto& [path, version] : cases) {
        AssetManager::RuntimePath = path;
        EXPECT_EQ(AssetManager::Version(), version) << path;
    }
    AssetManager::RuntimePath.clear();
}

TEST_F(AssetManagerTest, UpdateCatalogInstallsTheServedCatalogAndCleansAfterSuccess) {
    // A stale cached version that the new catalog does not name.
    WriteFile(*Addressables::Cache().PathOf("patch/small.bytes", Sha256::Hex("stale")), "stale");
    std::vector<std::string> events;
    EXPECT_TRUE(UpdateFrom(server_.Url("/1.0.3"), events, /*cleanCache=*/true));
    EXPECT_EQ(events, std::vector<std::string>{"success"});
    EXPECT_EQ(AssetManager::Version(), "1.0.3");
    EXPECT_EQ(SavedCatalog(), remote_.ToJson());
    EXPECT_EQ(LocatorIds(), std::vector<std::string>{"remote"}) << "the installed catalog is the only one";
    EXPECT_TRUE(Addressables::Cache().Entries().empty()) << "the clean ran";

    // Download size, the download with progress, and the size afterwards.
    std::vector<std::int64_t> sizes;
    auto size = manager_->GetDownloadSizeAsync("Patch", [&](std::int64_t s) { sizes.push_back(s); }, nullptr);
    EXPECT_EQ(Await(size), 200 * 1024 + 5);
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    bool succeeded = false;
    auto download = manager_->DownloadAsync(
        "Patch", [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); },
        [&] { succeeded = true; }, [&](const std::string& m) { ADD_FAILURE() << m; });
    ASSERT_EQ(progress.size(), 1u) << "the first report comes before the first wait";
    EXPECT_EQ(progress[0].second, 200 * 1024 + 5);
    Await(download);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(manager_->GetDownloadSize("Patch", nullptr), 0);
    auto again = manager_->GetDownloadSizeAsync("Patch", [&](std::int64_t s) { sizes.push_back(s); }, nullptr);
    Await(again);
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{200 * 1024 + 5, 0}));
    auto asset = manager_->LoadAssetAsync<TextAsset>("patch/small.bytes");
    EXPECT_EQ(Await(asset)->text(), "small");

    // A restart installs the saved catalog without the server.
    Addressables::ClearResourceLocators();
    auto local = manager_->InitializeLocalCatalog(nullptr, nullptr);
    EXPECT_TRUE(Await(local));
    EXPECT_EQ(LocatorIds(), std::vector<std::string>{"remote"});
}

TEST_F(AssetManagerTest, CacheIsCleanedOnlyWhenAskedAndAfterOnSuccess) {
    const auto stale = *Addressables::Cache().PathOf("patch/small.bytes", Sha256::Hex("stale"));
    WriteFile(stale, "stale");
    std::vector<std::string> events;
    ASSERT_TRUE(UpdateFrom(server_.Url("/1.0.3"), events, /*cleanCache=*/false));
    EXPECT_TRUE(std::filesystem::exists(stale)) << "no clean without cleanCache";

    bool staleAtSuccess = false;
    auto task = manager_->UpdateCatalog(
        server_.Url("/1.0.3"), [&] { staleAtSuccess = std::filesystem::exists(stale); },
        [](const std::string& m) { ADD_FAILURE() << m; }, /*cleanCache=*/true);
    Await(task);
    EXPECT_TRUE(staleAtSuccess) << "onSuccess runs before the clean";
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(AssetManagerTest, FailedUpdatesKeepTheSavedCatalogAndTheRegisteredOnes) {
    std::vector<std::string> events;
    ASSERT_TRUE(UpdateFrom(server_.Url("/1.0.3"), events));
    const std::string saved = SavedCatalog();
    server_.Serve("/bad/catalog_cached.json", "<html>maintenance</html>");
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/2.0";
    for (const std::string& url : {unreachable, server_.Url("/missing"), server_.Url("/bad")}) {
        engine::LogCapture log;
        events.clear();
        EXPECT_FALSE(UpdateFrom(url, events)) << url;
        ASSERT_EQ(events.size(), 1u);
        EXPECT_TRUE(events[0].starts_with("failed:")) << events[0];
        EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
        EXPECT_EQ(AssetManager::RuntimePath, url);
        EXPECT_EQ(SavedCatalog(), saved);
        EXPECT_EQ(LocatorIds(), std::vector<std::string>{"remote"});
    }
    engine::LogCapture log;
    events.clear();
    UpdateFrom(unreachable, events);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[AssetManager] Failed on GET catalog file from " + unreachable + "/catalog_cached.json: "));
}

TEST_F(AssetManagerTest, InitializeWithoutSavedCatalogFailsAndKeepsTheBuiltInOne) {
    engine::LogCapture log;
    std::string failure;
    auto task = manager_->InitializeLocalCatalog([] { ADD_FAILURE(); }, [&](const std::string& m) { failure = m; });
    EXPECT_FALSE(Await(task));
    EXPECT_FALSE(failure.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[AssetManager] Failed on load catalog file from "));
    EXPECT_EQ(LocatorIds(), std::vector<std::string>{"builtin"});
}

TEST_F(AssetManagerTest, AServedCatalogReadsNoLocalFolder) {
    // Catalogs whose bundles would be read from this device's folders: an absolute base, one
    // that climbs out of the data folder, and none (beside the saved catalog).
    WriteFile(folder_ / "persistent" / "sheets" / "a.json", "A");
    for (const std::string& base : {(folder_ / "builtin").string(), std::string("../builtin"), std::string()}) {
        SCOPED_TRACE(base);
        ContentCatalog hostile;
        hostile.id = "hostile";
        hostile.base = base;
        hostile.entries.push_back(builtIn_[0].first);
        server_.Serve("/evil/catalog_cached.json", hostile.ToJson());
        std::vector<std::string> events;
        ASSERT_TRUE(UpdateFrom(server_.Url("/evil"), events));
        engine::LogCapture log;
        auto load = manager_->LoadAssetAsync<TextAsset>("sheets/a.json");
        EXPECT_EQ(Await(load), nullptr);
        manager_->ReleaseAll();
    }
    // A base in upper case is a remote address, not a folder.
    remote_.base = "HTTP" + server_.Url("/1.0.3").substr(4);
    server_.Serve("/upper/catalog_cached.json", remote_.ToJson());
    std::vector<std::string> events;
    ASSERT_TRUE(UpdateFrom(server_.Url("/upper"), events));
    auto asset = manager_->LoadAssetAsync<TextAsset>("patch/small.bytes");
    const auto small = Await(asset);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->text(), "small");
}

TEST_F(AssetManagerTest, SizeOfAKeyWithNoLocationIsZero) {
    std::vector<std::int64_t> sizes;
    auto size = manager_->GetDownloadSizeAsync("nothing", [&](std::int64_t s) { sizes.push_back(s); }, nullptr);
    EXPECT_EQ(Await(size), 0);
    EXPECT_EQ(sizes, std::vector<std::int64_t>{0});
    EXPECT_EQ(manager_->GetDownloadSize("nothing", nullptr), 0);
    EXPECT_EQ(manager_->GetDownloadSize("sheets", nullptr), 0) << "local content needs no download";
}

TEST_F(AssetManagerTest, RefusedDownloadReportsAndLeavesTheCache) {
    std::vector<std::string> events;
    ASSERT_TRUE(UpdateFrom(server_.Url("/1.0.3"), events));
    server_.Serve("/1.0.3/patch/small.bytes", "SMALL");
    engine::LogCapture log;
    std::string failure;
    auto download = manager_->DownloadAsync("Patch", nullptr, [] { ADD_FAILURE(); }, [&](const std::string& m) { failure = m; });
    Await(download);
    EXPECT_NE(failure.find("hash does not match"), std::string::npos) << failure;
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[AssetManager] Failed on downloading Patch: "));
    EXPECT_TRUE(Addressables::Cache().GetCachedVersions("patch/small.bytes").empty());
}

TEST_F(AssetManagerTest, LoadsAreKeptPerAddressUntilReleased) {
    int progressCalls = 0;
    std::shared_ptr<TextAsset> loaded;
    auto first = manager_->LoadAssetAsync<TextAsset>(
        "sheets/a.json", [&](float) { ++progressCalls; }, [&](std::shared_ptr<TextAsset> a) { loaded = a; });
    const auto asset = Await(first);
    ASSERT_TRUE(asset);
    EXPECT_EQ(loaded, asset);
    EXPECT_EQ(progressCalls, 1) << "a load done at the first check reports once";

    auto second = manager_->LoadAssetAsync<TextAsset>("sheets/a.json", [&](float) { ++progressCalls; });
    EXPECT_EQ(Await(second), asset);
    EXPECT_EQ(progressCalls, 1) << "a cached address reports no progress";
    auto wrongType = manager_->LoadAssetAsync<SpriteAtlas>("sheets/a.json");
    EXPECT_EQ(Await(wrongType), nullptr);

    manager_->Release("never-loaded");
    manager_->Release("sheets/a.json");
    auto third = manager_->LoadAssetAsync<TextAsset>("sheets/a.json");
    EXPECT_NE(Await(third)->GetInstanceID(), asset->GetInstanceID()) << "a release lets the next load start anew";

    // Labels: answered from the table the second time.
    std::vector<float> listProgress;
    auto list = manager_->LoadAssetsAsync<TextAsset>("sheets", [&](float p) { listProgress.push_back(p); });
    const auto assets = Await(list);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_TRUE(listProgress.empty()) << "a list load done at once reports nothing";
    auto listAgain = manager_->LoadAssetsAsync<TextAsset>("sheets");
    EXPECT_EQ(Await(listAgain), assets);
    manager_->ReleaseAll();
    auto afterAll = manager_->LoadAssetsAsync<TextAsset>("sheets");
    EXPECT_NE(Await(afterAll)[0]->GetInstanceID(), assets[0]->GetInstanceID());
}

TEST_F(AssetManagerTest, TwoLoadsStartedTogetherKeepOneHandle) {
    std::vector<std::string> events;
    ASSERT_TRUE(UpdateFrom(server_.Url("/1.0.3"), events));
    std::vector<std::shared_ptr<TextAsset>> loaded;
    auto onLoaded = [&](std::shared_ptr<TextAsset> asset) { loaded.push_back(std::move(asset)); };
    auto first = manager_->LoadAssetAsync<TextAsset>("patch/small.bytes", nullptr, onLoaded);
    auto second = manager_->LoadAssetAsync<TextAsset>("patch/small.bytes", nullptr, onLoaded);
    ASSERT_FALSE(first.IsCompleted()) << "a remote bundle is downloaded first";
    const auto asset = Await(first);
    EXPECT_EQ(Await(second), asset);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded[0] && loaded[0] == loaded[1]);

    // One entry for the address: one release and the next load starts anew.
    manager_->Release("patch/small.bytes");
    auto third = manager_->LoadAssetAsync<TextAsset>("patch/small.bytes");
    EXPECT_NE(Await(third)->GetInstanceID(), asset->GetInstanceID());
}

TEST_F(AssetManagerTest, MissingAndMiscasedAddressesFailWithoutEntries) {
    for (const std::string key : {"sheets/missing.json", "Sheets/A.json", "../builtin/sheets/a.json"}) {
        engine::LogCapture log;
        int failures = 0;
        auto load = manager_->LoadAssetAsync<TextAsset>(key, nullptr, [](auto) { ADD_FAILURE(); },
                                                        [&](const std::exception_ptr& e) { failures += e ? 1 : 0; });
        EXPECT_EQ(Await(load), nullptr);
        EXPECT_EQ(failures, 1) << key;
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[AssetManager] Failed on loading asset " + key + ": "));
        auto quiet = manager_->LoadAssetAsync<TextAsset>(key);  // no callbacks: the warning alone
        EXPECT_EQ(Await(quiet), nullptr);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 2u) << "a failed load keeps no entry";
    }
}

TEST_F(AssetManagerTest, AtlasRequestsLoadTheLowerCasedAddressAtOnce) {
    std::vector<std::shared_ptr<SpriteAtlas>> bound;
    auto bind = [&](std::shared_ptr<SpriteAtlas> atlas) { bound.push_back(std::move(atlas)); };
    engine::LogCapture log;
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas("UI_Common", bind));
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas("Missing", bind));
    ASSERT_EQ(bound.size(), 2u);
    ASSERT_TRUE(bound[0]);
    EXPECT_TRUE(bound[0]->HasSprite("ok"));
    EXPECT_EQ(bound[1], nullptr);
    EXPECT_TRUE(log.Contains("spriteatlas/missing.spriteatlas"));

    engine::Object::DestroyImmediate(manager_->gameObject());
    EXPECT_EQ(SpriteAtlasManager::handlerCount(), 0) << "the handler goes with the service";
}

TEST_F(AssetManagerTest, ScenesLoadAndUnloadThroughTheService) {
    const std::string scene = R"({"objects": [{"name": "Arena"}]})";
    RegisterLocal("scenes", {{Entry("scenes/arena.scene", "arena.scene", scene, AssetKind::Scene), scene}});
    auto load = manager_->LoadSceneAsync("scenes/arena.scene", engine::LoadSceneMode::Additive, true);
    const SceneInstance instance = Await(load);
    ASSERT_NE(instance.scene, nullptr);
    EXPECT_NE(instance.scene->Find("Arena"), nullptr);
    manager_->UnloadScene(instance);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("arena"), nullptr);
}

// The metadata list and images of the hot-update host come through the service by default.
TEST_F(AssetManagerTest, MetadataImagesLoadThroughTheServiceByDefault) {
    const std::string good = std::string("BGAOTIMG\x01\0\0\0", 12) + "data";
    RegisterLocal("aot", {{Entry("hotfix/strippedaot/aotdlllist.json", "aotdlllist.json", R"(["Mscorlib", "System"])"),
                           R"(["Mscorlib", "System"])"},
                          {Entry("hotfix/strippedaot/mscorlib.bytes", "mscorlib.bytes", good), good}});
    int loaded = 0;
    std::string failure;
    auto task = Project::HotUpdateManager::Instance()->LoadMetadataForAOTAssembly(
        [&] { ++loaded; }, [&](std::exception_ptr error) { failure = engine::ExceptionMessage(error); });
    Await(task);
    EXPECT_EQ(loaded, 0);
    EXPECT_NE(failure.find("hotfix/strippedaot/system.bytes"), std::string::npos) << failure;

    const std::string system = std::string("BGAOTIMG\x01\0\0\0", 12) + "system";
    RegisterLocal("aot2", {{Entry("hotfix/strippedaot/system.bytes", "system.bytes", system), system}});
    failure.clear();
    auto again = Project::HotUpdateManager::Instance()->LoadMetadataForAOTAssembly(
        [&] { ++loaded; }, [&](std::exception_ptr error) { failure = engine::ExceptionMessage(error); });
    Await(again);
    EXPECT_EQ(loaded, 1) << failure;
}

}  // namespace
}  // namespace assettest
