/*
 * Runs the asset bundle manager against a local https server: fetching a catalog, downloading its
 * bundles, loading and releasing assets, answering sprite atlas requests and clearing outdated
 * cache versions. The fixture keeps the catalog, the expected bytes and the served files in step,
 * and its Check and Download helpers run frames until a callback has answered, so tests read as
 * straight sequences. Tests that load or download call Check first, since that installs the
 * catalog the later steps work from. The manager also has static state, which is reset around each
 * test.
 */
#include "foundation/bundles/AssetBundleManager.h"

#include "foundation/assets/AssetManager.h"
#include "foundation/bundles/AssetBundleSessionHooks.h"
#include "foundation/bundles/AssetBundleUtility.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/net/LoopbackCertificate.h"
#include "support/AppFrames.h"
#include "support/TrustOnly.h"

namespace assettest {
namespace {

using Project::AssetBundleManager;
using Project::AssetBundleSessionHooks;
using Project::AssetBundleUtility;
using testsupport::RunAppFramesUntil;
using SecureServer = BasicContentServer<httplib::SSLServer>;

// Both are lower-case addresses. A request for the tag "Common" ends up at the first, and the same
// strings serve as keys for load records and use counts.
constexpr const char* kCommon = "assetbundles/spriteatlas/common.spriteatlas";
constexpr const char* kShop = "assetbundles/spriteatlas/shop.spriteatlas";

// A patch served over https under /v1: a few bundles under "Patch", one under "Patch2", and
// two sprite atlases (common with a variant). The catalog comes as /v1/catalog_cached.bundle.
class AssetBundleManagerTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // Static members outlive a test, so a catalog installed by the previous one would still be
        // in place here.
        AssetBundleManager::activeCatalogResourceLocator.reset();
        AssetBundleManager::curResourceVersion = -1;
        AssetBundleUtility::RuntimePath.clear();
        // Kept under folder_ beside the saved catalog, and closed in TearDown before the base
        // class tears down.
        engine::PlayerPrefs::Open((folder_ / "persistent" / "prefs.sqlite").string());
        catalog_.id = "bundles";
        // The base is the runtime path property in braces, not an address; the server's address is
        // handed over with each check instead.
        catalog_.base = std::string("{") + AssetBundleUtility::RuntimePathProperty + "}";
        // The order of these calls matters: later tests take entries[0] as a.bytes and entries[1]
        // as b.bytes.
        Add("patch/a.bytes", std::string(64 * 1024, 'a'), AssetKind::TextAsset, "Patch");
        Add("patch/b.bytes", std::string(96 * 1024, 'b'), AssetKind::TextAsset, "Patch");
        Add("patch/late.bytes", "late", AssetKind::TextAsset, "Patch2");
        Add(kCommon, R"({"sprites": ["coin"]})", AssetKind::SpriteAtlas, "Patch");
        Add("assetbundles/spriteatlas/common_variant.spriteatlas", R"({"sprites": ["coin_hd"]})", AssetKind::SpriteAtlas,
            "Patch");
        Add(kShop, R"({"sprites": ["cart"]})", AssetKind::SpriteAtlas, "Patch");
        PublishCatalog();
        manager_ = AssetBundleManager::Instance();
    }
    void TearDown() override {
        // A source may capture locals of the test body by reference, as the platform test does,
        // and those are gone by now, so the hooks must not keep it.
        AssetBundleSessionHooks::SetStatisticSource(nullptr);
        AssetBundleSessionHooks::SetDownloadPhaseEvaluatorSource(nullptr);
        AssetBundleSessionHooks::SetDebugSource(nullptr);
        AssetBundleManager::activeCatalogResourceLocator.reset();
        engine::PlayerPrefs::Close();
        AssetTest::TearDown();
    }
    // Puts the same bytes in three places: the catalog entry, the expected contents and the
    // server. The file is served at once, but the manager learns of the entry only after the next
    // PublishCatalog.
    void Add(const std::string& file, const std::string& bytes, AssetKind kind, const std::string& label) {
        catalog_.entries.push_back(Entry(file, file, bytes, kind, {label}));
        bytes_[file] = bytes;
        server_.Serve("/v1/" + file, bytes);
    }
    // Packs a snapshot of catalog_, so it has to be called again after the entries change.
    void PublishCatalog() {
        server_.Serve("/v1/catalog_cached.bundle", AssetBundle::Pack({{"catalog_cached.json", catalog_.ToJson()}}));
    }
    std::string Base() const { return server_.Url("/v1", "https"); }
    std::filesystem::path SavedCatalog() const { return folder_ / "persistent" / "catalog_cached.json"; }
    std::int64_t Size(const std::string& file) const { return static_cast<std::int64_t>(bytes_.at(file).size()); }
    // Bytes of the bundles under "Patch".
    std::int64_t GetSizeOfPatchOnly() const {
        std::int64_t total = 0;
        // Compares the whole label list, so an entry carrying a second label besides "Patch" would
        // not be counted.
        for (const auto& entry : catalog_.entries)
            if (entry.labels == std::vector<std::string>{"Patch"}) total += entry.size;
        return total;
    }

