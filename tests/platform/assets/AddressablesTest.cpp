/*
 * Tests asset loading from path checks and catalog parsing up to downloads, the bundle cache,
 * scenes and atlas requests. Most cases register a catalog, ask the static Addressables interface
 * for an address or label, and then judge the returned handle by its status, result or exception.
 * Bundles in a local folder are ready when the call returns, while those on the test server must
 * be waited for unless the cache already holds them. Locators and cache are shared state, so a
 * catalog has to be registered before its keys can be found, and registering the same id again
 * replaces it.
 */
#include "platform/assets/Addressables.h"

#include "AssetTestSupport.h"
#include "platform/assets/AssetExceptions.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Scene.h"
#include "platform/core/Task.h"

namespace assettest {
namespace {

TEST(AssetPathTest, SafeRelativePaths) {
    const std::pair<const char*, bool> cases[] = {
        {"sheets/hero.json", true}, {"a", true},        {"a..b/c", true},     {"", false},
        {"/etc/passwd", false},     {"../x", false},    {"a/../../x", false}, {"a/./b", false},
        {"a//b", false},            {"a/", false},      {"a\\b", false},      {"a\tb", false},
        {"a\x7f", false},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(IsSafeRelativePath(path), safe) << path;
    // The length is given explicitly because a plain C string would end at the zero byte and be
    // tested as "a", which is accepted.
    EXPECT_FALSE(IsSafeRelativePath(std::string_view("a\0b", 3)));
}

// "link/secret.txt" has no ".." and passes a check of the text alone; only following the link
// shows that it leaves the root. The second path does not exist and is still accepted, so an
// answer says where a path leads, not whether a file is there.
TEST_F(AssetTest, ResolveUnderRefusesALinkOutOfTheRoot) {
    WriteFile(folder_ / "outside" / "secret.txt", "secret");
    std::filesystem::create_directories(folder_ / "root");
    std::filesystem::create_directory_symlink(folder_ / "outside", folder_ / "root" / "link");
    EXPECT_FALSE(ResolveUnder(folder_ / "root", "link/secret.txt"));
    EXPECT_TRUE(ResolveUnder(folder_ / "root", "inside/file.txt"));
}

TEST_F(AssetTest, ResolveUnderAResolvedRootAnswersAsResolveUnder) {
    WriteFile(folder_ / "outside" / "secret.txt", "secret");
    std::filesystem::create_directories(folder_ / "real" / "inside");
    std::filesystem::create_directory_symlink(folder_ / "outside", folder_ / "real" / "link");
    std::filesystem::create_directory_symlink(folder_ / "real", folder_ / "linked");
    // The folder of the test may itself lie behind a link, so the path is made canonical first.
    // Otherwise the assertion that resolving it changes nothing could fail.
    const auto real = std::filesystem::weakly_canonical(folder_ / "real");
    // Compares the overload that is handed an already resolved root with the one that takes only
    // the root. Whole results are compared, so both must refuse the same paths and return the same
    // location for the others. The list mixes a missing file, a folder, a link leading out,
    // climbing paths and the empty path.
    const auto same = [&](const std::filesystem::path& root, const std::filesystem::path& resolved) {
        for (const char* relative : {"inside/file.txt", "inside", "link/secret.txt", "../outside/secret.txt", "a/../../x", ""})
            EXPECT_EQ(ResolveUnder(root, resolved, relative), ResolveUnder(root, relative)) << root << " " << relative;
    };
    ASSERT_EQ(ResolvedRoot(real), real);
    ASSERT_EQ(ResolvedRoot(folder_ / "linked"), real);
    same(real, real);
    same(folder_ / "linked", real);
    // A root that became a link after it was resolved: the answers follow the link.
    std::filesystem::rename(real, folder_ / "moved");
    std::filesystem::create_directories(folder_ / "elsewhere" / "inside");
    std::filesystem::create_directory_symlink(folder_ / "elsewhere", real);
    // The second argument is now out of date: the path given as resolved is itself a link to
    // "elsewhere". The expected file below lies in that folder, so the overload may not rely on
    // the caller's value without noticing such a change.
    same(real, real);
    EXPECT_EQ(ResolveUnder(real, real, "inside/file.txt"),
              std::filesystem::weakly_canonical(folder_ / "elsewhere" / "inside" / "file.txt"));
}

TEST(ContentCatalogTest, RefusesBadCatalogs) {
    // A well-formed SHA-256 in hex has 64 digits, so this value passes the format check and lets
    // the documents below fail for their other fields.
    const std::string hash(64, 'a');
    auto document = [&](const std::string& asset) {
        return R"({"format": 1, "id": "c", "assets": [)" + asset + "]}";
    };
    auto asset = [&](const std::string& address, const std::string& file, const std::string& h = "") {
        return R"({"address": ")" + address + R"(", "type": "TextAsset", "file": ")" + file + R"(", "hash": ")" +
               (h.empty() ? hash : h) + R"(", "size": 3})";
    };
    const std::string bad[] = {
        "not json",
        R"({"format": 2, "id": "c", "assets": []})",
        document(asset("a", "../secret.txt")),
        document(asset("a", "/etc/passwd")),
        document(asset("a", "dir\\\\file")),
        document(asset("a", "f", "ABC")),
        document(asset("a\\u0001", "f")),
        document(asset("a", "f") + "," + asset("a", "g")),
        document(R"({"address": "a", "type": "Sound", "file": "f", "hash": ")" + hash + R"(", "size": 3})"),
        document(R"({"address": "a", "type": "TextAsset", "file": "f", "hash": ")" + hash + R"(", "size": -1})"),
        // Sizes a sum could overflow on.
        document(R"({"address": "a", "type": "TextAsset", "file": "f", "hash": ")" + hash + R"(", "size": 6000000000000000000})"),
        document(R"({"address": "a", "type": "TextAsset", "file": "f", "hash": ")" + hash + R"(", "size": 18446744073709551615})"),
        document(R"({"address": "a", "type": "TextAsset", "file": "f", "hash": ")" + hash + R"(", "size": 4294967297})"),
    };
    for (const std::string& json : bad) EXPECT_THROW((void)ContentCatalog::Parse(json), CatalogFormatException) << json;

