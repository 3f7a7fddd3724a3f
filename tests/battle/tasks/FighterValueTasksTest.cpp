/*
 * Sets up fighters with known numbers and checks what the reading tasks put into a tree's stores,
 * for fighter values, skill sheet values and the creator of an entity. The numbers are written
 * straight into the component pools, then a tree is built with its options in JSON and ticked, and
 * its stores are compared. Untouched stores read -7 or "keep", which separates a task that wrote
 * nothing from one that wrote 0 or an empty text. The tasks report success in both cases, so the
 * stores and not the status carry the proof.
 */
#include "ValueTaskFixture.h"

#include <cmath>

#include "battle/core/SharedDataFixture.h"
#include "battle/tasks/values/FighterValueTasks.h"

namespace tasktest {
namespace {

class FighterValueTasksTest : public ValueTaskFixture {
protected:
    // "GetFighterValue" of the own fighter with the option and combination.
    bt::BehaviorTree* ValueTree(int fighter, int option, int combination = 0) {
        // All three stores are connected whatever the option, so a value that lands in the store
        // of another kind shows up.
        return StoreTree(fighter, "GetFighterValue",
                         R"({"valueOption": )" + std::to_string(option) + R"(, "valueCombination": )" +
                             std::to_string(combination) +
                             R"(, "storeInt": {"name": "i"}, "storeFloat": {"name": "f"}, "storeString": {"name": "s"}})");
    }
};

TEST_F(FighterValueTasksTest, EachReadingGoesToTheStoreOfItsKindAndLeavesTheOthers) {
    const int self = Standing(Party::Player, 0, 0);
    // 500 of the 2000 base HP set below give the ratio 0.25.
    SetHP(self, 500.0f);
    FighterProperty& p = shared().FighterPropertyPool->Get(self);
    p.baseHP = 2000.0f;
    p.level = 12;
    // The skill level is read with its addition: 4 + 1 = 5.
    p.skill_2_Level = 4;
    p.propAdd_Skill_02 = 1;
    p.baseQuality = 3;
    p.extraQuality = 2;
    // p and v refer to the pool entries themselves, so writing through them later changes what the
    // next tree reads.
    FighterValue& v = shared().FighterValuePool->Get(self);
    // No other shield number is set here, yet the maximum is expected to read 37 as well, which
    // makes the ratio 1.
    v.currentShield = 37.0f;
    v.recAttackAcceptCount = 2;
    v.recSkillAcceptCount = 3;
    // Attack damage alone is 300 / 2000 = 0.15; together with skill damage it is (300 + 200) /
    // 2000 = 0.25. The two accept counts add up in the same way, 2 + 3 = 5.
    v.recAttackDamagedValue = 300.0;
    v.recSkillDamagedValue = 200.0;
    v.recHealedValue = 40.0f;
    v.deathCount = 1;

    enum class Store { Int, Float };
    struct Case {
        ValueOption option;
        ValueCombination combination;
        Store store;
        float expected;
    };
    using VO = ValueOption;
    using VC = ValueCombination;
    // The BuffOnly rows have a maximum HP of 0, as no buff is present; the ratios must then come
    // out as 0 and not as a division by zero. Expected values are held as float for both kinds and
    // cast back for the int store.
    const Case cases[] = {
        {VO::CurrentHP, VC::All, Store::Float, 500.0f},
        {VO::MaxHP, VC::All, Store::Float, 2000.0f},
        {VO::HPRatio, VC::All, Store::Float, 0.25f},
        {VO::HPRatio, VC::BuffOnly, Store::Float, 0.0f},  // MaxHP 0 without an HP buff
        {VO::MaxShield, VC::All, Store::Float, 37.0f},
        {VO::ShieldRatio, VC::All, Store::Float, 1.0f},
        {VO::CurrentATK, VC::All, Store::Float, 100.0f},
        {VO::TotalDamageAcceptCount, VC::All, Store::Int, 5.0f},
        {VO::TotalDamagedValue, VC::All, Store::Float, 500.0f},
        {VO::AttackDamagedDivideMaxHPRatio, VC::All, Store::Float, 0.15f},
        {VO::TotalDamagedDivideMaxHPRatio, VC::All, Store::Float, 0.25f},
        {VO::TotalDamagedDivideMaxHPRatio, VC::BuffOnly, Store::Float, 0.0f},
        {VO::HealedValue, VC::All, Store::Float, 40.0f},
        {VO::Level, VC::All, Store::Int, 12.0f},
        {VO::Skill_2_Level, VC::All, Store::Int, 5.0f},
        {VO::DeathCount, VC::All, Store::Int, 1.0f},
        {VO::BaseQuality, VC::All, Store::Int, 3.0f},
        {VO::ExtraQuality, VC::All, Store::Int, 2.0f},
        {VO::TotalQuality, VC::All, Store::Int, 5.0f},
    };
    for (const Case& c : cases) {
        auto* tree = ValueTree(self, static_cast<int>(c.option), static_cast<int>(c.combination));
        tree->Tick();
        const std::string label = std::to_string(static_cast<int>(c.option)) + "/" + std::to_string(static_cast<int>(c.combination));
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success) << label;
        EXPECT_EQ(String(tree), "keep") << label;
        if (c.store == Store::Int) {
            EXPECT_EQ(Int(tree), static_cast<int>(c.expected)) << label;
            EXPECT_EQ(Float(tree), -7.0f) << label;
        } else {
            EXPECT_FLOAT_EQ(Float(tree), c.expected) << label;
            EXPECT_EQ(Int(tree), -7) << label;
        }
    }