    struct CheckResult {
        std::optional<std::int64_t> size;
        std::optional<std::string> failure;
    };
    // The callbacks write into a local by reference, so the frames are run here until one of them
    // has answered. With both flags false, a saved catalog is used without a new request.
    CheckResult Check(bool forceUpdate = false, bool forceRefresh = false) {
        CheckResult result;
        manager_->CheckForUpdate(
            Base(), [&](std::int64_t size) { result.size = size; }, [&](const std::string& m) { result.failure = m; },
            forceUpdate, forceRefresh);
        // Tests whether the optional is filled, not its number, so a size of 0 still counts as an
        // answer.
        EXPECT_TRUE(RunAppFramesUntil([&] { return result.size || result.failure; }));
        return result;
    }
    struct DownloadResult {
        bool completed = false;
        std::optional<std::string> failure;
        // Pairs of bytes done and total bytes, in the order they were reported.
        std::vector<std::pair<std::int64_t, std::int64_t>> updates;
    };
    DownloadResult Download() {
        DownloadResult result;
        manager_->Download([&](std::int64_t done, std::int64_t total, float) { result.updates.emplace_back(done, total); },
                           [&] { result.completed = true; }, [&](const std::string& m) { result.failure = m; });
        EXPECT_TRUE(RunAppFramesUntil([&] { return result.completed || result.failure.has_value(); }));
        return result;
    }
    // Every file in the cache folder is a verified version: no partial or damaged file.
    void ExpectCacheHoldsOnlyVerifiedBundles() {
        // With an error code, a cache folder that does not exist gives an empty range instead of
        // an exception.
        std::error_code error;
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder_ / "cache", error)) {
            if (!file.is_regular_file()) continue;
            EXPECT_EQ(file.path().string().find(".part"), std::string::npos) << file.path();
        }
        for (const auto& entry : Addressables::Cache().Entries()) {
            const auto path = Addressables::Cache().PathOf(entry.bundleName, entry.hash);
            // A version is identified by its SHA-256, so hashing the stored file again shows
            // whether its bytes are the ones the entry promises.
            EXPECT_EQ(Sha256::HexOfFile(*path), entry.hash) << entry.bundleName;
        }
    }
    // Gives the first line that contains the fragment. If there is none, the test fails and
    // lines.size() comes back, which makes any later step that is found look out of order too.
    std::size_t IndexOf(const std::string& fragment) const {
        const auto lines = log.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(fragment) != std::string::npos) return i;
        ADD_FAILURE() << "no log line with " << fragment;
        return lines.size();
    }

    // Members are built in declaration order, and both trust_ and server_ read from tls_, so it
    // has to stay ahead of them.
    net::LoopbackCertificate tls_ = net::LoopbackCertificate::Make();
    testsupport::TrustOnly trust_{tls_.pem()};
    SecureServer server_{tls_.certificate(), tls_.privateKey()};
    ContentCatalog catalog_;
    // The correct contents by file; they stay unchanged when a test makes the server send
    // something else, and are used to restore it.
    std::map<std::string, std::string> bytes_;
    AssetBundleManager* manager_ = nullptr;
};