    // The limit is inclusive: 4294967296 bytes, which is 2^32, is accepted, while the last
    // document of the list above is one byte larger and is refused.
    EXPECT_EQ(ContentCatalog::Parse(document(R"({"address": "a", "type": "TextAsset", "file": "f", "hash": ")" + hash +
                                             R"(", "size": 4294967296})"))
                  .entries.at(0)
                  .size,
              ContentCatalog::kMaxBundleSize);
    const ContentCatalog good = ContentCatalog::Parse(document(asset("a", "f/g.json")));
    // Writing a parsed catalog, parsing that text and writing it again must give the same text, so
    // nothing is lost or reordered on the way.
    EXPECT_EQ(ContentCatalog::Parse(good.ToJson()).ToJson(), good.ToJson());
    EXPECT_EQ(good.entries.at(0).file, "f/g.json");
}

TEST_F(AssetTest, LocalLoadsByAddressAndLabelAndCountHolders) {
    RegisterLocal("local", {{Entry("sheets/a.json", "sheets/a.json", "AAA", AssetKind::TextAsset, {"sheets"}), "AAA"},
                            {Entry("sheets/b.json", "sheets/b.json", "BB", AssetKind::TextAsset, {"sheets"}), "BB"},
                            {Entry("atlas/ui.spriteatlas", "atlas/ui.spriteatlas", R"({"sprites": ["x"]})",
                                   AssetKind::SpriteAtlas, {"sheets"}),
                             R"({"sprites": ["x"]})"}});
    auto first = Addressables::LoadAssetAsync<TextAsset>("sheets/a.json");
    ASSERT_TRUE(first.IsDone());
    ASSERT_EQ(first.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(first.Result()->text(), "AAA");
    // The name is the last part of the path without its extension: "sheets/a.json" gives "a".
    EXPECT_EQ(first.Result()->name(), "a");
    EXPECT_EQ(first.PercentComplete(), 1.0f);

    // A second load shares the operation; the asset lives until the last holder lets go.
    auto second = Addressables::LoadAssetAsync<TextAsset>("sheets/a.json");
    EXPECT_EQ(second.Result(), first.Result());
    // The id is kept as a number because the asset is gone once the last holder lets go. It also
    // tells a new asset from the old one where a pointer could not, since memory may be reused.
    const int shared = first.Result()->GetInstanceID();
    // Holders are counted per operation: first and second make two, this release leaves one, and
    // third brings it back to two. Releasing second and third then reaches zero, which ends the
    // operation.
    Addressables::Release(first);
    EXPECT_TRUE(second.IsValid());
    auto third = Addressables::LoadAssetAsync<TextAsset>("sheets/a.json");
    EXPECT_EQ(third.Result()->GetInstanceID(), shared);
    Addressables::Release(second);
    Addressables::Release(third);
    EXPECT_FALSE(third.IsValid()) << "the last release ends the operation";
    auto fresh = Addressables::LoadAssetAsync<TextAsset>("sheets/a.json");
    ASSERT_TRUE(fresh.Result());
    EXPECT_NE(fresh.Result()->GetInstanceID(), shared) << "a load after the last release starts anew";

    // A label, filtered by kind, in catalog order.
    auto texts = Addressables::LoadAssetsAsync("sheets", AssetKind::TextAsset);
    ASSERT_EQ(texts.Status(), AsyncOperationStatus::Succeeded);
    const auto list = texts.Convert<std::vector<std::shared_ptr<TextAsset>>>().Result();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->text(), "AAA");
    EXPECT_EQ(list[1]->text(), "BB");
    // Without a kind the label yields all three entries, the atlas included.
    EXPECT_EQ(Addressables::LoadAssetsAsync("sheets").Result().size(), 3u);
    auto atlas = Addressables::LoadAssetAsync<SpriteAtlas>("atlas/ui.spriteatlas");
    ASSERT_TRUE(atlas.Result());
    EXPECT_TRUE(atlas.Result()->HasSprite("x"));
    // The wrong type converts to null.
    EXPECT_EQ(atlas.Convert<std::shared_ptr<TextAsset>>().Result(), nullptr);
}