    auto* id = ValueTree(self, static_cast<int>(VO::CharacterId));
    id->Tick();
    EXPECT_EQ(String(id), p.characterId);
    EXPECT_EQ(Int(id), -7);

    // Ratios of damage are clamped; the shield ratio is 0 without a shield.
    v.recAttackDamagedValue = 2500.0;
    // The damage is now 2500 + 200 = 2700, which over 2000 would be 1.35 and is cut to 1. A shield
    // of 0 must give the ratio 0 instead of dividing 0 by 0.
    v.currentShield = 0.0f;
    for (const auto& [option, expected] : {std::pair{VO::TotalDamagedDivideMaxHPRatio, 1.0f}, std::pair{VO::ShieldRatio, 0.0f}}) {
        auto* tree = ValueTree(self, static_cast<int>(option));
        tree->Tick();
        EXPECT_FLOAT_EQ(Float(tree), expected) << static_cast<int>(option);
    }
}

TEST_F(FighterValueTasksTest, UnknownOptionsAndSubjectsThatAreNoFightersWriteNothing) {
    const int self = Standing(Party::Player, 0, 0);
    // 31 matches no reading. The task still succeeds, so a sequence around it would carry on with
    // the old stores.
    auto* unknown = ValueTree(self, 31);
    unknown->Tick();
    EXPECT_EQ(Result(unknown), bt::TaskStatus::Success);
    EXPECT_EQ(Int(unknown), -7);
    EXPECT_EQ(Float(unknown), -7.0f);

    const int gone = Fighter(Party::Enemy);
    // The id stays in use below after its entity is deleted, to stand for a target that has left
    // the battle.
    ecs().DelEntity(gone);
    // valueOption is left out, so the task's default reading applies.
    auto* other = StoreTree(self, "GetFighterValue", R"({"isTargetSelf": false, "target": {"name": "t"}, "storeFloat": {"name": "f"}})");
    for (int subject : {-1, gone}) {
        Target(other).Single(subject);
        other->Tick();
        EXPECT_EQ(Result(other), bt::TaskStatus::Success);
        EXPECT_EQ(Float(other), -7.0f) << subject;
    }
    // The counter-check: the same tree does write once its target is a living fighter, so the -7
    // above came from the subjects.
    const int enemy = Fighter(Party::Enemy, 300.0f);
    Target(other).Single(enemy);
    other->Tick();
    EXPECT_FLOAT_EQ(Float(other), 300.0f);

    // The own entity is read untested: without fighter data it reads nothing.
    shared().FighterValuePool->Del(self);
    // The level is a field of FighterProperty, which is still there; the missing FighterValue
    // alone is enough to stop the reading.
    auto* bare = ValueTree(self, static_cast<int>(ValueOption::Level));
    bare->Tick();
    EXPECT_EQ(Int(bare), -7);
}

TEST_F(FighterValueTasksTest, SkinIdIsTheSkinPartOfTheViewsModelId) {
    auto config = std::make_shared<fvtest::SampleCharacterConfig>();
    config->modelAssetPath = "1001";  // skinned ids show the plain model
    // The config is set on the class and not on one view, so it is put in place before the fighter
    // and its view are created.
    CharacterPlayer::SetCharacterConfig(config);
    const int self = Standing(Party::Player, 0, 0);
    const int noView = Fighter(Party::Player);
    FighterView* view = shared().FighterTransformPool->Get(self).view.get();
    auto* skin = StoreTree(self, "GetFighterValue", R"({"isTargetSelf": false, "target": {"name": "t"}, "valueOption": 26,
        "storeString": {"name": "s"}})");
    struct Case {
        int fighter;
        std::string modelId;
        std::string skin;
    };
    // One tree serves all cases, so its string store carries over. The plain id "1001" therefore
    // has to write an empty text over the "7" left by "1001_7".
    for (const Case& c : {Case{self, "1001_7", "7"}, Case{self, "1001", ""}, Case{noView, "", ""}}) {
        // The fighter without a view has no model id, and the view at hand belongs to self, so
        // nothing is appended for it.
        if (!c.modelId.empty()) view->AppendCharacterModel(c.modelId, "");
        Target(skin).Single(c.fighter);
        skin->Tick();
        EXPECT_EQ(String(skin), c.skin) << c.modelId;
    }
}