TEST_F(AssetBundleManagerTest, CheckRunsItsStepsInOrderThenThePatchDownloadsWithProgress) {
    const std::int64_t patch = Size("patch/a.bytes") + Size("patch/b.bytes") + Size(kCommon) +
                               Size("assetbundles/spriteatlas/common_variant.spriteatlas") + Size(kShop);
    AssetBundleSessionHooks::SetDebugSource([] { return true; });
    const CheckResult check = Check();
    ASSERT_FALSE(check.failure) << *check.failure;
    EXPECT_EQ(*check.size, patch + Size("patch/late.bytes"));
    // The counts follow from the fixture: five entries are labelled "Patch", and "Patch2" has one
    // entry whose content, "late", is 4 bytes long.
    const std::string steps[] = {"url " + Base(), "[bundle] download catalog " + Base() + "/catalog_cached.bundle start",
                                 "catalog_cached.json", "[bundle] load catalog ", "update catalog success ",
                                 "[addr] cache path is ", "[addr] current occupied 0 MB", "[bundle] patch Patch:5. download",
                                 "[bundle] need Patch2", "[bundle] patch Patch2 :1. download 4",
                                 "[bundle] patch totalSize :", "[bundle] patch end"};
    std::size_t previous = 0;
    for (const std::string& step : steps) {
        const std::size_t at = IndexOf(step);
        // Equality is allowed because two fragments may sit in the same log line.
        EXPECT_GE(at, previous) << step;
        previous = at;
    }
    EXPECT_EQ(ReadFile(SavedCatalog()), catalog_.ToJson());
    // Five locations for "Patch" plus one for "Patch2".
    EXPECT_EQ(manager_->PatchLocationCount(), 6u);
    EXPECT_TRUE(manager_->hasNewHotfixToLoad);
    EXPECT_TRUE(manager_->alwaysLoadHofix);

    const DownloadResult download = Download();
    ASSERT_FALSE(download.failure) << *download.failure;
    ASSERT_FALSE(download.updates.empty());
    for (std::size_t i = 1; i < download.updates.size(); ++i)
        EXPECT_GE(download.updates[i].first, download.updates[i - 1].first);
    // The total is fixed from the first report on and equals the size the check announced.
    EXPECT_EQ(download.updates.front().second, *check.size);
    EXPECT_EQ(Addressables::Cache().Entries().size(), 6u);
    EXPECT_EQ(manager_->PatchLocationCount(), 0u);
    EXPECT_TRUE(manager_->ShouldTriggerCleanCache());

    // A saved catalog and nothing forced: no request, nothing left to download.
    const int hits = server_.Hits("/v1/catalog_cached.bundle");
    const CheckResult again = Check();
    EXPECT_EQ(again.size, 0);
    EXPECT_EQ(server_.Hits("/v1/catalog_cached.bundle"), hits);
    // A check that finds nothing to fetch leaves no locations, and Download then answers with this
    // failure instead of completing.
    EXPECT_EQ(Download().failure, "patchResourceLoacations failure is zero.");
}

TEST_F(AssetBundleManagerTest, SecondPatchLabelCountsByPlatformAndStageProgress) {
    struct Case {
        engine::RuntimePlatform platform;
        std::optional<double> progress;
        bool counted;
    };
    // Measured against the phase value 5 set below: on Android 4.9 falls short and 5.0 is enough,
    // on iPhone a statistic without a value does not count, and on Linux the label counts even at
    // 0.0.
    const Case cases[] = {{engine::RuntimePlatform::Android, 4.9, false},
                          {engine::RuntimePlatform::Android, 5.0, true},
                          {engine::RuntimePlatform::IPhonePlayer, std::nullopt, false},
                          {engine::RuntimePlatform::LinuxPlayer, 0.0, true}};
    AssetBundleSessionHooks::SetDownloadPhaseEvaluatorSource([] { return 5; });
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::Application::PlatformName(c.platform));
        engine::Application::SetPlatform(c.platform);
        // Replaced in every round, because it refers to that round's case; other statistic names
        // get no value.
        AssetBundleSessionHooks::SetStatisticSource([&](const std::string& name) -> std::optional<double> {
            return name == "maxStageProgress" ? c.progress : std::nullopt;
        });
        // Nothing is downloaded between rounds, so each check finds the same bundles absent and
        // the size varies only with the label rule.
        const CheckResult check = Check();
        ASSERT_TRUE(check.size);
        // Where "Patch2" counts, its 4 bytes are taken off, so both sides should equal the five
        // "Patch" bundles in every case.
        EXPECT_EQ(*check.size - (c.counted ? Size("patch/late.bytes") : 0), GetSizeOfPatchOnly());
    }
}