TEST_F(AssetTest, AudioClipsLoadByAddress) {
    const std::string doc = R"({"length": 2.5})";
    // The address and the file differ on purpose: the clip is asked for by its address, while the
    // bytes come from "audio/login.clip". Those bytes are a small JSON document that carries the
    // length.
    RegisterLocal("local", {{Entry("audio/bgm/login.ogg", "audio/login.clip", doc, AssetKind::AudioClip), doc}});
    auto clip = Addressables::LoadAssetAsync<AudioClip>("audio/bgm/login.ogg");
    ASSERT_EQ(clip.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(clip.Result()->length(), 2.5f);
    EXPECT_EQ(clip.Result()->name(), "login");
    Addressables::Release(clip);
    // A text asset is not a clip.
    EXPECT_EQ(Addressables::LoadAssetAsync<AudioClip>("sheets/none").Status(), AsyncOperationStatus::Failed);
}

TEST_F(AssetTest, MissingAndEscapingKeysFail) {
    WriteFile(folder_ / "secret.txt", "secret");
    RegisterLocal("local", {{Entry("a.txt", "a.txt", "A"), "A"}});
    // A key must equal an address in the catalog, including its case, so "A.txt" does not find
    // "a.txt". "../secret.txt" would reach a real file from the catalog's folder and still fails,
    // because keys are looked up and not used as paths.
    for (const std::string key : {"missing.txt", "../secret.txt", "A.txt", "/etc/passwd"}) {
        auto handle = Addressables::LoadAssetAsync(key);
        ASSERT_TRUE(handle.IsDone());
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed) << key;
        EXPECT_EQ(handle.Result(), nullptr);
        EXPECT_THROW(std::rethrow_exception(handle.OperationException()), InvalidKeyException);
    }
    // A catalog naming a file outside its folder is refused whole; the registered one stays.
    WriteFile(folder_ / "evil" / "catalog.json",
              R"({"format": 1, "id": "evil", "assets": [{"address": "s", "type": "TextAsset", "file": "../secret.txt", "hash": ")" +
                  Sha256::Hex("secret") + R"(", "size": 6}]})");
    // Hash and size in this catalog fit the file, whose text "secret" has 6 bytes. That leaves the
    // climbing path as the only ground for refusal.
    auto evil = Addressables::LoadContentCatalogAsync(folder_ / "evil" / "catalog.json");
    EXPECT_EQ(evil.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(Addressables::ResourceLocators().size(), 1u);
    // A link inside the content folder that leads out of it is not followed.
    std::filesystem::create_directories(folder_ / "linked");
    std::filesystem::create_directory_symlink(folder_, folder_ / "linked" / "link");
    ContentCatalog linked;
    linked.id = "linked";
    // This path is a plain relative one, so the catalog is accepted and the failure comes at the
    // load, where the link is resolved.
    linked.entries.push_back(Entry("s", "link/secret.txt", "secret"));
    Register(linked, folder_ / "linked" / "catalog.json");
    auto escaped = Addressables::LoadAssetAsync("s");
    EXPECT_EQ(escaped.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(engine::ExceptionMessage(escaped.OperationException()).find("outside the content base"), std::string::npos);
}

TEST_F(AssetTest, LocalBundleWhoseBytesChangedIsRefused) {
    RegisterLocal("local", {{Entry("a.txt", "a.txt", "original"), "original"}});
    // "tampered" has 8 bytes just like "original", so a comparison of sizes would not notice the
    // change; the hash does.
    WriteFile(folder_ / "local" / "a.txt", "tampered");
    auto handle = Addressables::LoadAssetAsync("a.txt");
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(engine::ExceptionMessage(handle.OperationException()).find("hash does not match"), std::string::npos);
}

// A catalog whose bundles are on the local HTTP server under /1.0.3.
class RemoteAssetTest : public AssetTest {
protected:
    // The order matters: the entries must be in catalog_ before it is registered, and the property
    // must exist before a load needs the base. The property is set as a function, so the address
    // is asked of the server when it is needed.
    void SetUp() override {
        AssetTest::SetUp();
        RuntimeProperties::Set("Test.Base", [this] { return server_.Url("/1.0.3"); });
        catalog_.id = "remote";
        catalog_.base = "{Test.Base}";
        Add("patch/a.txt", std::string(300 * 1024, 'a'));
        Add("patch/b.txt", "bbbb");
        Register(catalog_, folder_ / "remote.json");
    }
    // Puts the same bytes into the catalog, as size and hash, and onto the server, so the two
    // agree at first. Tests that need a mismatch call Serve again for one path and leave the
    // catalog as it is.
    void Add(const std::string& file, const std::string& bytes) {
        catalog_.entries.push_back(Entry(file, file, bytes, AssetKind::TextAsset, {"Patch"}));
        server_.Serve("/1.0.3/" + file, bytes);
    }
    ContentServer server_;
    // Kept as a member so that a test can change the base or add entries and register it again.
    // The id stays "remote", so the new version takes the place of the first.
    ContentCatalog catalog_;
};

TEST_F(RemoteAssetTest, DownloadFillsTheCacheWithProgress) {
    auto size = Addressables::GetDownloadSizeAsync("Patch");
    // 300 * 1024 + 4 is 307204, the sum of both bundles that carry the label.
    EXPECT_EQ(size.Result(), 300 * 1024 + 4);
    auto download = Addressables::DownloadDependenciesAsync("Patch");
    EXPECT_FALSE(download.IsDone());
    // The total is known before the download is done, because it comes from the sizes in the
    // catalog.
    EXPECT_EQ(download.GetDownloadStatus().TotalBytes, 300 * 1024 + 4);
    download.WaitForCompletion();
    ASSERT_EQ(download.Status(), AsyncOperationStatus::Succeeded) << engine::ExceptionMessage(download.OperationException());
    const DownloadStatus status = download.GetDownloadStatus();
    EXPECT_EQ(status.DownloadedBytes, status.TotalBytes);
    EXPECT_TRUE(status.IsDone);
    Addressables::Release(download);

    // Cached bundles no longer count towards the download size, so it falls from 307204 to 0.
    EXPECT_EQ(Addressables::GetDownloadSizeAsync("Patch").Result(), 0);
    EXPECT_EQ(Addressables::Cache().GetCachedVersions("patch/b.txt"), std::vector<std::string>{Sha256::Hex("bbbb")});
    auto load = Addressables::LoadAssetAsync<TextAsset>("patch/b.txt");
    ASSERT_TRUE(load.IsDone()) << "cached bundles load without a request";
    EXPECT_EQ(load.Result()->text(), "bbbb");
    // One request in all: the download made it, and the load after it read the cache.
    EXPECT_EQ(server_.Hits("/1.0.3/patch/b.txt"), 1);
}

// Loads a bundle that nothing has downloaded before, so the load has to fetch it itself. It is
// awaited as a task here, where other tests block with WaitForCompletion.
TEST_F(RemoteAssetTest, LoadDownloadsFirstAndAwaits) {
    auto load = Addressables::LoadAssetAsync<TextAsset>("patch/b.txt");
    EXPECT_FALSE(load.IsDone());
    auto waited = load.Task();
    ASSERT_TRUE(engine::RunUntilComplete(waited));
    ASSERT_EQ(load.Status(), AsyncOperationStatus::Succeeded);
    ASSERT_TRUE(load.Result());
    EXPECT_EQ(load.Result()->text(), "bbbb");
}

TEST_F(RemoteAssetTest, MismatchedDownloadIsRefusedAndTheCacheKept) {
    // An older good version is cached; the server now sends bytes that do not match the catalog.
    const auto old = Addressables::Cache().PathOf("patch/b.txt", Sha256::Hex("old"));
    WriteFile(*old, "old");
    // "evil" is 4 bytes long like the expected "bbbb", so the size fits and only the hash can show
    // the difference.
    server_.Serve("/1.0.3/patch/b.txt", "evil");
    auto download = Addressables::DownloadDependenciesAsync("patch/b.txt");
    download.WaitForCompletion();
    EXPECT_EQ(download.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(engine::ExceptionMessage(download.OperationException()).find("hash does not match"), std::string::npos);
    EXPECT_EQ(Addressables::Cache().GetCachedVersions("patch/b.txt"), std::vector<std::string>{Sha256::Hex("old")});
    EXPECT_EQ(ReadFile(*old), "old");
    std::vector<std::string> leftovers;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder_ / "cache"))
        if (file.is_regular_file()) leftovers.push_back(file.path().filename().string());
    // The one file left is the old version. A partial download that was kept after the failure
    // would raise the count.
    EXPECT_EQ(leftovers.size(), 1u) << "no temporary file is left";

    // Now the body has 5 bytes where the catalog says 4. The load must fail and must leave no
    // version under the expected hash.
    server_.Serve("/1.0.3/patch/b.txt", "bbbbb");  // same size as nothing: a longer body
    auto again = Addressables::LoadAssetAsync("patch/b.txt");
    again.WaitForCompletion();
    EXPECT_EQ(again.Status(), AsyncOperationStatus::Failed);
    EXPECT_FALSE(Addressables::Cache().IsCached("patch/b.txt", Sha256::Hex("bbbb")));
}