// Gives self two skills from a small sheet: skill index 0 has cooldown 4 and index 1 has cooldown
// 10. Buff keys join the skill's number, counted from 1, to the column name, so index 1 looks up
// "Skill02_cooldown".
class SkillValueTest : public FighterValueTasksTest {
protected:
    void SetUp() override {
        FighterValueTasksTest::SetUp();
        self = Standing(Party::Player, 0, 0);
        sheet = battletest::MakeSheet(
            R"({"sheet":"skill","ids":["s1","s2"],"keys":[{"key":"cooldown","type":"float"}],"datas":[["4"],["10"]]})");
        // The other skills stay unset, which the test of a lacking skill relies on.
        SkillProperty& skills = ecs().GetPool<SkillProperty>().Add(self);
        skills.skill_1 = sheet->GetRow("s1");
        skills.skill_2 = sheet->GetRow("s2");
    }
    // The sheet-skill buff parts on a key.
    void Buff(const std::string& key, float outer, float inner) {
        auto& pool = ecs().GetPool<BuffSheetSkill>();
        // A second call reuses the component and its dictionaries, so its key is added beside the
        // first one. Allocating anew would drop the earlier key.
        BuffSheetSkill& buff = pool.Has(self) ? pool.Get(self) : pool.Add(self);
        if (!buff.resultIncrease_outer) buff.resultIncrease_outer = StringFloatDictionaryPool::Allocate();
        if (!buff.resultIncrease_inner) buff.resultIncrease_inner = StringFloatDictionaryPool::Allocate();
        buff.resultIncrease_outer->set(key, outer);
        buff.resultIncrease_inner->set(key, inner);
    }
    // Each call builds a fresh tree, so a return of -7 means that this very read stored nothing,
    // not that an older value was left over.
    float Read(int skill, int combination, int addition, const std::string& rowkey = "cooldown") {
        auto* tree = StoreTree(self, "GetSkillValue",
                               R"({"skillOption": )" + std::to_string(skill) + R"(, "rowkey": {"value": ")" + rowkey +
                                   R"("}, "valueCombination": )" + std::to_string(combination) +
                                   R"(, "skillAdditionOption": )" + std::to_string(addition) +
                                   R"(, "storeFloat": {"name": "f"}})");
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
        return Float(tree);
    }

    int self = -1;
    std::shared_ptr<Morvant::Utility::ExcelSheet> sheet;
};

TEST_F(SkillValueTest, TheRowValueJoinsTheBuffsOnItsKeyByTheCombinationTable) {
    Buff("Skill02_cooldown", 0.5f, 0.25f);
    Buff("Skill01_cooldown", 9.0f, 9.0f);  // another skill's key
    // Combination 0 uses the row and both buff parts, 1 the row and the outer part, 2 the row
    // alone, 3 the buff parts alone. Addition 0 adds, 1 multiplies and 2 multiplies by one plus
    // the buff: for combination 0 that is 10 + 0.75, 10 * 0.75 and 10 * 1.75. Where one side is
    // left out, the addition makes no difference. The 9s of the other key would show in any sum
    // they entered.
    struct Case {
        int combination, addition;
        float expected;
    };
    // v = 10, outer 0.5, inner 0.25.
    for (const Case& c : {Case{0, 0, 10.75f}, Case{0, 1, 7.5f}, Case{0, 2, 17.5f}, Case{1, 0, 10.5f}, Case{1, 1, 5.0f},
                          Case{1, 2, 15.0f}, Case{2, 0, 10.0f}, Case{2, 2, 10.0f}, Case{3, 0, 0.75f}, Case{3, 1, 0.75f}})
        EXPECT_FLOAT_EQ(Read(1, c.combination, c.addition), c.expected) << c.combination << "/" << c.addition;

    // Unknown options, and a skill the fighter lacks, leave the store unchanged.
    EXPECT_EQ(Read(1, 0, 3), -7.0f);
    EXPECT_EQ(Read(1, 4, 0), -7.0f);
    // Combination 2 needs no buff and gave 10 for skill index 1 above, so it is the skill that
    // makes these two reads store nothing.
    EXPECT_EQ(Read(2, 2, 0), -7.0f);
    EXPECT_EQ(Read(4, 2, 0), -7.0f);
}