TEST_F(AssetBundleManagerTest, ServerFailuresLeaveTheSavedCatalogAndTheCacheConsistent) {
    // The catalog bundle fails: nothing is saved or installed, and the next check starts cleanly.
    for (const ServeFault fault : {ServeFault::Status500, ServeFault::DropMidway}) {
        server_.Fault("/v1/catalog_cached.bundle", fault);
        const CheckResult check = Check();
        // The message is compared whole, including the space at its end.
        EXPECT_EQ(check.failure, "download catalog failure.URI:" + Base() + "/catalog_cached.bundle ");
        EXPECT_FALSE(std::filesystem::exists(SavedCatalog()));
        EXPECT_EQ(AssetBundleManager::activeCatalogResourceLocator, nullptr);
    }
    server_.Fault("/v1/catalog_cached.bundle", ServeFault::None);
    ASSERT_TRUE(Check().size);
    const std::string saved = ReadFile(SavedCatalog());

    // A bundle fails mid-download: only verified bundles reach the cache, and the patch is
    // found again by the next check.
    const std::pair<ServeFault, bool> faults[] = {
        {ServeFault::Status500, false}, {ServeFault::DropMidway, false}, {ServeFault::None, true}};
    for (const auto& [fault, wrongBytes] : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        server_.Fault("/v1/patch/b.bytes", fault);
        // No server fault in this round: the reply has the right length, 96 KiB, but other
        // content, so the size cannot give it away and the hash has to.
        if (wrongBytes) server_.Serve("/v1/patch/b.bytes", std::string(96 * 1024, 'x'));
        const DownloadResult download = Download();
        ASSERT_TRUE(download.failure);
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(download.failure->rfind("Downloads AssetBundle failure ", 0), 0u) << *download.failure;
        EXPECT_FALSE(Addressables::Cache().IsCached("patch/b.bytes", catalog_.entries[1].hash));
        ExpectCacheHoldsOnlyVerifiedBundles();
        // A failed download empties the location list as well, so another Check has to come before
        // the next Download can do anything.
        EXPECT_EQ(manager_->PatchLocationCount(), 0u);
        EXPECT_EQ(ReadFile(SavedCatalog()), saved);
        const CheckResult next = Check();
        ASSERT_FALSE(next.failure);
        // A lower bound, since other bundles may or may not have reached the cache before the
        // failure, while b.bytes is sure to be absent.
        EXPECT_GE(*next.size, Size("patch/b.bytes"));
    }
    // The last round left no fault but wrong bytes on this path, so restoring the content is
    // enough for the download to succeed.
    server_.Serve("/v1/patch/b.bytes", bytes_.at("patch/b.bytes"));
    const DownloadResult download = Download();
    EXPECT_TRUE(download.completed);
    EXPECT_EQ(Check().size, 0);
}

TEST_F(AssetBundleManagerTest, CatalogThatIsNotACatalogKeepsTheSavedOne) {
    ASSERT_TRUE(Check().size);
    const std::string saved = ReadFile(SavedCatalog());
    // Holds the installed locator itself, so the comparison at the end is by identity and would
    // notice even an equal replacement.
    const auto installed = AssetBundleManager::activeCatalogResourceLocator;
    // The bundle unpacks normally, but the JSON inside is cut off, so the failure comes after the
    // transfer, when the catalog is read.
    server_.Serve("/v1/catalog_cached.bundle", AssetBundle::Pack({{"catalog_cached.json", "{\"format\": 1"}}));
    // Without the force flag the saved catalog would satisfy the check and the broken one would
    // never be requested.
    EXPECT_TRUE(Check(/*forceUpdate=*/true).failure);
    EXPECT_EQ(ReadFile(SavedCatalog()), saved);
    EXPECT_EQ(AssetBundleManager::activeCatalogResourceLocator, installed);
}

TEST_F(AssetBundleManagerTest, LoadsJoinARunningLoadAndCountTheirUsers) {
    ASSERT_TRUE(Check().size);
    std::vector<std::string> events;
    std::vector<float> progress;
    // Starts with a mixed-case address while the next call uses lower case; both must resolve to
    // one record for the second call to join this load.
    manager_->LoadAssetAsync(
        "Patch/A.bytes", [&](float p) { progress.push_back(p); }, [&](const auto&) { events.push_back("first"); }, {});
    manager_->LoadAssetAsync(
        "patch/a.bytes", [&](float) { events.push_back("second progress"); }, [&](const auto&) { events.push_back("second"); },
        {});
    ASSERT_TRUE(RunAppFramesUntil([&] { return events.size() == 2; }));
    // Callers are answered in the order they asked, and the joiner's progress callback stays
    // silent, or its text would appear in this list.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
    ASSERT_GE(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress.front(), 0.03f);
    EXPECT_EQ(progress.back(), 1.0f);
    // Skips the first value and the last one: the final 1.0 lies above the 0.87 ceiling that holds
    // while the load is running.
    for (std::size_t i = 1; i + 1 < progress.size(); ++i) {
        EXPECT_LE(progress[i], 0.87f + 1e-6f);
        EXPECT_GE(progress[i], progress[i - 1]);
    }
    const auto* record = manager_->FindLoadedRecord("patch/a.bytes");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->RefCount, 2);

    // A loaded address answers at once; releases count down, the mixed-case address finds nothing.
    bool third = false;
    manager_->LoadAssetAsync("patch/a.bytes", {}, [&](const auto& asset) { third = asset != nullptr; }, {});
    // No frame has run since the call, so the callback was invoked inside LoadAssetAsync.
    EXPECT_TRUE(third);
    EXPECT_EQ(record->RefCount, 3);
    manager_->ReleaseLoadedCache("Patch/A.bytes", false);
    EXPECT_EQ(record->RefCount, 3);
    manager_->ReleaseLoadedCache("patch/a.bytes", false);
    manager_->ReleaseLoadedCache("patch/a.bytes", false);
    // From 3 users, the mixed-case release changes nothing and the two lower-case ones leave 1.
    // Loading folds the case of an address, releasing does not.
    EXPECT_EQ(manager_->FindLoadedRecord("patch/a.bytes")->RefCount, 1);
    EXPECT_FALSE(log.Contains("handler release successful"));
    manager_->ReleaseLoadedCache("patch/a.bytes", false);
    // The last release removes the record, so the pointer taken earlier must not be used from here
    // on.
    EXPECT_EQ(manager_->FindLoadedRecord("patch/a.bytes"), nullptr);
    EXPECT_TRUE(log.Contains("patch/a.bytes handler release successful"));

    // A forced release frees whatever the count.
    bool loaded = false;
    manager_->LoadAssetAsync("patch/b.bytes", {}, [&](const auto&) { loaded = true; }, {});
    ASSERT_TRUE(RunAppFramesUntil([&] { return loaded; }));
    // Raises the count to 2, so an ordinary release would leave the record in place and only the
    // forced one removes it.
    manager_->LoadAssetAsync("patch/b.bytes", {}, {}, {});
    manager_->ReleaseLoadedCache("patch/b.bytes", true);
    EXPECT_EQ(manager_->FindLoadedRecord("patch/b.bytes"), nullptr);
}