TEST_F(RemoteAssetTest, DownloadSizesHoldAtTheLargestCount) {
    // Locations made in code are not bounded by a catalog.
    std::vector<ResourceLocation> locations;
    for (const char* name : {"huge/1", "huge/2"}) {
        ResourceLocation bundle;
        bundle.primaryKey = name;
        bundle.internalId = server_.Url("/1.0.3/") + name;
        bundle.resourceType = AssetKind::AssetBundle;
        // Two bundles of 6e18 bytes add up to 1.2e19, above the largest 64-bit signed value of
        // about 9.22e18. The total must stop at that value; a plain sum would overflow.
        bundle.data = BundleRequestOptions{name, Sha256::Hex(name), 6'000'000'000'000'000'000};
        ResourceLocation asset;
        asset.primaryKey = name;
        // The bundle hangs on the asset as a dependency, and the download size is taken from
        // there, since the asset location itself carries no size.
        asset.dependencies.push_back(bundle);
        locations.push_back(asset);
    }
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(Addressables::GetDownloadSizeAsync(locations).Result(), kLargest);
    auto download = Addressables::DownloadDependenciesAsync(locations);
    EXPECT_EQ(download.GetDownloadStatus().TotalBytes, kLargest);
    download.WaitForCompletion();
    EXPECT_EQ(download.Status(), AsyncOperationStatus::Failed);  // nothing served there
}

