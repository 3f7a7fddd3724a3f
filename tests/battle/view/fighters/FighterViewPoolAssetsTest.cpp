#include <filesystem>

#include "AssetServiceFixture.h"
#include "foundation/assets/AssetManager.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/Sha256.h"
#include "platform/core/Debug.h"
#include "support/Files.h"

namespace fvtest {
namespace {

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

}  // namespace
}  // namespace fvtest
