#include <filesystem>

#include "FighterTestSupport.h"
#include "battle/core/IBattleWorldListener.h"
#include "foundation/assets/AssetManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/Sha256.h"
#include "platform/core/Debug.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace fvtest {
namespace {

// Answers the collection path; nothing else is asked here.
class PathListener final : public IBattleWorldListener {
public:
    std::string GetAssetLabel() override { return {}; }
    int GetABTest(const std::string&) override { return 0; }
    int GetWorldBossDifficulty() override { return 0; }
    void OnTroopKilled(int, const std::string&) override {}
    void OnHeroKilled(int, const std::string&) override {}
    void OnCharacterDamaged(const std::string&, int, const std::string&, float, float, bool, bool, bool, bool) override {}
    void OnCharacterHealed(const std::string&, int, const std::string&, float, HealOption) override {}
    std::string GetStageId() override { return {}; }
    std::vector<float> GetCharacterBaseProperty(const std::string&, int, int) override { return {}; }
    const Category* GetCharacterCategory(const std::string&) override { return nullptr; }
    std::string GetCollectionTemplatePath(const std::string&) override { return "Collections/{0}.json"; }
    std::shared_ptr<Morvant::Utility::ExcelSheet> GetCharacterSheet(const std::string&) override { return nullptr; }
};

// Fighters whose pool loads through the asset service, with a cache folder of the test's own.
class AssetServiceFixture : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        assets::Addressables::Reset();
        assets::AddressablesSettings settings;
        settings.cacheFolder = folder / "cache";
        assets::Addressables::Configure(settings);
        battle->shared.battleWorldListener = std::make_shared<PathListener>();
    }
    void TearDown() override {
        FighterFixture::TearDown();
        assets::Addressables::Reset();
    }
    static void RegisterCatalog(const std::filesystem::path& path) {
        auto handle = assets::Addressables::LoadContentCatalogAsync(path);
        ASSERT_EQ(handle.Status(), assets::AsyncOperationStatus::Succeeded);
        assets::Addressables::Release(handle);
    }
    testsupport::TempFolder folder{"fighter-pool-assets"};
};

// Without an injected loader the pool loads collection templates through the asset service,
// from a local catalog written for the test.
class FighterViewPoolAssetsTest : public AssetServiceFixture {
protected:
    void SetUp() override {
        AssetServiceFixture::SetUp();
        const std::string collection =
            R"({"name": "Collection", "components": [{"type": "Project.BattleModule.CharacterCollection"}]})";
        testsupport::WriteFile(folder / "content" / "1001.json", collection);
        assets::ContentCatalog catalog;
        catalog.id = "local";
        catalog.entries.push_back({"collections/1001.json", assets::AssetKind::ObjectTemplate, "1001.json",
                                   assets::Sha256::Hex(collection), static_cast<int64_t>(collection.size()), {}});
        testsupport::WriteFile(folder / "content" / "catalog.json", catalog.ToJson());
        RegisterCatalog(folder / "content" / "catalog.json");
    }
    CharacterCollection* LoadedCollection() {
        auto found = pool->gameObject()->GetComponentsInChildren<CharacterCollection>(true);
        return found.size() == 1 ? found[0] : nullptr;
    }
};

TEST_F(FighterViewPoolAssetsTest, CollectionsLoadByLowerCasedAddressAndAreKept) {
    engine::LogCapture log;
    int first = -1;
    FighterView* view = NewView(first);
    auto minion = TreeTemplate("Minion", R"({})");
    engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, int> before;
    before.set(engine::Ref<engine::ObjectTemplate>(minion.get()), 1);
    view->ProjectileDependencies(before);
    view->LoadAsCharacter("1001");
    EXPECT_TRUE(view->ProjectileDependencies().empty()) << "the collection's (empty) lists arrived at once";
    EXPECT_EQ(view->GetBehaviorTree(), nullptr);  // it names no behaviour template
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);

    // The loaded collection is kept: the next character of the id gets it, tree included.
    CharacterCollection* collection = LoadedCollection();
    ASSERT_NE(collection, nullptr);
    auto ai = TreeTemplate("AI", R"({"variables": [{"name": "v", "kind": "SharedInt", "value": 4}]})");
    collection->characterAI = engine::Ref<engine::ObjectTemplate>(ai.get());
    int second = -1;
    FighterView* other = NewView(second);
    other->LoadAsCharacter("1001");
    ASSERT_NE(other->GetBehaviorTree(), nullptr);
    EXPECT_EQ(other->GetBehaviorTree()->GetVariable<bt::IntKind>("v")->Value(), 4);
    EXPECT_EQ(LoadedCollection(), collection);

    // A missing collection is reported by the asset service; the view stays without a tree.
    int third = -1;
    FighterView* missing = NewView(third);
    missing->LoadAsCharacter("9999");
    EXPECT_EQ(missing->GetBehaviorTree(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[AssetManager] Failed on loading asset collections/9999.json"));
}

// The sample content's collection names its behaviour template by address; loading the
// collection through the asset service loads that template with it.
class SampleCollectionTest : public AssetServiceFixture {
protected:
    void SetUp() override {
        AssetServiceFixture::SetUp();
        RegisterCatalog(testsupport::SourcePath("content/sample/catalog.json"));
    }
};

TEST_F(SampleCollectionTest, CharacterGetsTheTreeItsCollectionNames) {
    engine::LogCapture log;
    int entity = -1;
    FighterView* view = NewView(entity);
    view->LoadAsCharacter("1001");
    bt::BehaviorTree* tree = view->GetBehaviorTree();
    ASSERT_NE(tree, nullptr) << "characterAI did not arrive";
    auto range = tree->GetVariable<bt::FloatKind>("searchRange");
    ASSERT_NE(range, nullptr);
    EXPECT_FLOAT_EQ(range->Value(), 3.5f);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);

    auto collections = pool->gameObject()->GetComponentsInChildren<CharacterCollection>(true);
    ASSERT_EQ(collections.size(), 1u);
    ASSERT_TRUE(collections[0]->characterAI);
    EXPECT_EQ(collections[0]->characterAI->name(), "1001_AI");

    // Released by the service, the tree template lives on with the collection.
    AssetManager::Instance()->Release("trees/1001_ai.json");
    int other = -1;
    FighterView* second = NewView(other);
    second->LoadAsCharacter("1001");
    ASSERT_NE(second->GetBehaviorTree(), nullptr);
    EXPECT_NE(second->GetBehaviorTree(), tree);
}

TEST_F(SampleCollectionTest, TheCollectionsEffectListNamesTheSampleEffectTemplates) {
    int entity = -1;
    FighterView* view = NewView(entity);
    view->LoadAsCharacter("1001");
    std::vector<std::string> names;
    for (const auto& effect : view->EffectDependencies()) names.push_back(effect ? effect->gameObject()->name() : "(none)");
    EXPECT_EQ(names, (std::vector<std::string>{"hit_01", "aura_01", "bolt_01"}));
    // Every reference to a template names the same prefab, which never wakes.
    const auto& hit = view->EffectDependencies().front();
    EXPECT_FALSE(hit->gameObject()->activeInHierarchy());
    EXPECT_EQ(hit->controller, nullptr);
}

}  // namespace
}  // namespace fvtest