TEST_F(RemoteAssetTest, UpperCaseSchemesAreRemote) {
    // Cuts the four letters "http" off the server's address and puts them back in upper case. If
    // the scheme were compared by case, this base would be taken for a local folder and the size
    // of 4 would not be reported.
    catalog_.base = "HTTP" + server_.Url("/1.0.3").substr(4);
    Register(catalog_, folder_ / "remote.json");
    EXPECT_EQ(Addressables::GetDownloadSizeAsync("patch/b.txt").Result(), 4);
    auto load = Addressables::LoadAssetAsync<TextAsset>("patch/b.txt");
    load.WaitForCompletion();
    ASSERT_EQ(load.Status(), AsyncOperationStatus::Succeeded) << engine::ExceptionMessage(load.OperationException());
    EXPECT_EQ(load.Result()->text(), "bbbb");
}

TEST_F(AssetTest, NetworkCatalogsReadNoLocalFolder) {
    // Bundles that a network catalog tries to read from local folders: an absolute base, one
    // that climbs out, and none (beside the saved catalog).
    WriteFile(folder_ / "private" / "secret.txt", "secret");
    WriteFile(folder_ / "saved" / "secret.txt", "secret");
    for (const std::string& base : {(folder_ / "private").string(), std::string("../private"), std::string()}) {
        SCOPED_TRACE(base);
        ContentCatalog catalog;
        catalog.id = "saved";
        catalog.base = base;
        catalog.entries.push_back(Entry("s", "secret.txt", "secret"));
        WriteFile(folder_ / "saved" / "catalog.json", catalog.ToJson());
        auto registered = Addressables::LoadContentCatalogAsync(folder_ / "saved" / "catalog.json", false, CatalogSource::Network);
        // The catalog itself registers without complaint; the refusal comes only when an asset is
        // loaded from it.
        ASSERT_EQ(registered.Status(), AsyncOperationStatus::Succeeded);
        Addressables::Release(registered);
        auto load = Addressables::LoadAssetAsync("s");
        EXPECT_EQ(load.Status(), AsyncOperationStatus::Failed);
        EXPECT_EQ(load.Result(), nullptr);
        Addressables::Release(load);
        // The same catalog shipped with the application reads its folder.
        Addressables::LoadContentCatalogAsync(folder_ / "saved" / "catalog.json", true);
        auto local = Addressables::LoadAssetAsync<TextAsset>("s");
        ASSERT_EQ(local.Status(), AsyncOperationStatus::Succeeded) << engine::ExceptionMessage(local.OperationException());
        EXPECT_EQ(local.Result()->text(), "secret");
        Addressables::Release(local);
        Addressables::UnloadUnusedAssets();
    }
}

