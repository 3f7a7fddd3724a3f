/*
 * Pins down the results of BattleHelper's utility functions without running a battle system. The
 * mark, id, sorting and formation helpers get literal input and are compared with literal output,
 * while the sheet, curve and drawing tests first prepare a store that the helper reads or writes.
 * The sheet manager, the debug draw list and the engine clock are reached through static calls and
 * outlive a single test, so the tests that use them clear or reset them to keep later tests
 * independent.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

#include "PositionCellFixture.h"
#include "battle/systems/BattleHelper.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/DebugDrawList.h"
#include "platform/render/Mesh.h"

namespace Project::BattleModule {
namespace {

// Compares x, y and z of one column and leaves w out. The tolerance is needed because a turn of 90
// degrees goes through sine and cosine, which leave tiny remainders where the exact answer is 0.
void ExpectColumn(const glm::mat4& m, int column, glm::vec3 expected) {
    const glm::vec4 c = glm::column(m, column);
    EXPECT_NEAR(c.x, expected.x, 1e-5f) << "column " << column;
    EXPECT_NEAR(c.y, expected.y, 1e-5f) << "column " << column;
    EXPECT_NEAR(c.z, expected.z, 1e-5f) << "column " << column;
}

// A debuff bit outranks a buff bit: 8 alone is a buff, but 10 is 8 + 2 and comes out as a debuff.
// Marks with neither kind of bit, 0 included, give None. 2297 contains 2048 and is still a buff,
// so in 4096 | 2048 it is 4096 that makes the debuff.
TEST(BattleHelperUtilitiesTest, MarkValuesWithADebuffBitAreDebuffs) {
    struct Case {
        int mark;
        BuffEffectType expected;
    };
    for (const Case c : {Case{8, BuffEffectType::Buff}, Case{10, BuffEffectType::Debuff}, Case{512, BuffEffectType::None},
                         Case{0, BuffEffectType::None}, Case{4096 | 2048, BuffEffectType::Debuff},
                         Case{1024 | 8192, BuffEffectType::None}, Case{2297, BuffEffectType::Buff}})
        EXPECT_EQ(BattleHelper::GetBuffMarkEffectType(c.mark), c.expected) << c.mark;
}

// Joining drops the skin part when it is empty or "1001", so joining "1002" with "1001" and
// splitting the result gives an empty skin, not "1001" again.
TEST(BattleHelperUtilitiesTest, ModelIdsJoinAndSplitAtTheFirstUnderscore) {
    EXPECT_EQ(BattleHelper::CombineModelId("1002", "1001"), "1002");
    EXPECT_EQ(BattleHelper::CombineModelId("1002", ""), "1002");
    EXPECT_EQ(BattleHelper::CombineModelId("1002", "2001"), "1002_2001");
    struct Case {
        std::string modelId, characterId, skinId;
    };
    // Only the first underscore separates, so "1002_20_01" keeps "20_01" as its skin. Without an
    // underscore the whole text is the character, and a leading one leaves the character empty.
    for (const Case& c : {Case{"1002_2001", "1002", "2001"}, Case{"1002_20_01", "1002", "20_01"}, Case{"1002", "1002", ""},
                          Case{"", "", ""}, Case{"_x", "", "x"}}) {
        // Both outputs start with old text, so a parse that forgets to overwrite one of them, for
        // instance the skin of "1002", fails here.
        std::string characterId = "stale";
        std::string skinId = "stale";
        BattleHelper::ParseModelId(c.modelId, characterId, skinId);
        EXPECT_EQ(characterId, c.characterId) << c.modelId;
        EXPECT_EQ(skinId, c.skinId) << c.modelId;
    }
}

TEST(BattleHelperUtilitiesTest, TreeVariablesAreMadeOnDemandAndKeepTheirKind) {
    auto* tree = engine::GameObject::Create("Tree")->AddComponent<bt::BehaviorTree>();
    auto entity = BattleHelper::EnsureGetVariableInt(*tree, "entity");
    ASSERT_TRUE(entity);
    entity->Set(12);
    // The second request must return the same variable object, not a fresh one, or the 12 set
    // above would be lost to other users of the tree.
    EXPECT_EQ(BattleHelper::EnsureGetVariableInt(*tree, "entity"), entity);
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("entity")->Value(), 12);
    auto world = BattleHelper::EnsureGetVariableObject(*tree, "world");
    ASSERT_TRUE(world);
    EXPECT_EQ(BattleHelper::EnsureGetVariableObject(*tree, "world"), world);
    // A name belongs to the kind it was first made with. Asking for it as another kind throws
    // instead of replacing the variable.
    EXPECT_THROW(BattleHelper::EnsureGetVariableObject(*tree, "entity"), engine::TypeMismatchError);
    EXPECT_THROW(BattleHelper::EnsureGetVariableInt(*tree, "world"), engine::TypeMismatchError);
    engine::Application::Reset();
}

// The list is ordered by the number each string has in the table, not by its text: with a=3, b=1,
// c=2 ascending order is b, c, a. The flag chooses ascending (true) or descending (false).
TEST(BattleHelperUtilitiesTest, SortListOrdersByTheValueTable) {
    StringIntDictionary values;
    values.set("a", 3);
    values.set("b", 1);
    values.set("c", 2);
    StringList list{"a", "b", "c"};
    BattleHelper::SortList(list, values, true);
    EXPECT_EQ(list, (StringList{"b", "c", "a"}));
    BattleHelper::SortList(list, values, false);
    EXPECT_EQ(list, (StringList{"a", "c", "b"}));
    list.push_back("missing");
    EXPECT_THROW(BattleHelper::SortList(list, values, true), std::out_of_range);
    // The failed sort must leave the list as it was, still in the descending order of the previous
    // call, so a caller can catch the exception and go on using it.
    EXPECT_EQ(list, (StringList{"a", "c", "b", "missing"}));
}

TEST(BattleHelperUtilitiesTest, TroopFormationOffsetsFollowTheMemberCount) {
    // Four has no pattern of its own: the result still has one entry per member, but all of them
    // are zero.
    EXPECT_EQ(BattleHelper::GetTroopFormationOffsetIndice(4), std::vector<glm::ivec2>(4, glm::ivec2(0)));
    // Five is four corners around a centre, listed from the row with y = 1 down to the row with y
    // = -1. The order matters because members take offsets by index.
    EXPECT_EQ(BattleHelper::GetTroopFormationOffsetIndice(5),
              (std::vector<glm::ivec2>{{-1, 1}, {1, 1}, {0, 0}, {-1, -1}, {1, -1}}));
    EXPECT_EQ(BattleHelper::GetTroopFormationOffsetIndice(9).size(), 9u);
    EXPECT_EQ(BattleHelper::GetTroopFormationOffsetIndice(9)[3], glm::ivec2(-1, 0));
    EXPECT_EQ(BattleHelper::GetTroopFormationOffsetIndice(1), std::vector<glm::ivec2>{glm::ivec2(0)});
    EXPECT_TRUE(BattleHelper::GetTroopFormationOffsetIndice(0).empty());
    const std::vector<glm::vec3> relatives = BattleHelper::GetPlayerTroopFormationRelativesByCount("any", 3);
    EXPECT_EQ(relatives, (std::vector<glm::vec3>{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}));
    // The first of five members, whose grid offset is (-1, 1), stands at z = 1.414, so these
    // positions are not plain copies of the grid numbers.
    EXPECT_FLOAT_EQ(BattleHelper::GetPlayerTroopFormationRelativesByCount("any", 5)[0].z, 1.414f);
}

// Loads the sample troop_level sheet into the global sheet manager before each test and resets the
// application afterwards, so rows added by one test do not reach the next.
class TroopLevelSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExcelSheetManager::Instance()->Append(battletest::ReadSampleFile("sheets/troop_level.json"), "troop_level");
    }
    void TearDown() override { engine::Application::Reset(); }
};

// A number in the formation cell is the enum's value, not a head count: "4" for troop 2002 at
// level 2 means TroopFormation::nine and so gives 9 members. A missing level or troop throws.
TEST_F(TroopLevelSheetTest, FormationsAreReadByNameOrNumber) {
    struct Case {
        std::string troopId;
        int level;
        int members;
    };
    // "one", "three", "seven" by name, "4" by number.
    for (const Case& c : {Case{"2001", 1, 1}, Case{"2001", 2, 3}, Case{"2003", 1, 7}, Case{"2002", 2, 9}})
        EXPECT_EQ(BattleHelper::LookTroopCharacterCount(c.troopId, c.level), c.members) << c.troopId << "/" << c.level;
    EXPECT_EQ(BattleHelper::LookTroopFormation("2002", 2), TroopFormation::nine);
    EXPECT_THROW(BattleHelper::LookTroopFormation("2001", 9), std::runtime_error);
    EXPECT_THROW(BattleHelper::LookTroopFormation("9999", 1), std::runtime_error);
}

// Names are matched with their case, so "Seven" is not "seven" and falls back to one member, as
// does an empty cell. "12" does parse as a number but names no formation, which gives 0 members
// instead of the fallback.
TEST_F(TroopLevelSheetTest, UnparsableFormationsAreOneAndUnknownNumbersHaveNoMembers) {
    ExcelSheetManager::Instance()->Append(
        R"({"sheet":"troop_level","ids":["a","b","c"],"keys":[{"key":"group_id","type":"string"},)"
        R"({"key":"level","type":"int"},{"key":"formation","type":"string"}],)"
        R"("datas":[["7","1","Seven"],["7","2","12"],["7","3",""]]})",
        "troop_level");
    EXPECT_EQ(BattleHelper::LookTroopCharacterCount("7", 1), 1);
    EXPECT_EQ(BattleHelper::LookTroopCharacterCount("7", 2), 0);
    EXPECT_EQ(BattleHelper::LookTroopCharacterCount("7", 3), 1);
    const auto sheet = ExcelSheetManager::Instance()->GetSheet("troop_level");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(BattleHelper::FindCharacterLevelRow(*sheet, "7", 2)->GetId(), "b");
    // The row search reports a missing level with null, whereas LookTroopFormation throws for one.
    EXPECT_EQ(BattleHelper::FindCharacterLevelRow(*sheet, "7", 4), nullptr);
}

class EffectProbabilityTest : public battletest::PositionCellTest {};

TEST_F(EffectProbabilityTest, TheCurveInterpolatesBetweenItsNodes) {
    EXPECT_EQ(BattleHelper::GetEffectProbability(shared, 50), 1.0f) << "no curve: every effect plays";
    shared.EffectReduceCharacterNodes = {10, 20};
    shared.EffectReduceProbabilityNodes = {1.0f, 0.5f};
    struct Case {
        int count;
        float expected;
    };
    // Counts outside the nodes are held at the end values. Between them the result is linear: 15
    // is halfway from 10 to 20, so 1.0 - 0.5 * 0.5 = 0.75, and 19 gives 1.0 - 0.5 * 0.9 = 0.55.
    for (const Case c : {Case{5, 1.0f}, Case{10, 1.0f}, Case{15, 0.75f}, Case{19, 0.55f}, Case{20, 0.5f}, Case{25, 0.5f}})
        EXPECT_FLOAT_EQ(BattleHelper::GetEffectProbability(shared, c.count), c.expected) << c.count;
    // By default the characters of the battle count.
    for (int i = 0; i < 15; ++i) PlaceInCell(i % 40);
    EXPECT_FLOAT_EQ(BattleHelper::GetEffectProbability(shared), 0.75f);
    // Equal neighbouring nodes never divide by zero.
    shared.EffectReduceCharacterNodes = {10, 10, 20};
    shared.EffectReduceProbabilityNodes = {1.0f, 0.8f, 0.4f};
    // At the doubled node 10 the first of the two values wins, 1.0 and not 0.8. Above it the
    // second one starts the slope: 15 gives 0.8 - 0.4 * 0.5 = 0.6.
    EXPECT_FLOAT_EQ(BattleHelper::GetEffectProbability(shared, 10), 1.0f);
    EXPECT_FLOAT_EQ(BattleHelper::GetEffectProbability(shared, 15), 0.6f);
}

TEST(BattleHelperDebugDrawTest, LinesAndBoxesAreUnlitCubesForOneFrame) {
    // Draws left by earlier tests would break the count of two and the indices below.
    render::DebugDrawList::Clear();
    const glm::vec4 red(1, 0, 0, 1);
    BattleHelper::DrawLine({1, 0, 0}, {5, 0, 0}, 0.2f, red);
    BattleHelper::DrawBox({0, 1, 0}, {0, 90, 0}, {1, 2, 3}, {0, 0, 1, 1});
    const auto& draws = render::DebugDrawList::Current();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].mesh, render::Mesh::Cube());
    EXPECT_EQ(draws[0].shaderName, "Unlit");
    EXPECT_EQ(draws[0].layer, 0);
    EXPECT_EQ(draws[0].camera, nullptr);
    glm::vec4 colour(0.0f);
    ASSERT_TRUE(draws[0].properties.TryGetColor("_BaseColor", colour));
    EXPECT_EQ(colour, red);
    // Centred between the ends, its length along the line, 0.1 high, `size` wide.
    ExpectColumn(draws[0].matrix, 3, {3, 0, 0});
    ExpectColumn(draws[0].matrix, 2, {4, 0, 0});
    ExpectColumn(draws[0].matrix, 1, {0, 0.1f, 0});
    // The cube's z axis is turned onto the line, here world x, which carries its x axis to world
    // -z. That is why the 0.2 width shows up negative in z.
    ExpectColumn(draws[0].matrix, 0, {0, 0, -0.2f});
    // The box turned 90 degrees about y.
    ExpectColumn(draws[1].matrix, 3, {0, 1, 0});
    // The same turn for the box: its x size 1 ends up along -z and its z size 3 along +x, while
    // the y size 2 stays where it was.
    ExpectColumn(draws[1].matrix, 0, {0, 0, -1});
    ExpectColumn(draws[1].matrix, 1, {0, 2, 0});
    ExpectColumn(draws[1].matrix, 2, {3, 0, 0});
    ASSERT_TRUE(draws[1].properties.TryGetColor("_BaseColor", colour));
    EXPECT_EQ(colour, glm::vec4(0, 0, 1, 1));
    // Starting the next frame empties the draw list, so a line that should stay visible has to be
    // drawn again each frame.
    engine::Time::BeginFrame(0.02f);
    EXPECT_TRUE(render::DebugDrawList::Current().empty());
    engine::Time::Reset();
}

}  // namespace
}  // namespace Project::BattleModule