TEST_F(AssetBundleManagerTest, JoinersOfAFailedLoadAreAnsweredAndTheNextLoadRetries) {
    ASSERT_TRUE(Check().size);
    server_.Fault("/v1/patch/b.bytes", ServeFault::Status500);
    int failures = 0;
    manager_->LoadAssetAsync("patch/b.bytes", {}, {}, [&](std::exception_ptr) { ++failures; });
    manager_->LoadAssetAsync("patch/b.bytes", {}, {}, [&](std::exception_ptr) { ++failures; });
    ASSERT_TRUE(RunAppFramesUntil([&] { return failures == 2; }));
    // A failed load leaves its record behind without an asset. The next load must notice that and
    // start afresh rather than hand out the empty record, which is what the "invalid" log line
    // below reports.
    ASSERT_NE(manager_->FindLoadedRecord("patch/b.bytes"), nullptr);
    EXPECT_EQ(manager_->FindLoadedRecord("patch/b.bytes")->Asset, nullptr);

    server_.Fault("/v1/patch/b.bytes", ServeFault::None);
    bool loaded = false;
    manager_->LoadAssetAsync("patch/b.bytes", {}, [&](const auto& asset) { loaded = asset != nullptr; }, {});
    ASSERT_TRUE(RunAppFramesUntil([&] { return loaded; }));
    EXPECT_TRUE(log.Contains("AsyncOperationHandle invalid: patch/b.bytes"));

    bool empty = false;
    // An empty address is refused inside the call; no frame runs before the flag is checked.
    manager_->LoadAssetAsync(std::string(), {}, {}, [&](std::exception_ptr) { empty = true; });
    EXPECT_TRUE(empty);
}

TEST_F(AssetBundleManagerTest, RecordsOfThePreviousCatalogAreReleasedWhenThePatchIsIn) {
    ASSERT_TRUE(Check().size);
    ASSERT_TRUE(Download().completed);
    std::shared_ptr<engine::Object> first;
    manager_->LoadAssetAsync("patch/a.bytes", {}, [&](const auto& asset) { first = asset; }, {});
    // The bundle is already in the cache, so the load finishes within the call and no frames are
    // needed.
    ASSERT_TRUE(first);

    // A new catalog with a changed bundle: the old record waits until the new patch is in.
    catalog_.entries.clear();
    bytes_.clear();
    // Same name and size but other letters, so only the hash differs; the check below must again
    // report all 65536 bytes as still to be fetched.
    Add("patch/a.bytes", std::string(64 * 1024, 'n'), AssetKind::TextAsset, "Patch");
    PublishCatalog();
    const CheckResult check = Check(/*forceUpdate=*/true);
    ASSERT_EQ(check.size, Size("patch/a.bytes"));
    EXPECT_EQ(manager_->FindLoadedRecord("patch/a.bytes"), nullptr);
    // The new catalog moves the record out of the loaded list into this one, where it stays until
    // the following download has completed and brings the count back to 0.
    EXPECT_EQ(manager_->DecryptRecordCount(), 1u);
    EXPECT_TRUE(log.Contains("[atlas] decrypt count 1"));
    ASSERT_TRUE(Download().completed);
    EXPECT_EQ(manager_->DecryptRecordCount(), 0u);
    EXPECT_TRUE(log.Contains("[atlas] ReleaseDecrypt"));
    std::shared_ptr<engine::Object> second;
    manager_->LoadAssetAsync("patch/a.bytes", {}, [&](const auto& asset) { second = asset; }, {});
    ASSERT_TRUE(RunAppFramesUntil([&] { return second != nullptr; }));
    // The new letters prove that this came from the new bundle and not from the asset loaded
    // before.
    EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(second)->text(), std::string(64 * 1024, 'n'));
}