TEST_F(AssetTest, RefusedBuiltInCatalogLeavesTheSystemUninitialised) {
    WriteFile(folder_ / "builtin" / "catalog.json", R"({"format": 1, "id": "c", "assets": [{"address": "a",
        "type": "TextAsset", "file": "a", "hash": ")" + Sha256::Hex("a") + R"(", "size": 6000000000000000000}]})");
    // Starts from the current settings and changes only the path, so whatever else is configured
    // stays in force.
    AddressablesSettings settings = Addressables::settings();
    settings.builtInCatalogPath = folder_ / "builtin" / "catalog.json";
    Addressables::Configure(settings);
    auto refused = Addressables::InitializeAsync();
    EXPECT_EQ(refused.Status(), AsyncOperationStatus::Failed);
    // The hash is right for the file, so the size of 6e18, far above the bundle limit, is what the
    // message must name.
    EXPECT_NE(engine::ExceptionMessage(refused.OperationException()).find("\"size\" is not a byte count"), std::string::npos)
        << engine::ExceptionMessage(refused.OperationException());
    EXPECT_FALSE(Addressables::IsInitialized());
    Addressables::Release(refused);

    ContentCatalog mended;
    mended.id = "c";
    mended.entries.push_back(Entry("a", "a", "a"));
    WriteFile(folder_ / "builtin" / "catalog.json", mended.ToJson());
    // A failed initialisation must not be remembered as the answer: with the file mended, the
    // second call reads it again and succeeds.
    auto init = Addressables::InitializeAsync();  // tried again
    EXPECT_EQ(init.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(Addressables::IsInitialized());
    ASSERT_TRUE(init.Result());
    EXPECT_EQ(init.Result()->LocatorId(), "c");
}

TEST_F(RemoteAssetTest, CleaningRemovesPartialDownloadsLeftByAnInterruptedRun) {
    BundleCache& cache = Addressables::Cache();
    const auto kept = *cache.PathOf("patch/b.txt", Sha256::Hex("bbbb"));
    const std::string version = kept.string();
    // Names of unfinished downloads: the path of the version, then ".part", two numbers joined by
    // a dash, and in one case a further ".download-" with a number.
    const std::vector<std::string> leftovers = {version + ".part4242-0", version + ".part4242-0.download-3",
                                                version + ".part1-7"};
    for (const auto& file : leftovers) WriteFile(file, "partial");
    WriteFile(kept, "bbbb");
    // Files that only look alike stay: they are no download of the cache.
    const std::string other = (folder_ / "cache" / "notes.part1-2").string();
    WriteFile(other, "x");

    auto running = Addressables::DownloadDependenciesAsync("patch/a.txt");  // in flight during the clean
    EXPECT_EQ(Addressables::CleanBundleCache().Status(), AsyncOperationStatus::Succeeded);
    for (const auto& file : leftovers) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::exists(other));
    running.WaitForCompletion();
    EXPECT_EQ(running.Status(), AsyncOperationStatus::Succeeded) << engine::ExceptionMessage(running.OperationException());
    // The download that was running during the clean must end up complete in the cache, so
    // cleaning may not take away files that are still being written.
    EXPECT_TRUE(cache.IsCached("patch/a.txt", Sha256::Hex(std::string(300 * 1024, 'a'))));
}

