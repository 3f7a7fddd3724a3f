/*
 * Checks the two steps that turn property rows into effects on a fighter. ParsePropertyAddition
 * sums the plain stat and skill rows and lists the ids of the remaining buff rows;
 * ApplyOuterBuffToFighter then takes such a list from the fighter, reads each row's base type and
 * value, finds the definition filed under that base type and makes a request entity for it. The
 * fixture fills the same shared state by hand: Define files the definitions, Apply lists the ids,
 * builds a matching sheet and runs the step. Definitions must therefore be in place before Apply,
 * and the requests are read from the world afterwards.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleContextFixture.h"
#include "battle/systems/BattleHelper.h"

namespace Project::BattleModule {
namespace {

using battletest::BattleContextTest;
using battletest::MakeSheet;
using Def = OuterBuffDefinition;

// Ids and data rows run in parallel: "hp1" is the first row, worth 150 of ExtraHP, and "baseOther"
// the last. Each row gives type, value, base type and skill group in that order. The rows from
// "skAlone" to "skEmpty" vary the skill group: no slot, another character, slot 5 and an empty
// slot. "odd" and "baseOther" carry a type and a base type that the parser has no total for.
constexpr const char* kPropertySheet = R"({"sheet":"property_addition",
 "ids":["hp1","hp2","atk","def","s1a","s1b","s4","sk3","sk3x","skAlone","skOther","skBad","skEmpty","unity","odd","baseOther"],
 "keys":[{"key":"type","type":"string"},{"key":"value","type":"float"},{"key":"base_type","type":"string"},
         {"key":"skill_group","type":"string"}],
 "datas":[["base","150","ExtraHP",""],["base","50.5","ExtraHP",""],["base","25","ExtraATK",""],
          ["base","10","ExtraDEF",""],["base","0.6","Skill_01",""],["base","0.6","Skill_01",""],
          ["base","2.9","Skill_04",""],["skill","1.9","","1002_3"],["skill","1","","1002_3_extra"],
          ["skill","5","","1002"],["skill","7","","1001_2"],["skill","7","","1002_5"],["skill","4","","1002_"],
          ["base_unity","0.1","attack_speed_up",""],["other","99","ExtraHP",""],["base","9","ExtraXYZ",""]]})";

// The starting values are ones that no expected result has, so an output the parser leaves
// untouched shows up as -1 or as the "stale" entry.
struct ParseResult {
    float hp = -1, atk = -1, def = -1;
    int s1 = -1, s2 = -1, s3 = -1, s4 = -1;
    StringList buffs{"stale"};
};

ParseResult Parse(const Morvant::Utility::ExcelSheet* sheet, const std::vector<std::string>* ids,
                  const std::string& characterId) {
    ParseResult r;
    BattleHelper::ParsePropertyAddition(sheet, ids, characterId, &r.buffs, r.hp, r.atk, r.def, r.s1, r.s2, r.s3, r.s4);
    return r;
}

TEST(ParsePropertyAdditionTest, FoldsBaseAndSkillRowsAndListsBuffRows) {
    const auto sheet = MakeSheet(kPropertySheet);
    // The list also holds "missing", an id the sheet lacks, which must be passed over without
    // disturbing the sums, and "unity" twice, to show that repeats are kept.
    const std::vector<std::string> ids{"hp1", "missing", "hp2", "atk", "def", "s1a", "s1b", "s4", "sk3", "sk3x",
                                       "skAlone", "skOther", "skBad", "skEmpty", "unity", "odd", "baseOther", "unity"};
    const ParseResult r = Parse(sheet.get(), &ids, "1002");
    // 150 + 50.5. The row "odd" also names ExtraHP, but its type is "other", so its 99 stays out.
    EXPECT_FLOAT_EQ(r.hp, 200.5f);
    EXPECT_FLOAT_EQ(r.atk, 25.0f);
    EXPECT_FLOAT_EQ(r.def, 10.0f);
    EXPECT_EQ(r.s1, 0);  // 0.6 + 0.6, each truncated alone
    EXPECT_EQ(r.s2, 0);  // the "1001_2" row belongs to another character
    EXPECT_EQ(r.s3, 2);  // "1002_3" and "1002_3_extra" add 1 each; "1002" alone adds nothing
    // Only "s4" counts here, 2.9 cut to 2. The 7 of "1002_5" and the 4 of "1002_" reach no total,
    // since neither names one of the four slots.
    EXPECT_EQ(r.s4, 2);
    // The list takes the row ids, not the base type "attack_speed_up", once for each time the id
    // was asked for. ApplyOuterBuffToFighter needs the id to look up the row's value.
    EXPECT_EQ(r.buffs, (StringList{"unity", "unity"}));

    // The same rows read for the other character: "1001_2" now fills slot 2 with 7, and the two
    // "1002_3" rows drop out of slot 3.
    const ParseResult other = Parse(sheet.get(), &ids, "1001");
    EXPECT_EQ(other.s2, 7);
    EXPECT_EQ(other.s3, 0);
}

TEST(ParsePropertyAdditionTest, WithoutRowListEverythingIsZeroAndTheBuffListEmptied) {
    const auto sheet = MakeSheet(kPropertySheet);
    // A null row list is valid input. The outputs are still written, so the caller does not keep
    // the -1 values or the old buff list.
    const ParseResult r = Parse(sheet.get(), nullptr, "1002");
    EXPECT_EQ(r.hp, 0.0f);
    EXPECT_EQ(r.s4, 0);
    EXPECT_TRUE(r.buffs.empty());

    float hp = 1, atk = 1, def = 1;
    int s1 = 1, s2 = 1, s3 = 1, s4 = 1;
    const std::vector<std::string> ids{"hp1", "unity"};
    // The buff list may be null even when a buff row is among the ids: "unity" is then dropped,
    // while the sums are still made. The outputs begin at 1, so 150 rather than 151 shows that the
    // sums start from zero.
    BattleHelper::ParsePropertyAddition(sheet.get(), &ids, "1002", nullptr, hp, atk, def, s1, s2, s3, s4);
    EXPECT_FLOAT_EQ(hp, 150.0f);
    EXPECT_EQ(atk, 0.0f);
}

TEST(ParsePropertyAdditionTest, ReadsTheSampleSheet) {
    const auto sheet = MakeSheet(battletest::ReadSampleFile("sheets/property_addition.json"));
    const std::vector<std::string> ids{"101", "102", "103", "104", "201", "202", "301", "302"};
    const ParseResult r = Parse(sheet.get(), &ids, "1002");
    EXPECT_FLOAT_EQ(r.hp, 150.0f);
    EXPECT_FLOAT_EQ(r.atk, 25.0f);
    EXPECT_FLOAT_EQ(r.def, 10.0f);
    EXPECT_EQ(r.s1, 1);
    EXPECT_EQ(r.s3, 1);
    // Rows 301 and 302 are the buff rows of the sample; the other six ids go into the sums and
    // must not appear here.
    EXPECT_EQ(r.buffs, (StringList{"301", "302"}));
}

// Sheet rows "r_<key>" with base type <key>; values set per row.
class OuterBuffTest : public BattleContextTest {
protected:
    // The base set-up has to run first, because shared and NewFighter come from it. The fighter
    // gets its own pooled id list, which Apply appends to.
    void SetUp() override {
        BattleContextTest::SetUp();
        fighter = NewFighter();
        shared.FighterPropertyPool->Get(fighter).propAdd_buffs = StringListPool::Allocate();
    }

    // Files a definition under the key that a row's base type will name. The duration and the
    // "name_" prefix are the marks that ExpectHeader later looks for on the request. The reference
    // returned is to the stored definition, so a caller can still complete it.
    Def::BuffDefinition& Define(const std::string& key, OuterBuff action) {
        auto definition = std::make_shared<Def::BuffDefinition>();
        definition->sheetKey = key;
        definition->action = action;
        definition->duration = 12.5f;
        definition->uniqueName = "name_" + key;
        return *shared.outerBuffDefinitions.set(key, definition);
    }
    // Adds the action's settings to a definition. They are stored as a general object value and
    // not checked against the action here, so a test can pair an action with settings of the wrong
    // type.
    template <class Data>
    void Define(const std::string& key, OuterBuff action, std::shared_ptr<Data> data) {
        Define(key, action).actionCustomData = engine::Value(engine::ObjectRef::Make(std::move(data)));
    }

    // Lists the row ids on the fighter and builds the sheet of rows "r_<key>".
    void Apply(const std::vector<std::pair<std::string, float>>& rows) {
        // For the rows {{"k", 0.25f}} the fighter's list gets "r_k" and the sheet one row: type
        // "base_unity", value "0.250000", base type "k". Ids are added to what the list already
        // holds, while the sheet is built anew on each call.
        std::string ids, datas;
        std::set<std::string> filed;
        for (const auto& [key, value] : rows) {
            // Must stay ahead of the duplicate check: a repeated key is listed on the fighter
            // twice but has one row in the sheet, with the value given first.
            shared.FighterPropertyPool->Get(fighter).propAdd_buffs->push_back("r_" + key);
            if (!filed.insert(key).second) continue;  // a repeated id: one row
            ids += (ids.empty() ? "\"r_" : ",\"r_") + key + "\"";
            datas += std::string(datas.empty() ? "" : ",") + "[\"base_unity\",\"" + std::to_string(value) + "\",\"" + key + "\"]";
        }
        shared.propertyAdditionSheet = MakeSheet(R"({"sheet":"property_addition","ids":[)" + ids +
                                                 R"(],"keys":[{"key":"type","type":"string"},{"key":"value","type":"float"},
                                                 {"key":"base_type","type":"string"}],"datas":[)" + datas + "]}");
        BattleHelper::ApplyOuterBuffToFighter(shared, world, fighter);
    }

    // Gives pointers to the components in the pool, in the order the filter visits them, so the
    // caller can read the fields without copying the request.
    template <class Request>
    std::vector<Request*> Requests() {
        std::vector<Request*> out;
        auto& pool = world.GetPool<Request>();
        for (int entity : world.Filter<Request>().End()) out.push_back(&pool.Get(entity));
        return out;
    }

    // Request entities made by the last Apply (the fighter is the only other entity).
    int RequestEntityCount() const { return world.GetAliveEntitiesCount() - 1; }

    template <class Request>
    void ExpectHeader(const Request& request) {
        // Works for any request type with these three fields. The name is tested by prefix only,
        // since the key behind it is not known here: rfind from position 0 returns 0 exactly when
        // the name starts with "name_".
        EXPECT_EQ(request.targetEntity, fighter);
        EXPECT_EQ(request.duration, 12.5f);
        EXPECT_EQ(request.uniqueName.rfind("name_", 0), 0u);
    }

    int fighter = -1;
};

// One row of the stat table. The reader takes the base fixture because OuterStatBuffTest is not
// declared yet at this point; OuterValuesOf casts back to it.
struct StatCase {
    const char* name;
    OuterBuff action;
    std::function<std::vector<float>(OuterBuffTest&)> outerValues;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const StatCase& c, std::ostream* os) { *os << c.name; }

// Runs one check over many request types. OuterOf is public because the free function
// OuterValuesOf calls it from outside the class.
class OuterStatBuffTest : public OuterBuffTest, public ::testing::WithParamInterface<StatCase> {
public:
    template <class Request>
    std::vector<float> OuterOf() {
        std::vector<float> values;
        for (const Request* r : Requests<Request>()) {
            ExpectHeader(*r);
            // The sheet value belongs in the outer part only; a value in the inner part would mean
            // the two were mixed up or counted twice.
            EXPECT_EQ(r->increase_inner, 0.0f);
            values.push_back(r->increase_outer);
        }
        return values;
    }
};

TEST_P(OuterStatBuffTest, MakesOneRequestOfTheSameKindWithTheOuterValue) {
    Define("k", GetParam().action);
    Apply({{"k", 0.25f}});
    // Comparing whole vectors checks the number of requests along with the value. The entity count
    // then shows that no request of a different kind was made beside it. 0.25 has an exact binary
    // form and survives the trip through text, so plain equality is enough.
    EXPECT_EQ(GetParam().outerValues(*this), std::vector<float>{0.25f});
    EXPECT_EQ(RequestEntityCount(), 1);
}

// The outer values of the request of kind Request.
template <class Request>
std::vector<float> OuterValuesOf(OuterBuffTest& t) {
    // The cast holds because the table's readers are called only from the OuterStatBuffTest case
    // above, which passes itself.
    return static_cast<OuterStatBuffTest&>(t).OuterOf<Request>();
}

// Each entry pairs an action with the request type it must lead to, so a new stat action needs
// just one more line here. The last argument names the tests; GoogleTest accepts only unique names
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OuterStatBuffTest,
    ::testing::Values(StatCase{"ATK", OuterBuff::AddBuffIncreaseATKAction, &OuterValuesOf<AddBuffIncreaseATK>},
                      StatCase{"Attack", OuterBuff::AddBuffIncreaseAttackAction, &OuterValuesOf<AddBuffIncreaseAttack>},
                      StatCase{"AttackCritical", OuterBuff::AddBuffIncreaseAttackCriticalAction, &OuterValuesOf<AddBuffIncreaseAttackCritical>},
                      StatCase{"AttackCriticalDamage", OuterBuff::AddBuffIncreaseAttackCriticalDamageAction, &OuterValuesOf<AddBuffIncreaseAttackCriticalDamage>},
                      StatCase{"AttackSpeed", OuterBuff::AddBuffIncreaseAttackSpeedAction, &OuterValuesOf<AddBuffIncreaseAttackSpeed>},
                      StatCase{"DEF", OuterBuff::AddBuffIncreaseDEFAction, &OuterValuesOf<AddBuffIncreaseDEF>},
                      StatCase{"HP", OuterBuff::AddBuffIncreaseHPAction, &OuterValuesOf<AddBuffIncreaseHP>},
                      StatCase{"MoveSpeed", OuterBuff::AddBuffIncreaseMoveSpeedAction, &OuterValuesOf<AddBuffIncreaseMoveSpeed>},
                      StatCase{"ReceiveHeal", OuterBuff::AddBuffIncreaseReceiveHealAction, &OuterValuesOf<AddBuffIncreaseReceiveHeal>},
                      StatCase{"Skill", OuterBuff::AddBuffIncreaseSkillAction, &OuterValuesOf<AddBuffIncreaseSkill>},
                      StatCase{"SkillCritical", OuterBuff::AddBuffIncreaseSkillCriticalAction, &OuterValuesOf<AddBuffIncreaseSkillCritical>},
                      StatCase{"SkillCriticalDamage", OuterBuff::AddBuffIncreaseSkillCriticalDamageAction, &OuterValuesOf<AddBuffIncreaseSkillCriticalDamage>}),
    [](const ::testing::TestParamInfo<StatCase>& info) { return std::string(info.param.name); });

// Two flags select one of three request types: both set gives the combined type, one set gives the
// single type, and none set gives no request at all. Dodge takes the sheet value as a probability,
// immunity as a whole count.
TEST_F(OuterBuffTest, DodgeAndImmuneChooseTheirKindByFlags) {
    auto dodge = [](bool attack, bool skill) {
        auto d = std::make_shared<Def::AddBuffDodgeDamageActionData>();
        d->dodgeAttack = attack;
        d->dodgeSkill = skill;
        return d;
    };
    auto immune = [](bool attack, bool skill) {
        auto d = std::make_shared<Def::AddBuffImmuneDamageActionData>();
        d->immuneAttack = attack;
        d->immuneSkill = skill;
        return d;
    };
    Define("dBoth", OuterBuff::AddBuffDodgeDamageAction, dodge(true, true));
    Define("dAttack", OuterBuff::AddBuffDodgeDamageAction, dodge(true, false));
    Define("dSkill", OuterBuff::AddBuffDodgeDamageAction, dodge(false, true));
    Define("dNone", OuterBuff::AddBuffDodgeDamageAction, dodge(false, false));
    Define("iBoth", OuterBuff::AddBuffImmuneDamageAction, immune(true, true));
    Define("iAttack", OuterBuff::AddBuffImmuneDamageAction, immune(true, false));
    Define("iSkill", OuterBuff::AddBuffImmuneDamageAction, immune(false, true));
    Define("iNone", OuterBuff::AddBuffImmuneDamageAction, immune(false, false));
    Apply({{"dBoth", 0.15f}, {"dAttack", 0.2f}, {"dSkill", 0.3f}, {"dNone", 0.4f},
           {"iBoth", 2.9f}, {"iAttack", -1.5f}, {"iSkill", 1.0f}, {"iNone", 5.0f}});

    // Eight rows make six requests, as "dNone" and "iNone" have no flag set and leave no entity
    // behind.
    EXPECT_EQ(RequestEntityCount(), 6);
    // The size is asserted, not just expected, so the test stops here before index 0 is read from
    // an empty vector.
    ASSERT_EQ(Requests<AddBuffDodgeAttackAndSkillDamage>().size(), 1u);
    EXPECT_FLOAT_EQ(Requests<AddBuffDodgeAttackAndSkillDamage>()[0]->probability_outer, 0.15f);
    EXPECT_EQ(Requests<AddBuffDodgeAttackAndSkillDamage>()[0]->probability_inner, 0.0f);
    ExpectHeader(*Requests<AddBuffDodgeAttackAndSkillDamage>()[0]);
    ASSERT_EQ(Requests<AddBuffDodgeAttackDamage>().size(), 1u);
    EXPECT_FLOAT_EQ(Requests<AddBuffDodgeAttackDamage>()[0]->probability_outer, 0.2f);
    ASSERT_EQ(Requests<AddBuffDodgeSkillDamage>().size(), 1u);
    EXPECT_FLOAT_EQ(Requests<AddBuffDodgeSkillDamage>()[0]->probability_outer, 0.3f);

    // Counts are the value truncated toward zero.
    ASSERT_EQ(Requests<AddBuffImmuneAttackAndSkillDamage>().size(), 1u);
    EXPECT_EQ(Requests<AddBuffImmuneAttackAndSkillDamage>()[0]->buffCount_outer, 2);
    ExpectHeader(*Requests<AddBuffImmuneAttackAndSkillDamage>()[0]);
    ASSERT_EQ(Requests<AddBuffImmuneAttackDamage>().size(), 1u);
    EXPECT_EQ(Requests<AddBuffImmuneAttackDamage>()[0]->buffCount_outer, -1);
    ASSERT_EQ(Requests<AddBuffImmuneSkillDamage>().size(), 1u);
    EXPECT_EQ(Requests<AddBuffImmuneSkillDamage>()[0]->buffCount_outer, 1);
}

// One combination of the four flags, used for aggravation and for mitigation alike.
struct ModifierCase {
    const char* name;
    bool attack, skill, melee, ranged;
    // The requests made, in order: one letter per kind.
    std::string expected;
};

void PrintTo(const ModifierCase& c, std::ostream* os) { *os << c.name; }

// Turns the requests that were made into a short text. Pair types are written in brackets, so
// "(AM)" is one attack-and-melee request, while "AM" would be two separate ones.
class OuterModifierBuffTest : public OuterBuffTest, public ::testing::WithParamInterface<ModifierCase> {
protected:
    // Entity id -> kind letter, so the creation order shows.
    template <class Request>
    void Collect(std::vector<std::pair<int, std::string>>& made, const char* letter) {
        for (int entity : world.Filter<Request>().End()) {
            EXPECT_FLOAT_EQ(world.GetPool<Request>().Get(entity).increase_outer, 0.5f);
            ExpectHeader(world.GetPool<Request>().Get(entity));
            made.emplace_back(entity, letter);
        }
    }
    // The type order is fixed: four pairs, then attack, skill, melee and ranged. The letters
    // depend on position alone, so callers that swap two types get a wrong text and not a compile
    // error.
    template <class AM, class AR, class SM, class SR, class A, class S, class M, class R>
    std::string Made() {
        std::vector<std::pair<int, std::string>> made;
        Collect<AM>(made, "(AM)");
        Collect<AR>(made, "(AR)");
        Collect<SM>(made, "(SM)");
        Collect<SR>(made, "(SR)");
        Collect<A>(made, "A");
        Collect<S>(made, "S");
        Collect<M>(made, "M");
        Collect<R>(made, "R");
        // Collect gathers type by type, which hides the order of creation. Sorting by entity id
        // brings it back, as ids are handed out in rising order here: "AS" means the attack
        // request came before the skill one.
        std::sort(made.begin(), made.end());
        std::string text;
        for (const auto& [entity, letter] : made) text += letter;
        return text;
    }
};

// A pair is one of attack or skill with one of melee or ranged. As soon as one pair fits, that
// single request is made and the other flags have no effect: attack, skill and melee together give
// "(AM)" and nothing for skill. Without a pair, each set flag gets a request of its own.
TEST_P(OuterModifierBuffTest, AggravationPicksTheFirstPairElseOnePerFlag) {
    const ModifierCase& c = GetParam();
    auto data = std::make_shared<Def::AddBuffIncreaseAggravationActionData>();
    data->aggravateAttack = c.attack;
    data->aggravateSkill = c.skill;
    data->aggravateMelee = c.melee;
    data->aggravateRanged = c.ranged;
    Define("agg", OuterBuff::AddBuffIncreaseAggravationAction, data);
    Apply({{"agg", 0.5f}});
    EXPECT_EQ((Made<AddBuffIncreaseAttackMeleeAggravation, AddBuffIncreaseAttackRangedAggravation,
                    AddBuffIncreaseSkillMeleeAggravation, AddBuffIncreaseSkillRangedAggravation,
                    AddBuffIncreaseAttackAggravation, AddBuffIncreaseSkillAggravation,
                    AddBuffIncreaseMeleeAggravation, AddBuffIncreaseRangedAggravation>()),
              c.expected);
}

// Uses the same table as aggravation, so a change to how pairs are chosen has to be made for both
// actions or one of the two tests fails.
TEST_P(OuterModifierBuffTest, MitigationFollowsTheSameRule) {
    const ModifierCase& c = GetParam();
    auto data = std::make_shared<Def::AddBuffIncreaseMitigationActionData>();
    data->mitigateAttack = c.attack;
    data->mitigateSkill = c.skill;
    data->mitigateMelee = c.melee;
    data->mitigateRanged = c.ranged;
    Define("mit", OuterBuff::AddBuffIncreaseMitigationAction, data);
    Apply({{"mit", 0.5f}});
    EXPECT_EQ((Made<AddBuffIncreaseAttackMeleeMitigation, AddBuffIncreaseAttackRangedMitigation,
                    AddBuffIncreaseSkillMeleeMitigation, AddBuffIncreaseSkillRangedMitigation,
                    AddBuffIncreaseAttackMitigation, AddBuffIncreaseSkillMitigation, AddBuffIncreaseMeleeMitigation,
                    AddBuffIncreaseRangedMitigation>()),
              c.expected);
}

// With all four flags set, only "(AM)" is made, which puts that pair ahead of the other three.
// "AttackSkill" and "MeleeRanged" set two flags that form no pair and so yield two requests.
INSTANTIATE_TEST_SUITE_P(
    Flags, OuterModifierBuffTest,
    ::testing::Values(ModifierCase{"AttackSkillMelee", true, true, true, false, "(AM)"},
                      ModifierCase{"AttackRanged", true, false, false, true, "(AR)"},
                      ModifierCase{"AllFour", true, true, true, true, "(AM)"},
                      ModifierCase{"SkillMelee", false, true, true, false, "(SM)"},
                      ModifierCase{"SkillRanged", false, true, false, true, "(SR)"},
                      ModifierCase{"AttackSkill", true, true, false, false, "AS"},
                      ModifierCase{"MeleeRanged", false, false, true, true, "MR"},
                      ModifierCase{"SkillOnly", false, true, false, false, "S"},
                      ModifierCase{"None", false, false, false, false, ""}),
    [](const ::testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.name); });

// Covers the actions whose requests need more than an outer value. Each setting is given a
// recognisable value, and all nine rows are applied in one go, so settings that leak from one
// row's request to another would show.
TEST_F(OuterBuffTest, SpecialKindsCarryTheirSettings) {
    auto clamp = std::make_shared<Def::AddBuffDamageClampActionData>();
    clamp->useVariableMax = true;
    clamp->variableMax = VariableOption::CurrentShield;
    auto resistance = std::make_shared<Def::AddBuffIncreaseResistanceActionData>();
    // The type is a bit mask built from the enum value. The request must carry the mask unchanged:
    // 128 below, which is 1 shifted by 7.
    resistance->type = 1 << static_cast<int>(ResistanceType::Skill);
    auto injury = std::make_shared<Def::AddBuffInjuryInvalidActionData>();
    injury->typeValue = static_cast<int>(InjuryInvalid::SkillMitigation);
    auto mark = std::make_shared<Def::AddBuffMarkActionData>();
    mark->markValue = static_cast<int>(BuffMarkStatus::Taunt);
    auto stack = std::make_shared<Def::AddBuffStackActionData>();
    stack->stackName = "rage";
    auto resistanceMark = std::make_shared<Def::AddResistanceBuffMarkActionData>();
    resistanceMark->markValue = static_cast<int>(BuffMarkStatus::CannotAct);
    resistanceMark->checkOption = BuffMarkCheckOption::All;
    auto sheetSkill = std::make_shared<Def::AddBuffSheetSkillActionData>();
    sheetSkill->skillOption = SkillOption::Skill02;
    sheetSkill->rowkey = "cooldown";
    Define("clamp", OuterBuff::AddBuffDamageClampAction, clamp);
    // This action and "shield" are defined without settings and still make their requests, unlike
    // the dodge action, which makes nothing when its data is absent.
    Define("clampInvalid", OuterBuff::AddBuffDamageClampInvalidAction);
    Define("resistance", OuterBuff::AddBuffIncreaseResistanceAction, resistance);
    Define("shield", OuterBuff::AddBuffIncreaseShieldAction);
    Define("injury", OuterBuff::AddBuffInjuryInvalidAction, injury);
    Define("mark", OuterBuff::AddBuffMarkAction, mark);
    Define("stack", OuterBuff::AddBuffStackAction, stack);
    Define("resistanceMark", OuterBuff::AddResistanceBuffMarkAction, resistanceMark);
    Define("sheetSkill", OuterBuff::AddBuffSheetSkillAction, sheetSkill);
    Apply({{"clamp", 0.3f}, {"clampInvalid", 1.0f}, {"resistance", 0.4f}, {"shield", 50.0f}, {"injury", 1.0f},
           {"mark", 1.0f}, {"stack", 3.0f}, {"resistanceMark", 1.0f}, {"sheetSkill", -0.2f}});
    // One request for each of the nine rows; the blocks below then check them type by type.
    EXPECT_EQ(RequestEntityCount(), 9);

    ASSERT_EQ(Requests<AddBuffDamageClamp>().size(), 1u);
    const AddBuffDamageClamp& c = *Requests<AddBuffDamageClamp>()[0];
    ExpectHeader(c);
    EXPECT_EQ(c.sourceEntity, fighter);
    EXPECT_TRUE(c.useVariableMax);
    EXPECT_EQ(c.variableMax, VariableOption::CurrentShield);
    // The one sheet value fills both the multiplier and the constant of the upper bound.
    // useVariableMax tells the reader of the request which of them applies.
    EXPECT_FLOAT_EQ(c.multiplierMax, 0.3f);
    EXPECT_FLOAT_EQ(c.constantMax, 0.3f);
    // An outer clamp sets no lower bound, so the minimum fields must keep these neutral values.
    EXPECT_FALSE(c.useVariableMin);
    EXPECT_EQ(c.variableMin, VariableOption::MaxHP);
    EXPECT_EQ(c.multiplierMin, 0.0f);
    EXPECT_EQ(c.constantMin, 0.0f);

    ASSERT_EQ(Requests<AddBuffDamageClampInvalid>().size(), 1u);
    ExpectHeader(*Requests<AddBuffDamageClampInvalid>()[0]);
    EXPECT_EQ(Requests<AddBuffDamageClampInvalid>()[0]->sourceEntity, fighter);

    ASSERT_EQ(Requests<AddBuffIncreaseResistance>().size(), 1u);
    ExpectHeader(*Requests<AddBuffIncreaseResistance>()[0]);
    EXPECT_EQ(Requests<AddBuffIncreaseResistance>()[0]->type, 128);
    EXPECT_FLOAT_EQ(Requests<AddBuffIncreaseResistance>()[0]->increase_outer, 0.4f);

    ASSERT_EQ(Requests<AddBuffIncreaseShield>().size(), 1u);
    const AddBuffIncreaseShield& s = *Requests<AddBuffIncreaseShield>()[0];
    EXPECT_EQ(s.targetEntity, fighter);
    EXPECT_FLOAT_EQ(s.increase_outer, 50.0f);
    EXPECT_EQ(s.increase_inner, 0.0f);
    EXPECT_FALSE(s.userHpPercent);

    ASSERT_EQ(Requests<AddBuffInjuryInvalid>().size(), 1u);
    ExpectHeader(*Requests<AddBuffInjuryInvalid>()[0]);
    EXPECT_EQ(Requests<AddBuffInjuryInvalid>()[0]->sourceEntity, fighter);
    // The number is the enum value of SkillMitigation, passed on as an int. The mark checks below
    // do the same: Taunt arrives as 8 and CannotAct as 2.
    EXPECT_EQ(Requests<AddBuffInjuryInvalid>()[0]->value, 512);

    ASSERT_EQ(Requests<AddBuffMark>().size(), 1u);
    ExpectHeader(*Requests<AddBuffMark>()[0]);
    EXPECT_EQ(Requests<AddBuffMark>()[0]->value, 8);

    ASSERT_EQ(Requests<AddBuffStack>().size(), 1u);
    const AddBuffStack& st = *Requests<AddBuffStack>()[0];
    EXPECT_EQ(st.targetEntity, fighter);
    EXPECT_EQ(st.duration, 12.5f);
    EXPECT_EQ(st.stackName, "rage");
    EXPECT_FLOAT_EQ(st.stackValue, 3.0f);

    ASSERT_EQ(Requests<AddResistanceBuffMark>().size(), 1u);
    const AddResistanceBuffMark& rm = *Requests<AddResistanceBuffMark>()[0];
    ExpectHeader(rm);
    EXPECT_EQ(rm.sourceEntity, fighter);
    EXPECT_EQ(rm.value, 2);
    EXPECT_EQ(rm.checkOption, BuffMarkCheckOption::All);

    ASSERT_EQ(Requests<AddBuffSheetSkill>().size(), 1u);
    const AddBuffSheetSkill& ss = *Requests<AddBuffSheetSkill>()[0];
    ExpectHeader(ss);
    EXPECT_EQ(ss.skillOption, SkillOption::Skill02);
    EXPECT_EQ(ss.rowkey, "cooldown");
    EXPECT_FLOAT_EQ(ss.increase_outer, -0.2f);
    EXPECT_EQ(ss.increase_inner, 0.0f);
}

// Four of the six rows fail, each at a different point: no definition for the key, no settings,
// settings of another type, and an action value outside the known range. A failing row is skipped
// and does not stop the rows after it, as the second "atk" comes last and still makes its request.
TEST_F(OuterBuffTest, RowsWithoutUsableDefinitionMakeNothingAndRepeatsMakeTwo) {
    Define("atk", OuterBuff::AddBuffIncreaseATKAction);
    Define("noData", OuterBuff::AddBuffDodgeDamageAction);  // built without its action data
    Define("wrongData", OuterBuff::AddBuffMarkAction, std::make_shared<Def::AddBuffStackActionData>());
    Define("outOfRange", static_cast<OuterBuff>(25));
    Apply({{"atk", 1.0f}, {"unknownKey", 1.0f}, {"noData", 1.0f}, {"wrongData", 1.0f}, {"outOfRange", 1.0f}, {"atk", 1.0f}});
    // Apply has already run, so this id has no effect on the checks just below; it is read by the
    // direct call at the end.
    shared.FighterPropertyPool->Get(fighter).propAdd_buffs->push_back("rowTheSheetLacks");
    EXPECT_EQ(RequestEntityCount(), 2);
    ASSERT_EQ(Requests<AddBuffIncreaseATK>().size(), 2u);
    EXPECT_EQ(Requests<AddBuffIncreaseATK>()[0]->increase_outer, 1.0f);
    EXPECT_EQ(Requests<AddBuffIncreaseATK>()[1]->increase_outer, 1.0f);

    // A row id the sheet lacks reads an empty base type: nothing more.
    BattleHelper::ApplyOuterBuffToFighter(shared, world, fighter);
    // The earlier two requests are still alive, and the second run adds one for each "atk" id
    // again. Applying twice is therefore not filtered out: 2 + 2.
    EXPECT_EQ(RequestEntityCount(), 4);
}

TEST_F(OuterBuffTest, FighterWithoutBuffListOrSheetGetsNothing) {
    Define("atk", OuterBuff::AddBuffIncreaseATKAction);
    // Takes the list away from the fighter. Apply must then be given no rows, as it would
    // otherwise append to a list that is gone.
    RecycleField(shared.FighterPropertyPool->Get(fighter).propAdd_buffs);
    Apply({});
    EXPECT_EQ(RequestEntityCount(), 0);

    shared.FighterPropertyPool->Get(fighter).propAdd_buffs = StringListPool::Allocate();
    shared.FighterPropertyPool->Get(fighter).propAdd_buffs->push_back("r_atk");
    // Now the list is present and names a defined buff, so the absent sheet is the only reason
    // that nothing is made.
    shared.propertyAdditionSheet = nullptr;
    BattleHelper::ApplyOuterBuffToFighter(shared, world, fighter);
    // Counted before the next line creates a second entity, which RequestEntityCount would take
    // for a request.
    EXPECT_EQ(RequestEntityCount(), 0);
    BattleHelper::ApplyOuterBuffToFighter(shared, world, world.NewEntity());  // no FighterProperty
}

// Runs the parsed sample definitions against the sample sheet, so the base types in the one must
// match the keys in the other. The hand-built tests cannot show a mismatch there.
TEST_F(OuterBuffTest, SampleDefinitionsAndSheetMakeTheirRequests) {
    shared.outerBuffDefinitions = Def::ParseDefinitions(battletest::ReadSampleFile("outer_buffs.json"));
    shared.propertyAdditionSheet = MakeSheet(battletest::ReadSampleFile("sheets/property_addition.json"));
    StringList& buffs = *shared.FighterPropertyPool->Get(fighter).propAdd_buffs;
    // Replaces the contents of the pooled list in place. 101 is one of the sample's plain stat
    // rows, so three ids lead to two requests.
    buffs = {"301", "302", "101"};
    BattleHelper::ApplyOuterBuffToFighter(shared, world, fighter);
    EXPECT_EQ(RequestEntityCount(), 2);
    ASSERT_EQ(Requests<AddBuffIncreaseAttackSpeed>().size(), 1u);
    EXPECT_FLOAT_EQ(Requests<AddBuffIncreaseAttackSpeed>()[0]->increase_outer, 0.1f);
    // Duration and name come from the definition file, the 0.1 from the sheet row; the two sources
    // meet only in the request.
    EXPECT_EQ(Requests<AddBuffIncreaseAttackSpeed>()[0]->duration, -1.0f);
    EXPECT_EQ(Requests<AddBuffIncreaseAttackSpeed>()[0]->uniqueName, "outer_attack_speed_up");
    ASSERT_EQ(Requests<AddBuffDodgeAttackAndSkillDamage>().size(), 1u);
    EXPECT_FLOAT_EQ(Requests<AddBuffDodgeAttackAndSkillDamage>()[0]->probability_outer, 0.15f);
}

}  // namespace
}  // namespace Project::BattleModule