TEST_F(AssetBundleManagerTest, AdditionalLabelMarksItsDownloadOnlyOnSuccess) {
    ASSERT_TRUE(Check().size);
    // The version becomes part of the preference key: label "Patch2" is marked under "Patch2_7".
    AssetBundleManager::curResourceVersion = 7;
    struct Case {
        std::string label;
        ServeFault fault;
        bool completes;
    };
    // A label that matches no entry completes and is marked too. The failing "Patch2" round has to
    // precede the successful one, which leaves both a mark and a cached bundle.
    const Case cases[] = {{"Nothing", ServeFault::None, true}, {"Patch2", ServeFault::Status500, false},
                          {"Patch2", ServeFault::None, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server_.Fault("/v1/patch/late.bytes", c.fault);
        bool completed = false;
        std::optional<std::string> failed;
        auto task = manager_->DoProcessAdditionalPatchTask(c.label, {}, [&] { completed = true; },
                                                           [&](const std::string& m) { failed = m; });
        // The task's callbacks refer to locals of this loop round, so it must have finished before
        // the round ends.
        ASSERT_TRUE(engine::RunUntilComplete(task));
        EXPECT_EQ(completed, c.completes);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.label + "_7"), c.completes ? 1 : 0);
        if (!c.completes) {
            EXPECT_EQ(failed, "downloadDependenciesHandler failure");
        }
    }
    // The bundle of "Patch2" is cached by now, so nothing remains, while "Patch" was checked but
    // not downloaded and still reports its full size.
    EXPECT_EQ(manager_->GetDownloadSize("Patch2"), 0);
    EXPECT_EQ(manager_->GetDownloadSize("Patch"), GetSizeOfPatchOnly());
}

// ---- sprite atlases ----

TEST_F(AssetBundleManagerTest, EngineRequestsQueueTheirCallbacksBehindOneLoad) {
    ASSERT_TRUE(Check().size);
    std::vector<std::string> got;
    // The name is captured by value because the callback is kept and called again long after this
    // helper has returned.
    const auto request = [&](const std::string& name) {
        SpriteAtlasManager::RequestAtlas("Common", [&got, name](std::shared_ptr<SpriteAtlas> atlas) {
            got.push_back(name + (atlas ? ":atlas" : ":null"));
        });
    };
    request("a");
    request("b");
    // The second request joins the queue of the first, so two requests for one atlas count once.
    EXPECT_EQ(manager_->ProtentialAtlasUnusedAssets(), 1);
    ASSERT_TRUE(RunAppFramesUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"a:atlas", "b:atlas"}));
    EXPECT_EQ(manager_->FindLoadedRecord(kCommon)->RefCount, 1) << "one load served both";
    EXPECT_EQ(manager_->ReferenceCount(kCommon), 1);

    // Cached: answered at once and kept, handed out again on demand.
    request("c");
    EXPECT_EQ(got.back(), "c:atlas");
    manager_->ProessAtlasCallback(kCommon);
    // Three callbacks, a, b and c, have been answered and are still kept; calling them all again
    // makes six entries.
    EXPECT_EQ(got.size(), 6u);
    // Nobody has asked for this atlas, so there is no callback list under its address.
    EXPECT_THROW(manager_->ProessAtlasCallback(kShop), std::out_of_range);
    manager_->SetAllCallbackInvokeNull();
    EXPECT_EQ(got.back(), "c:null");
}