TEST_F(SkillValueTest, WithoutABuffOnTheKeyMultiplyGivesZeroAndMultiplyOnePlusTheRowValue) {
    // A missing buff counts as 0, so the products are 4 * 0 = 0 and 4 * (1 + 0) = 4.
    EXPECT_FLOAT_EQ(Read(0, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(Read(0, 0, 2), 4.0f);
    // Unlike a lacking skill, a missing column does write: the store goes from -7 to 0.
    EXPECT_FLOAT_EQ(Read(0, 0, 0, "missing"), 0.0f) << "a missing column reads 0";
}

TEST_F(FighterValueTasksTest, SourcesAreFoundUpTheChainOfCreators) {
    const int self = Standing(Party::Player, 0, 0);
    const int character = Fighter(Party::Player);
    // Makes an entity with a creator and a root. A minion gets its tag; anything else loses the
    // character tag as well as the troop tag, so that a walk up the chain does not take it for a
    // possible answer.
    const auto made = [&](int source, int root, bool minion) {
        const int e = Fighter(Party::Player);
        shared().TagTroopPool->Del(e);
        if (minion) {
            shared().TagMinionPool->Add(e);
        } else {
            shared().TagCharacterPool->Del(e);
        }
        FighterSource& s = shared().FighterSourcePool->Add(e);
        s.source = source;
        s.rootSource = root;
        return e;
    };
    const int minion = made(character, character, true);
    const int byMinion = made(minion, character, false);
    const int byCharacter = made(character, character, false);
    const int loop = made(-1, character, false);
    // An entity's own id is known only after it is made, so the loop is closed afterwards. A walk
    // without a stop for repeats would not end here.
    shared().FighterSourcePool->Get(loop).source = loop;

    auto* tree = Tree(self, Task("GetFighterSource", R"({"target": {"name": "t"}, "sourceOption": 0, "storeFighter": {"name": "u"}})"),
                      R"([{"name": "t", "kind": "SharedFighter"}, {"name": "u", "kind": "SharedFighter"}])");
    // The options are tried on the task directly, so one tree serves the whole table. The task
    // belongs to the tree.
    auto* task = dynamic_cast<GetFighterSource*>(tree->RootTask());
    ASSERT_NE(task, nullptr);
    using SO = SourceOption;
    struct Case {
        int subject;
        SO option;
        int expected;
    };
    // The walk begins at the subject itself: a minion asked for its parent minion answers with its
    // own id. byCharacter reaches the character without meeting a minion, so the minion search
    // gives -1 while the wider one stops at the character. Parent takes a single step, which for a
    // character without a source is -1, as is an unknown option.
    for (const Case& c : {Case{byMinion, SO::ParentMinion, minion}, Case{byCharacter, SO::ParentMinion, -1},
                          Case{minion, SO::ParentMinion, minion}, Case{byMinion, SO::Parent, minion},
                          Case{byMinion, SO::Origin, character}, Case{byCharacter, SO::ParentMinionOrCharacter, character},
                          Case{minion, SO::ParentMinionOrCharacter, minion}, Case{character, SO::Parent, -1},
                          Case{loop, SO::ParentMinion, -1}, Case{byMinion, static_cast<SO>(7), -1}})
        EXPECT_EQ(task->findSource(c.subject, c.option), c.expected) << c.subject << "/" << static_cast<int>(c.option);

    // The store holds exactly the answer, -1 included.
    Fill(Target(tree, "u"), {5, 6});
    // The tree's own option 0 is used here, the parent minion. The earlier 5 and 6 must be
    // replaced, not joined.
    Target(tree).Single(byMinion);
    tree->Tick();
    EXPECT_EQ(Target(tree, "u").Multiple().ToVector(), std::vector<int>{minion});
    // With no subject the task still writes, so the minion found before does not linger in the
    // store.
    Target(tree).Multiple().Clear();
    tree->Tick();
    EXPECT_EQ(Target(tree, "u").Multiple().ToVector(), std::vector<int>{-1});

    ecs().DelEntity(character);
    // The source still names the root by id; the answer depends on that entity being alive.
    EXPECT_EQ(task->findSource(byMinion, SO::Origin), -1) << "the root has left the battle";
}

}  // namespace
}  // namespace tasktest
