#include <string>
#include <vector>

#include "battle/view/fighters/AssetServiceFixture.h"
#include "foundation/assets/AssetManager.h"
#include "platform/core/Debug.h"
#include "support/Files.h"

namespace fvtest {
namespace {

// The sample content's collections name their behaviour templates by address; loading a
// collection through the asset service loads that template with it, and its tree is built
// from the battle's task types.
class SampleCollectionTest : public AssetServiceFixture {
protected:
    void SetUp() override {
        AssetServiceFixture::SetUp();
        RegisterCatalog(testsupport::SourcePath("content/sample/catalog.json"));
    }
};

TEST_F(SampleCollectionTest, EveryCharacterGetsTheTreeItsCollectionNames) {
    struct Case {
        const char* characterId;
        const char* tree;
    } cases[] = {
        {"1001", "knight AI"}, {"1002", "archer AI"}, {"1003", "berserker AI"}, {"1004", "sorceress AI"},
        {"1005", "cleric AI"}, {"2001", "melee AI"},   {"2002", "ranged AI"},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characterId);
        int entity = -1;
        FighterView* view = NewView(entity);
        view->LoadAsCharacter(c.characterId);
        bt::BehaviorTree* tree = view->GetBehaviorTree();
        ASSERT_NE(tree, nullptr) << "characterAI did not arrive";
        ASSERT_NE(tree->asset(), nullptr);
        EXPECT_EQ(tree->asset()->name(), c.tree);
        auto distance = tree->GetVariable<bt::FloatKind>("atkDistance");
        ASSERT_NE(distance, nullptr);
        EXPECT_FLOAT_EQ(distance->Value(), 1.5f);
    }
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
    // The Berserker's script lives in the sample code module, which this test does not load.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log.Contains("Can't create instance of Project.BattleModule.BehaviourTasks.SampleBattleCry"));
}

TEST_F(SampleCollectionTest, TheTreeTemplateLivesOnWithItsCollection) {
    int entity = -1;
    FighterView* view = NewView(entity);
    view->LoadAsCharacter("1001");
    bt::BehaviorTree* tree = view->GetBehaviorTree();
    ASSERT_NE(tree, nullptr);
    auto collections = pool->gameObject()->GetComponentsInChildren<CharacterCollection>(true);
    ASSERT_EQ(collections.size(), 1u);
    ASSERT_TRUE(collections[0]->characterAI);
    EXPECT_EQ(collections[0]->characterAI->name(), "knight AI");

    // Released by the service, the tree template lives on with the collection.
    Project::AssetManager::Instance()->Release("trees/knight_ai.json");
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