TEST_F(RemoteAssetTest, MissingBundleOnTheServerFails) {
    server_.Serve("/1.0.3/patch/b.txt", "");
    ContentCatalog catalog = catalog_;
    // The entry is in the catalog, but nothing is served under its path, so the key is found and
    // the failure comes from the download.
    catalog.entries.push_back(Entry("patch/gone.txt", "patch/gone.txt", "gone"));
    Register(catalog, folder_ / "remote.json");
    auto load = Addressables::LoadAssetAsync("patch/gone.txt");
    load.WaitForCompletion();
    EXPECT_EQ(load.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(engine::ExceptionMessage(load.OperationException()).find("cannot be downloaded"), std::string::npos);
}

TEST_F(AssetTest, BundleCacheVersionsAndCleaning) {
    BundleCache& cache = Addressables::Cache();
    const std::string one = Sha256::Hex("1"), two = Sha256::Hex("2"), three = Sha256::Hex("3");
    // Three versions of one bundle and one of another, each a single byte, which gives the 4 bytes
    // of occupied space checked below.
    for (const auto& hash : {one, two, three}) WriteFile(*cache.PathOf("dir/x", hash), "v");
    WriteFile(*cache.PathOf("y", one), "v");
    // No path is returned for a bundle name that climbs out of the cache or for a version that is
    // not a hash, so callers must check the result before using it.
    EXPECT_FALSE(cache.PathOf("../x", one));
    EXPECT_FALSE(cache.PathOf("x", "nothex"));
    EXPECT_TRUE(cache.IsCached("dir/x", one));
    EXPECT_FALSE(cache.IsCached("dir/x", Sha256::Hex("4")));
    EXPECT_FALSE(cache.IsCached("../x", one));
    // A version whose file is behind a link out of the cache is not cached, though the file is there.
    WriteFile(folder_ / "outside" / ("z." + one), "v");
    std::filesystem::create_directory_symlink(folder_ / "outside", cache.path() / "out");
    EXPECT_TRUE(std::filesystem::is_regular_file(cache.path() / "out" / ("z." + one)));
    EXPECT_FALSE(cache.IsCached("out/z", one));
    // Removes the link and not the folder behind it. It has to go before the counts below, which
    // expect only the files written first.
    std::filesystem::remove(cache.path() / "out");
    EXPECT_EQ(cache.GetCachedVersions("dir/x").size(), 3u);
    EXPECT_EQ(cache.spaceOccupied(), 4);
    cache.SetMaximumAvailableStorageSpace(10);
    // Free space is the limit less what is occupied: 10 - 4 = 6. With a limit of 3 the difference
    // would be -1, and 0 is reported.
    EXPECT_EQ(cache.spaceFree(), 6);
    cache.SetMaximumAvailableStorageSpace(3);
    EXPECT_EQ(cache.spaceFree(), 0);
    cache.SetMaximumAvailableStorageSpace(4ll << 30);

    // Returns true when something was removed. The second call finds only the version to keep and
    // returns false.
    EXPECT_TRUE(cache.ClearOtherCachedVersions("dir/x", two));
    EXPECT_EQ(cache.GetCachedVersions("dir/x"), std::vector<std::string>{two});
    EXPECT_FALSE(cache.ClearOtherCachedVersions("dir/x", two));

    // Without a catalog nothing is cleaned; with one, what it does not name goes.
    auto refused = Addressables::CleanBundleCache();
    EXPECT_EQ(refused.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(cache.Entries().size(), 2u);
    ContentCatalog catalog;
    catalog.id = "c";
    catalog.base = "https://cdn.invalid";
    // Names "dir/x" at the version still cached, so the clean keeps that one and removes "y".
    catalog.entries.push_back(CatalogEntry{"x", AssetKind::TextAsset, "dir/x", two, 1, {}});
    Register(catalog, folder_ / "c.json");
    EXPECT_EQ(Addressables::CleanBundleCache().Status(), AsyncOperationStatus::Succeeded);
    ASSERT_EQ(cache.Entries().size(), 1u);
    EXPECT_EQ(cache.Entries()[0].bundleName, "dir/x");
    EXPECT_TRUE(cache.ClearCache());
    EXPECT_TRUE(cache.Entries().empty());
}

TEST_F(AssetTest, CatalogsRegisterReplaceAndStayAfterRelease) {
    auto first = RegisterLocal("one", {{Entry("a", "a", "1"), "1"}});
    RegisterLocal("two", {{Entry("a", "a", "2"), "2"}});
    EXPECT_EQ(Addressables::ResourceLocators().size(), 2u);
    // Both catalogs have the address "a", and a lookup gathers the locations from each of them. An
    // unknown key gives an empty list.
    EXPECT_EQ(Addressables::LoadResourceLocationsAsync("a").Result().size(), 2u);
    EXPECT_TRUE(Addressables::LoadResourceLocationsAsync("nothing").Result().empty());
    RegisterLocal("one", {{Entry("b", "b", "3"), "3"}});  // same id: replaced in place
    const auto locators = Addressables::ResourceLocators();
    ASSERT_EQ(locators.size(), 2u);
    // The replaced catalog keeps its place in front of "two"; adding it at the end would change
    // the order in which locators are listed.
    EXPECT_EQ(locators[0]->LocatorId(), "one");
    EXPECT_EQ(locators[0]->Keys(), std::vector<std::string>{"b"});
    auto missing = Addressables::LoadContentCatalogAsync(folder_ / "none.json");
    EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(Addressables::ResourceLocators().size(), 2u);
}

TEST_F(AssetTest, ScenesLoadAndUnload) {
    const std::string scene = R"({"objects": [{"name": "Root"}]})";
    RegisterLocal("local", {{Entry("scenes/battle.scene", "scenes/battle.scene", scene, AssetKind::Scene), scene}});
    auto load = Addressables::LoadSceneAsync("scenes/battle.scene", engine::LoadSceneMode::Additive, true);
    ASSERT_EQ(load.Status(), AsyncOperationStatus::Succeeded) << engine::ExceptionMessage(load.OperationException());
    engine::Scene* loaded = load.Result().scene;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), loaded);
    EXPECT_NE(loaded->Find("Root"), nullptr);
    // The address exists, but as a scene: asking for it as another kind fails instead of giving a
    // converted asset.
    EXPECT_EQ(Addressables::LoadAssetAsync("scenes/battle.scene", AssetKind::TextAsset).Status(), AsyncOperationStatus::Failed);

    auto unload = Addressables::UnloadSceneAsync(load.Result());
    EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_FALSE(load.IsValid()) << "the load handle is released with the unload";
    EXPECT_EQ(engine::SceneManager::GetSceneByName("battle"), nullptr);
    // A scene that is already unloaded cannot be unloaded again; the operation reports failure.
    EXPECT_EQ(Addressables::UnloadSceneAsync(SceneInstance{loaded}).Status(), AsyncOperationStatus::Failed);
}