TEST_F(AssetBundleManagerTest, BothServicesAnswerAnAtlasRequest) {
    ASSERT_TRUE(Check().size);
    // Getting the instance sets up the second service, so from here on both receive the engine's
    // atlas requests.
    Project::AssetManager::Instance();
    std::vector<bool> answers;
    SpriteAtlasManager::RequestAtlas("Common", [&](std::shared_ptr<SpriteAtlas> atlas) { answers.push_back(atlas != nullptr); });
    ASSERT_EQ(answers, std::vector<bool>{false}) << "the asset service answers at once, without this atlas";
    ASSERT_TRUE(RunAppFramesUntil([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers.back());
}

TEST_F(AssetBundleManagerTest, VariantRequestsKeepTheCapitalVAndLoadTheLowerCasedAddress) {
    ASSERT_TRUE(Check().size);
    auto data = std::make_shared<Project::Atlas::AtlasRelationData>();
    data->EnableVariant = true;
    data->relations = std::vector<Project::Atlas::AtlasRelationData::AtlasRelation>{{"ui/shop", std::vector<std::string>{kCommon}}};
    manager_->SetupAtlasRelationData(data);
    std::shared_ptr<SpriteAtlas> got;
    SpriteAtlasManager::RequestAtlas("Common", [&](std::shared_ptr<SpriteAtlas> atlas) { got = std::move(atlas); });
    ASSERT_TRUE(RunAppFramesUntil([&] { return got != nullptr; }));
    // This sprite exists in the variant alone; the plain atlas holds "coin".
    EXPECT_TRUE(got->HasSprite("coin_hd"));
    const std::string variant = "assetbundles/spriteatlas/common_Variant.spriteatlas";
    // The callback list is keyed with the capital V, while the load record sits under the
    // lower-case address, so the two have to be looked up by different strings.
    EXPECT_EQ(manager_->AtlasCallbackCount(variant), 1u);
    EXPECT_NE(manager_->FindLoadedRecord("assetbundles/spriteatlas/common_variant.spriteatlas"), nullptr);

    // The view's load counts under the variant id and its release finds it there.
    bool loaded = false;
    manager_->LoadUIRelationAtlasAsync("ui/shop", {}, [&] { loaded = true; }, true);
    ASSERT_TRUE(RunAppFramesUntil([&] { return loaded; }));
    // One use comes from the engine's request and one from the view. Each release below takes one
    // away, and at 0 the cached atlas is dropped.
    EXPECT_EQ(manager_->ReferenceCount(variant), 2);
    manager_->ReleaseUIRelationAtlas("ui/shop");
    EXPECT_EQ(manager_->ReferenceCount(variant), 1);
    manager_->ReleaseUIRelationAtlas("ui/shop");
    EXPECT_EQ(manager_->ReferenceCount(variant), 0);
    EXPECT_EQ(manager_->GetCachedUISpriteAtlas(variant), nullptr);
}

TEST_F(AssetBundleManagerTest, ViewLoadsCountUsesAndWaitForAtlasesNobodyAskedFor) {
    ASSERT_TRUE(Check().size);
    auto data = std::make_shared<Project::Atlas::AtlasRelationData>();
    data->UIRelationTimoutSec = 1.0f;
    // The relation is stored under "uiasync/shop" although the view is loaded as "ui/shop"; the
    // use counts below show that the lookup bridges the two names.
    data->relations = std::vector<Project::Atlas::AtlasRelationData::AtlasRelation>{{"uiasync/shop", std::vector<std::string>{kCommon, kShop}}};
    data->includeInBuildList = std::vector<std::string>{};
    manager_->SetupAtlasRelationData(data);
    // Gives the common atlas a waiting callback. The shop atlas gets none, which is why the view
    // load has to wait for it until the time-out.
    SpriteAtlasManager::RequestAtlas("common", [](std::shared_ptr<SpriteAtlas>) {});
    std::vector<float> progress;
    bool loaded = false;
    manager_->LoadUIRelationAtlasAsync("ui/shop", [&](float p) { progress.push_back(p); }, [&] { loaded = true; }, true);
    // The view completes only after the one-second limit set above has let the shop atlas through.
    ASSERT_TRUE(RunAppFramesUntil([&] { return loaded; }, 0.05f));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, std::string("[atlas] ") + kShop + " _cachedSprtieAtlasCallback is null"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, std::string("[atlas] ProcessLoadRequestAtlas timeout! force pass ") + kShop));
    EXPECT_FALSE(log.Contains(std::string("[atlas] ") + kShop + " is null"));
    EXPECT_FALSE(log.Contains(std::string("force pass ") + kCommon));
    // The common atlas is used by the engine request and by the view, the shop atlas by the view
    // alone.
    EXPECT_EQ(manager_->ReferenceCount(kCommon), 2);
    EXPECT_EQ(manager_->ReferenceCount(kShop), 1);

    manager_->ReleaseUIRelationAtlas("ui/shop");
    EXPECT_EQ(manager_->ReferenceCount(kCommon), 1);
    EXPECT_NE(manager_->GetCachedUISpriteAtlas(kCommon), nullptr) << "the engine request still uses it";
    EXPECT_EQ(manager_->GetCachedUISpriteAtlas(kShop), nullptr);
    EXPECT_EQ(manager_->FindLoadedRecord(kShop), nullptr);
    // Releasing the view once more than it was loaded, or a view that was never loaded, must not
    // push the count below 0.
    manager_->ReleaseUIRelationAtlas("ui/shop");
    manager_->ReleaseUIRelationAtlas("ui/never");
    EXPECT_EQ(manager_->ReferenceCount(kShop), 0);
}

