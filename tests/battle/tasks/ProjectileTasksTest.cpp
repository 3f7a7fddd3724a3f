/*
 * Runs the projectile and minion tasks against a real fighter factory and inspects the fighters
 * they make. Run() builds a one-task tree on the own fighter, injects the template into the task
 * and keeps the tree for Tick() and Stored(). The task writes the ids it made into the "store"
 * variable, and the tests follow those ids into the shared pools. Tasks with a target take their
 * position from the "datum" variable, which a test sets after Run() and before Tick().
 */
#include <gtest/gtest.h>

#include "battle/core/ContainerPools.h"
#include "battle/systems/BattleHelper.h"
#include "battle/tasks/projectiles/ProjectileTasks.h"
#include "battle/view/fighters/FighterTestSupport.h"
#include "battle/world/FighterFactoryFixture.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule {
namespace {

using namespace BehaviourTasks;

// The fields text is pasted in as it is, so it must be a complete JSON object.
inline std::string TaskNode(const std::string& name, const std::string& fields) {
    return R"({"type": "Project.BattleModule.BehaviourTasks.)" + name + R"(", "fields": )" + fields + "}";
}

// The real battle world's factory behind the tasks; model loads never complete.
class ProjectileTasksTest : public worldtest::FighterFactoryTest {
protected:
    void SetUp() override {
        FighterFactoryTest::SetUp();
        CharacterPlayer::SetCharacterConfig(std::make_shared<fvtest::SampleCharacterConfig>());
        CharacterPlayer::SetAssetLoader([](const std::string&, std::function<void(std::shared_ptr<engine::Object>)>) {});
        projectileTemplate = engine::Ref<engine::ObjectTemplate>(treeTemplate.get());
        // Needs the pools made by the base SetUp. Level 6 and quality 2 are set so that values
        // taken over by a minion can be recognised.
        self = AddFighter(Party::Player, false, &selfView);
        shared->FighterPropertyPool->Get(self).level = 6;
        shared->FighterPropertyPool->Get(self).extraQuality = 2;
    }
    void TearDown() override {
        // The config and the loader are static, so they are reset here to keep them from reaching
        // later tests.
        CharacterPlayer::ResetForTests();
        FighterFactoryTest::TearDown();
    }
    // The own fighter's tree: one task, with "store" and "datum" fighter variables.
    template <class T>
    T* Run(const std::string& name, const std::string& fields) {
        auto tpl = engine::ObjectTemplate::FromJson(R"({"name": "Emitter", "components": [{"type": "bt.BehaviorTree", "fields": {"tree":
            {"variables": [{"name": "store", "kind": "SharedFighter"}, {"name": "datum", "kind": "SharedFighter"}],
             "root": )" + TaskNode(name, fields) + "}}}]}");
        // The view gets a Ref made from the raw pointer, so the shared_ptr is held here to keep
        // the template alive for the whole test.
        kept.push_back(tpl);
        selfView->LoadAsMinion(engine::Ref<engine::ObjectTemplate>(tpl.get()), nullptr);
        selfView->EnableFighterBehaviour();
        tree = selfView->GetBehaviorTree();
        // Lets a finished tree run its task again, so that each further Tick() in a test is a new
        // emission.
        tree->SetRestartWhenComplete(true);
        T* task = tree->FindTask<T>();
        // Chosen at compile time by which member the task type has: emitting tasks have
        // projectileTemplate, summoning ones minionTemplate. The template is set on the task
        // object because the JSON does not name one.
        if constexpr (requires { task->projectileTemplate; }) task->projectileTemplate = projectileTemplate;
        else task->minionTemplate = projectileTemplate;
        return task;
    }
    bt::TaskStatus Tick() {
        tree->Tick();
        // The root is the task itself, so this is the task's own status and not that of a
        // surrounding composite.
        return tree->RootTask()->LastStatus();
    }
    // Reads from the latest tree. A second Run() in a test starts with an empty store, whatever
    // the tree before it had collected.
    std::vector<int32_t> Stored(const std::string& name = "store") {
        return tree->GetVariable<SharedFighterKind>(name)->Value()->Multiple().ToVector();
    }
    // Counts pending removal requests, which is how the tests see that an automatic destroy was
    // asked for.
    int Removals() { return ecs->Filter<RemoveFighter>().End().GetEntitiesCount(); }
    glm::vec3 Position(int e) { return shared->FighterTransformPool->Get(e).transform->position(); }
    FighterView* ViewOf(int e) { return shared->FighterTransformPool->Get(e).view.get(); }

    engine::Ref<engine::ObjectTemplate> projectileTemplate;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> kept;
    bt::BehaviorTree* tree = nullptr;
    FighterView* selfView = nullptr;
    int self = -1;
};