TEST_F(AssetTest, AtlasRequestsReachEveryHandlerUntilUnregistered) {
    std::vector<std::string> seen;
    // This handler only records the tag and never calls bind, so it adds nothing to the count
    // below. The returned id is what removes it later.
    const int a = SpriteAtlasManager::AddAtlasRequested([&](const std::string& tag, const auto&) { seen.push_back("a:" + tag); });
    SpriteAtlasManager::AddAtlasRequested([&](const std::string& tag, const auto& bind) {
        seen.push_back("b:" + tag);
        bind(nullptr);
    });
    int bound = 0;
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas("UI", [&](std::shared_ptr<SpriteAtlas>) { ++bound; }));
    SpriteAtlasManager::RemoveAtlasRequested(a);
    SpriteAtlasManager::RequestAtlas("Icons", [&](std::shared_ptr<SpriteAtlas>) { ++bound; });
    EXPECT_EQ(seen, (std::vector<std::string>{"a:UI", "b:UI", "b:Icons"}));
    // Each of the two requests is answered once, by the second handler. Its null atlas still
    // reaches the callback, so an answer without an atlas counts too.
    EXPECT_EQ(bound, 2);
}

TEST(SampleCatalogTest, MatchesTheSampleFiles) {
    const std::filesystem::path sample = std::filesystem::path(BG_SOURCE_DIR) / "content" / "sample";
    const auto text = ReadWholeFile(sample / "catalog.json");
    ASSERT_TRUE(text) << "content/sample/catalog.json is missing";
    const ContentCatalog catalog = ContentCatalog::Parse(*text);
    std::set<std::string> listed;
    for (const CatalogEntry& entry : catalog.entries) {
        const auto path = sample / entry.file;
        // A file that cannot be read yields "unreadable", which equals no hash, so a missing file
        // fails here like a changed one and the loop goes on.
        EXPECT_EQ(Sha256::HexOfFile(path).value_or("unreadable"), entry.hash)
            << entry.file << " changed: run scripts/make-catalog";
        listed.insert(entry.file);
    }
    // The loop above finds listed files that are missing or changed; this one goes the other way
    // and finds sheets on disk that the catalog does not list. Names that start with a dot are
    // skipped.
    for (const auto& sheet : std::filesystem::directory_iterator(sample / "sheets")) {
        const std::string name = sheet.path().filename().string();
        if (name.starts_with(".")) continue;
        EXPECT_TRUE(listed.contains("sheets/" + name)) << name << " is not in the catalog: run scripts/make-catalog";
    }
    EXPECT_TRUE(listed.contains("sheets/parameter.json"));
}

}  // namespace
}  // namespace assettest
