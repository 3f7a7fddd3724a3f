#include "battle/core/OuterBuffDefinition.h"

#include <string>

#include <gtest/gtest.h>

#include "SharedDataFixture.h"

namespace Project::BattleModule {
namespace {

using Def = OuterBuffDefinition;

std::string Document(const std::string& definitions) {
    return R"({"class":"Project.BattleModule.OuterBuffDefinition","definitions":)" + definitions + "}";
}

TEST(OuterBuffDefinitionTest, ReadsTheSampleDefinitions) {
    const Def::DefinitionMap map = Def::ParseDefinitions(battletest::ReadSampleFile("outer_buffs.json"));
    ASSERT_EQ(map.size(), 2u);
    const auto& speed = map.at("attack_speed_up");
    EXPECT_EQ(speed->action, OuterBuff::AddBuffIncreaseAttackSpeedAction);
    EXPECT_EQ(speed->duration, -1.0f);
    EXPECT_EQ(speed->uniqueName, "outer_attack_speed_up");
    EXPECT_TRUE(speed->actionCustomData.IsAbsent());
    const auto dodge = map.at("dodge_up")->ActionData<Def::AddBuffDodgeDamageActionData>();
    ASSERT_NE(dodge, nullptr);
    EXPECT_TRUE(dodge->dodgeAttack);
    EXPECT_TRUE(dodge->dodgeSkill);
    EXPECT_EQ(map.at("dodge_up")->ActionData<Def::AddBuffImmuneDamageActionData>(), nullptr);
}

TEST(OuterBuffDefinitionTest, LaterDefinitionReplacesEarlierAndAbsentMembersKeepDefaults) {
    const Def::DefinitionMap map = Def::ParseDefinitions(Document(R"([
        {"sheetKey":"a","action":5,"duration":3.5,"uniqueName":"first"},
        {"sheetKey":"b","action":16},
        {"sheetKey":"a","action":10},
        {"sheetKey":"c","action":24,"actionCustomData":{
            "class":"Project.BattleModule.OuterBuffDefinition+AddBuffSheetSkillActionData",
            "skillOption":2,"rowkey":"cooldown"}}])"));
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("a")->action, OuterBuff::AddBuffIncreaseDEFAction);
    EXPECT_EQ(map.at("a")->duration, -1.0f);
    EXPECT_EQ(map.at("a")->uniqueName, "");
    EXPECT_EQ(map.at("b")->action, OuterBuff::AddBuffIncreaseShieldAction);
    const auto skill = map.at("c")->ActionData<Def::AddBuffSheetSkillActionData>();
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->skillOption, SkillOption::Skill03);
    EXPECT_EQ(skill->rowkey, "cooldown");
}

TEST(OuterBuffDefinitionTest, EmptyListAndUnknownActionAreAccepted) {
    EXPECT_TRUE(Def::ParseDefinitions(Document("[]")).empty());
    // An action outside the enum needs no data; applying it makes nothing.
    EXPECT_EQ(Def::ParseDefinitions(Document(R"([{"sheetKey":"x","action":99}])")).size(), 1u);
}

struct BadText {
    const char* name;
    std::string text;
};

void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

class OuterBuffDefinitionErrorTest : public ::testing::TestWithParam<BadText> {};

TEST_P(OuterBuffDefinitionErrorTest, IsRejected) {
    EXPECT_THROW(Def::ParseDefinitions(GetParam().text), OuterBuffDefinitionError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OuterBuffDefinitionErrorTest,
    ::testing::Values(
        BadText{"NotJson", "not json"}, BadText{"Array", "[1,2]"}, BadText{"Empty", ""},
        BadText{"NoClass", R"({"definitions":[]})"},
        BadText{"OtherClass", R"({"class":"Project.BattleModule.OuterBuffDefinition+BuffDefinition","definitions":[]})"},
        BadText{"UnknownClass", R"({"class":"Nope","definitions":[]})"},
        BadText{"DefinitionsMissing", R"({"class":"Project.BattleModule.OuterBuffDefinition"})"},
        BadText{"DefinitionsNull", Document("null")},
        BadText{"DefinitionsNotAList", Document(R"({"sheetKey":"a"})")},
        BadText{"NullEntry", Document(R"([{"sheetKey":"a","action":5},null])")},
        BadText{"NoSheetKey", Document(R"([{"action":5}])")},
        BadText{"EmptySheetKey", Document(R"([{"sheetKey":"","action":5}])")},
        BadText{"WrongMemberType", Document(R"([{"sheetKey":"a","action":5,"duration":"long"}])")},
        BadText{"ActionDataMissing", Document(R"([{"sheetKey":"a","action":2}])")},
        BadText{"ActionDataUntagged", Document(R"([{"sheetKey":"a","action":2,"actionCustomData":{"dodgeAttack":true}}])")},
        BadText{"ActionDataOfAnotherKind",
                Document(R"([{"sheetKey":"a","action":2,"actionCustomData":{
                    "class":"Project.BattleModule.OuterBuffDefinition+AddBuffImmuneDamageActionData"}}])")}),
    [](const ::testing::TestParamInfo<BadText>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Project::BattleModule