constexpr const char* kFramed = R"({"datumPosition": {"value": [10, 0, 5]}, "datumEulerAngles": {"value": [0, 90, 0]},
    "offset": {"value": [0, 0, 2]}, "setRotation": true, "isGlobal": {"value": true}, "isAutoDestroy": {"value": true},
    "autoDestroyTime": {"value": 0.5}, "storeValue": {"name": "store"}, "raceOption": 3})";

TEST_F(ProjectileTasksTest, AGlobalProjectileIsMadeOncePlacedInTheDatumFrame) {
    Run<EmitProjectileWithPosition>("EmitProjectileWithPosition", kFramed);
    ASSERT_EQ(Tick(), bt::TaskStatus::Success);
    const auto first = Stored();
    ASSERT_EQ(first.size(), 1u);
    const int projectile = first[0];
    EXPECT_TRUE(shared->TagProjectilePool->Has(projectile));
    EXPECT_EQ(shared->FighterPropertyPool->Get(projectile).race, Race::brute);
    EXPECT_EQ(shared->FighterSourcePool->Get(projectile).source, self);
    // A turn of 90 degrees about y carries the offset (0, 0, 2) to (2, 0, 0), so the datum (10, 0,
    // 5) gives (12, 0, 5).
    const glm::vec3 at = Position(projectile);
    EXPECT_NEAR(at.x, 12.0f, 1e-4f);
    EXPECT_NEAR(at.z, 5.0f, 1e-4f);
    EXPECT_NEAR(ViewOf(projectile)->transformCached()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(Removals(), 1);
    // The two maps mirror each other, template to fighter and fighter to template, and have to be
    // kept in step.
    EXPECT_EQ(*shared->globalProjectilesTemplate.get(projectileTemplate), projectile);
    EXPECT_EQ(*shared->globalProjectilesEntity.get(projectile), projectileTemplate);

    // Moved away on purpose: if the second run placed the projectile again, it would return to x =
    // 12.
    ViewOf(projectile)->transformCached()->SetPosition({0, 0, 0});
    ASSERT_EQ(Tick(), bt::TaskStatus::Success);
    EXPECT_EQ(Stored(), first) << "the second run hands the first one back";
    EXPECT_EQ(Position(projectile), glm::vec3(0.0f)) << "and neither moves it";
    EXPECT_EQ(Removals(), 1) << "nor asks for another removal";

    // Without isGlobal the maps stay untouched and ids accumulate without clearing.
    auto* plain = Run<EmitProjectileWithPosition>("EmitProjectileWithPosition",
                                                  R"({"storeValue": {"name": "store"}, "clearBeforeStore": false})");
    (void)plain;
    Tick();
    Tick();
    // Without isGlobal each tick makes a new projectile, although a global one for the same
    // template exists. With clearBeforeStore off, the two ids stand side by side.
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_EQ(shared->globalProjectilesTemplate.size(), 1u);
    EXPECT_EQ(*shared->globalProjectilesTemplate.get(projectileTemplate), projectile);
}

TEST_F(ProjectileTasksTest, NoTemplateOrNoEmitterIsAFailureThatMakesNothing) {
    auto* task = Run<EmitProjectileWithPosition>("EmitProjectileWithPosition", kFramed);
    // The template is removed after Run() has set it and put back below, so the second failure is
    // due to the missing emitter alone.
    task->projectileTemplate = nullptr;
    EXPECT_EQ(Tick(), bt::TaskStatus::Failure);
    task->projectileTemplate = projectileTemplate;
    shared->FighterTransformPool->Del(self);  // no longer a live fighter
    EXPECT_EQ(Tick(), bt::TaskStatus::Failure);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(shared->globalProjectilesTemplate.size(), 0u);
    EXPECT_EQ(Removals(), 0);
}

TEST_F(ProjectileTasksTest, TargetedEmissionNeedsALiveDatumUnlessAGlobalOneExists) {
    const int datum = AddFighter(Party::Enemy, false);
    shared->FighterTransformPool->Get(datum).transform->SetPosition({-3, 0, 4});
    Run<EmitProjectileWithTarget>("EmitProjectileWithTarget", R"({"datumTarget": {"name": "datum"}, "offset": {"value": [1, 0, 0]},
        "storeValue": {"name": "store"}, "isGlobal": {"value": true}})");
    // 4000 is an id this test never made a fighter for. A missing datum still ends in Success,
    // unlike a missing template or emitter, which is a Failure.
    tree->GetVariable<SharedFighterKind>("datum")->Value()->Single(4000);
    EXPECT_EQ(Tick(), bt::TaskStatus::Success);
    EXPECT_TRUE(Stored().empty()) << "a gone datum: nothing made";

    tree->GetVariable<SharedFighterKind>("datum")->Value()->Single(datum);
    EXPECT_EQ(Tick(), bt::TaskStatus::Success);
    ASSERT_EQ(Stored().size(), 1u);
    const int projectile = Stored()[0];
    // The datum at (-3, 0, 4) plus the offset (1, 0, 0) gives (-2, 0, 4).
    EXPECT_NEAR(Position(projectile).x, -2.0f, 1e-4f) << "the offset unturned";
    EXPECT_NEAR(Position(projectile).z, 4.0f, 1e-4f);

    // The datum is gone again, so this succeeds with an id just because the global projectile is
    // looked up before the datum is needed.
    tree->GetVariable<SharedFighterKind>("datum")->Value()->Single(4000);
    EXPECT_EQ(Tick(), bt::TaskStatus::Success);
    EXPECT_EQ(Stored(), (std::vector<int32_t>{projectile})) << "the global one is handed back without a datum";
}

