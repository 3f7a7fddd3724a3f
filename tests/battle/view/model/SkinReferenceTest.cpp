/*
 * Checks the lookup that swaps an effect prefab for the variant of a skin. TryGet takes a skin id
 * and a source prefab, and writes the replacement or null into its last argument. Prefabs are
 * matched by pointer, so the fixture takes them from Prefabs::Of, and the loading test depends on
 * an asset reference in JSON resolving to that same object.
 */
#include <gtest/gtest.h>

#include "battle/view/model/SkinReference.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Prefabs.h"

namespace Project::BattleModule {
namespace {

class SkinReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        for (const char* name : {"hit", "hit_gold", "aura", "aura_gold"}) {
            templates.push_back(engine::ObjectTemplate::FromJson(std::string(R"({"name": ")") + name + R"("})"));
            prefabs.push_back(engine::Prefabs::Of(*templates.back()));
        }
        skins = engine::GameObject::Create("Skins")->AddComponent<SkinReference>();
    }
    void TearDown() override { engine::Application::Reset(); }
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates;
    std::vector<engine::GameObject*> prefabs;  // hit, hit_gold, aura, aura_gold
    SkinReference* skins = nullptr;
};

TEST_F(SkinReferenceTest, ASkinReplacesTheTemplatesItListsByIdentity) {
    // The first entry for "hit" has no replacement; the second has.
    skins->settings.push_back({"02", {prefabs[0], prefabs[2], prefabs[0]}, {nullptr, prefabs[3], prefabs[1]}});
    engine::GameObject* reference = prefabs[2];
    // Source and reference lists are paired by position. The pair at 0 has a null replacement and
    // is passed over, so hit takes hit_gold from position 2.
    EXPECT_TRUE(skins->TryGet("02", prefabs[0], reference));
    EXPECT_EQ(reference, prefabs[1]);
    EXPECT_TRUE(skins->TryGet("02", prefabs[2], reference));
    EXPECT_EQ(reference, prefabs[3]);
    EXPECT_FALSE(skins->TryGet("02", prefabs[1], reference));  // not a source
    // A miss overwrites the value left by the previous lookup with null.
    EXPECT_EQ(reference, nullptr);
    EXPECT_FALSE(skins->TryGet("03", prefabs[0], reference));  // no such skin
    EXPECT_FALSE(skins->TryGet("", prefabs[0], reference));    // a model id without "_"
}

TEST_F(SkinReferenceTest, TheLookupIsBuiltOnceWithTheFirstOfTwoSettingsForASkinAndShortReplacementLists) {
    // Position 1 of the sources has no partner in the shorter list, so looking up aura fails just
    // as a null replacement would.
    skins->settings.push_back({"02", {prefabs[0], prefabs[2]}, {prefabs[1]}});  // aura has no replacement slot
    skins->settings.push_back({"02", {prefabs[0]}, {prefabs[3]}});
    engine::GameObject* reference = nullptr;
    EXPECT_TRUE(skins->TryGet("02", prefabs[0], reference));
    EXPECT_EQ(reference, prefabs[1]);
    EXPECT_FALSE(skins->TryGet("02", prefabs[2], reference));
    skins->settings.push_back({"05", {prefabs[0]}, {prefabs[3]}});  // too late: the lookup is built
    EXPECT_FALSE(skins->TryGet("05", prefabs[0], reference));
    // Both entries for 02 share one slot, and 05 never got in.
    EXPECT_EQ(skins->settingsRuntime().size(), 1u);
}

TEST_F(SkinReferenceTest, SettingsLoadFromTemplatesThatNameTheEffectAssets) {
    // The resolver is set through a static call and captures this fixture, so it is cleared again
    // below.
    engine::ObjectTemplate::SetAssetResolver([this](std::string_view address) -> std::shared_ptr<engine::ObjectTemplate> {
        for (const auto& t : templates)
            if (t->name() == address) return t;
        return nullptr;
    });
    auto holder = engine::ObjectTemplate::FromJson(R"({"name": "Model", "components": [{"type": "Project.BattleModule.SkinReference",
      "fields": {"settings": [{"skinId": "02", "source": [{"asset": "hit"}], "reference": [{"asset": "hit_gold"}]}]}}]})");
    // The assets are resolved while the JSON is parsed; Instantiate and TryGet work without the
    // resolver.
    engine::ObjectTemplate::SetAssetResolver(nullptr);
    auto* loaded = holder->Instantiate()->GetComponent<SkinReference>();
    engine::GameObject* reference = nullptr;
    ASSERT_TRUE(loaded->TryGet("02", prefabs[0], reference));  // the same prefab as every other reference
    EXPECT_EQ(reference, prefabs[1]);
}

}  // namespace
}  // namespace Project::BattleModule