TEST_F(AssetBundleManagerTest, PreloadLoadsTheListWithoutUseCounts) {
    ASSERT_TRUE(Check().size);
    auto data = std::make_shared<Project::Atlas::AtlasRelationData>();
    data->preloadAfterLoginList = std::vector<std::string>{kCommon, kShop};
    data->PreloadAfterLoginDelayMs = 50;
    manager_->SetupAtlasRelationData(data);
    manager_->ProcessPreloadAtlasList();
    // Waits for both log lines, whichever atlas arrives first.
    ASSERT_TRUE(RunAppFramesUntil([&] {
        return log.Contains(std::string("[atlas] preload ") + kShop) && log.Contains(std::string("[atlas] preload ") + kCommon);
    }));
    // The load record has one user, yet the atlas use count stays untouched, so no view release is
    // owed for a preload.
    EXPECT_EQ(manager_->FindLoadedRecord(kShop)->RefCount, 1);
    EXPECT_FALSE(manager_->ReferenceCount(kShop));
}

// ---- cache maintenance ----

TEST_F(AssetBundleManagerTest, OldVersionsOfRemoteBundlesGoOnTheFirstFocusLossAfterAPatch) {
    engine::Application::SendPause(true);
    EXPECT_FALSE(log.Contains("clear remote cache")) << "no catalog installed yet";
    // An outdated cached version of a bundle the catalog names.
    WriteFile(*Addressables::Cache().PathOf("patch/a.bytes", Sha256::Hex("old")), "old");
    ASSERT_TRUE(Check().size);
    ASSERT_TRUE(Download().completed);
    // The planted old version and the one just downloaded lie side by side until the next focus
    // loss.
    EXPECT_EQ(Addressables::Cache().GetCachedVersions("patch/a.bytes").size(), 2u);
    log.Clear();
    engine::Application::SendFocus(false);
    EXPECT_TRUE(log.Contains("clear remote cache"));
    EXPECT_TRUE(log.Contains("[addr] clear cache v2 patch/a.bytes"));
    EXPECT_TRUE(log.Contains("[addr] clean cache cost "));
    EXPECT_EQ(Addressables::Cache().GetCachedVersions("patch/a.bytes"),
              std::vector<std::string>{catalog_.entries[0].hash});
    // Emptied so that the checks below cannot match lines from the first focus loss.
    log.Clear();
    engine::Application::SendFocus(false);
    EXPECT_TRUE(log.Contains("clear remote cache"));
    // The handler still runs, but the cleaning itself is not repeated without a new patch.
    EXPECT_FALSE(log.Contains("[addr] clean cache cost "));
}

TEST_F(AssetBundleManagerTest, PauseUnloadsUnusedAssetsAboveTheThreshold) {
    auto data = std::make_shared<Project::Atlas::AtlasRelationData>();
    // The limit must be exceeded, not just reached: 2 counted requests stay, 3 trigger the unload
    // and set the counter back to 0.
    data->CleanAtlasUnloadAssetsThreshold = 2;
    data->EnableClearUnusedOnPause = true;
    manager_->SetupAtlasRelationData(data);
    // No check has run here, so there is no catalog to load these tags from; the requests are
    // counted all the same.
    for (const char* tag : {"one", "two"}) SpriteAtlasManager::RequestAtlas(tag, [](std::shared_ptr<SpriteAtlas>) {});
    engine::Application::SendPause(true);
    EXPECT_EQ(manager_->ProtentialAtlasUnusedAssets(), 2) << "at the threshold nothing is unloaded";
    SpriteAtlasManager::RequestAtlas("three", [](std::shared_ptr<SpriteAtlas>) {});
    engine::Application::SendPause(false);
    EXPECT_EQ(manager_->ProtentialAtlasUnusedAssets(), 3) << "resuming does nothing";
    engine::Application::SendPause(true);
    EXPECT_EQ(manager_->ProtentialAtlasUnusedAssets(), 0);
}

}  // namespace
}  // namespace assettest