// The resistance entry of type 4 with 0.25 is present in both summons below, but it counts only
// when the summoner's own resistances are not used.
constexpr const char* kSummon = R"({"characterId": {"value": "2001"}, "datumPosition": {"value": [1, 0, 2]},
    "storeValue": {"name": "store"}, "minionAdditionResistanceType": 4, "minionAdditionResistanceIncrease": {"value": 0.25}})";

TEST_F(ProjectileTasksTest, SummonsTakeTheSummonersLevelSkinAndResistancesWhenAsked) {
    selfView->AppendCharacterModel("1001_3", "");
    IntFloatDictionary* own = shared->FighterPropertyPool->Get(self).additionResistance;
    // The dictionary may not exist yet; a newly allocated one is also stored in the fighter's
    // property, since that is where the summon reads it.
    if (!own) own = shared->FighterPropertyPool->Get(self).additionResistance = IntFloatDictionaryPool::Allocate();
    own->set(2, 0.5f);
    Run<SummonMinionWithPosition>("SummonMinionWithPosition", kSummon);
    ASSERT_EQ(Tick(), bt::TaskStatus::Success);
    ASSERT_EQ(Stored().size(), 1u);
    const int minion = Stored()[0];
    EXPECT_TRUE(shared->TagMinionPool->Has(minion));
    EXPECT_EQ(shared->FighterPropertyPool->Get(minion).level, 6) << "-1 resolved to the summoner's level";
    EXPECT_EQ(shared->FighterPropertyPool->Get(minion).extraQuality, 2);
    // The summoner's model "1001_3" is id 1001 with skin 3, and that skin is carried over to the
    // minion's id 2001.
    EXPECT_EQ(ViewOf(minion)->GetCharacterModelId(), "2001_3");
    const IntFloatDictionary* resistances = shared->FighterPropertyPool->Get(minion).additionResistance;
    ASSERT_NE(resistances, nullptr);
    EXPECT_FLOAT_EQ(*resistances->get(2), 0.5f);
    EXPECT_EQ(resistances->get(4), nullptr) << "the single entry is not used";
    EXPECT_NEAR(Position(minion).x, 1.0f, 1e-4f);

    // Inserts the extra fields just after the opening brace, at position 1 with nothing removed.
    // The inserted text therefore has to end with a comma.
    Run<SummonMinionWithPosition>("SummonMinionWithPosition", std::string(kSummon).replace(1, 0,
        R"("useSummonerLevel": {"value": false}, "minionLevel": {"value": 4}, "addition_resistance_useSummoner": {"value": false},
        "useCustomSkinId": {"value": true}, "skinId": {"value": "1001"}, )"));
    ASSERT_EQ(Tick(), bt::TaskStatus::Success);
    const int second = Stored()[0];
    EXPECT_NE(second, minion) << "the store is emptied first";
    EXPECT_EQ(shared->FighterPropertyPool->Get(second).level, 4);
    EXPECT_EQ(ViewOf(second)->GetCharacterModelId(), "2001") << "the default skin is the plain id";
    const IntFloatDictionary* single = shared->FighterPropertyPool->Get(second).additionResistance;
    // Now the single entry of the task is used and the summoner's entry of type 2 is absent, the
    // reverse of the first summon.
    EXPECT_FLOAT_EQ(*single->get(4), 0.25f);
    EXPECT_EQ(single->get(2), nullptr);
}

TEST_F(ProjectileTasksTest, SummonsFailWithoutTemplateOrSummonerAndSkipAGoneDatum) {
    auto* task = Run<SummonMinionWithTarget>("SummonMinionWithTarget",
                                             R"({"characterId": {"value": "2001"}, "datumTarget": {"name": "datum"},
                                                 "storeValue": {"name": "store"}})");
    task->minionTemplate = nullptr;
    // The datum is unset at this point as well, and that alone would give Success, so the missing
    // template decides first.
    EXPECT_EQ(Tick(), bt::TaskStatus::Failure);
    task->minionTemplate = projectileTemplate;
    tree->GetVariable<SharedFighterKind>("datum")->Value()->Single(4000);
    EXPECT_EQ(Tick(), bt::TaskStatus::Success);
    EXPECT_TRUE(Stored().empty());
    tree->GetVariable<SharedFighterKind>("datum")->Value()->Single(self);
    // No offset is given, so the minion is expected at the datum's own position, here the
    // summoner's.
    shared->FighterTransformPool->Get(self).transform->SetPosition({2, 0, 3});
    ASSERT_EQ(Tick(), bt::TaskStatus::Success);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_NEAR(Position(Stored()[0]).x, 2.0f, 1e-4f);
    EXPECT_EQ(ViewOf(Stored()[0])->GetCharacterModelId(), "2001") << "a summoner without a model gives the plain id";

    // The datum is another live fighter, the summoner is gone: no minion, Failure.
    const int datum = AddFighter(Party::Enemy, false);
    // A live datum rules out the quiet Success for a gone one, which leaves the missing summoner
    // as the cause of the Failure.
    tree->GetVariable<SharedFighterKind>("datum")->Value()->Single(datum);
    shared->TagCharacterPool->Del(self);
    shared->FighterTransformPool->Del(self);
    EXPECT_EQ(Tick(), bt::TaskStatus::Failure);
}

}  // namespace
}  // namespace Project::BattleModule
