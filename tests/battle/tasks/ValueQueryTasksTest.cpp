/*
 * Ticks behaviour trees whose single task looks a value up (a stack value, a listener's answer, a
 * table cell, calculated character stats) and checks what lands in the store variables. The trees
 * belong to the fighter self, and the int, float and string stores start at -7 or "keep", so a
 * store left alone can be told from a written zero. The listener lives in the shared data, apart
 * from the trees, so a test can set or remove it between ticks. Stats take a longer path: the task
 * reads the listener's sheet, asks for base values with a derived quality and then applies the
 * fighter's own adjustments.
 */
#include "ValueTaskFixture.h"

#include "battle/core/SharedDataFixture.h"
#include "foundation/sheets/ExcelSheetManager.h"

namespace tasktest {
namespace {

// Answers the queries of the meta layer and records the base-property questions.
class QueryListener final : public IBattleWorldListener {
public:
    // Holds the arguments of one base-property call, so that a test can check what the task passed
    // down as well as what it made of the answer.
    struct BaseQuestion {
        std::string characterId;
        int level;
        int extraQuality;
    };
    // Null until a test sets it. The property tests swap it to change the quality cell between two
    // calculations.
    std::shared_ptr<Morvant::Utility::ExcelSheet> sheet;
    // In the order HP, ATK, DEF. A list with fewer values makes the property task write nothing.
    std::vector<float> baseProperty{1000.0f, 100.0f, 50.0f};
    std::vector<BaseQuestion> questions;

    std::string GetAssetLabel() override { return {}; }
    // Only "shop" is answered with 2, so a stored 2 also shows that the test type reached the
    // listener.
    int GetABTest(const std::string& type) override { return type == "shop" ? 2 : 1; }
    int GetWorldBossDifficulty() override { return 3; }
    void OnTroopKilled(int, const std::string&) override {}
    void OnHeroKilled(int, const std::string&) override {}
    void OnCharacterDamaged(const std::string&, int, const std::string&, float, float, bool, bool, bool, bool) override {}
    void OnCharacterHealed(const std::string&, int, const std::string&, float, HealOption) override {}
    std::string GetStageId() override { return {}; }
    // The list grows with each call and is not cleared here, so a test that counts questions or
    // reads the first one has to empty it beforehand.
    std::vector<float> GetCharacterBaseProperty(const std::string& characterId, int level, int extraQuality) override {
        questions.push_back({characterId, level, extraQuality});
        return baseProperty;
    }
    const Category* GetCharacterCategory(const std::string&) override { return nullptr; }
    std::string GetCollectionTemplatePath(const std::string&) override { return {}; }
    std::shared_ptr<Morvant::Utility::ExcelSheet> GetCharacterSheet(const std::string&) override { return sheet; }
};

class ValueQueryTasksTest : public ValueTaskFixture {
protected:
    void SetUp() override {
        ValueTaskFixture::SetUp();
        self = Standing(Party::Player, 0, 0);
    }
    // Called on demand, so that a test can first tick its tasks with no listener. The object
    // installed is the one queries points to, so changes made through queries count from the next
    // tick on.
    void UseQueryListener() { shared().battleWorldListener = queries; }

    int self = -1;
    std::shared_ptr<QueryListener> queries = std::make_shared<QueryListener>();
};

TEST_F(ValueQueryTasksTest, StackValueIsZeroUnlessTheLiveFighterHoldsTheNamedStack) {
    const int other = Standing(Party::Enemy, 1, 0);
    BuffStack& stack = ecs().GetPool<BuffStack>().Add(other);
    stack.stackValues = StringFloatDictionaryPool::Allocate();
    stack.stackValues->set("fire", 3.5f);
    // This fighter gets the same stack with a value of its own before it is deleted, so the 0
    // expected for it comes from its death and not from missing data.
    const int gone = Standing(Party::Enemy, 2, 0);
    ecs().GetPool<BuffStack>().Add(gone).stackValues = StringFloatDictionaryPool::Allocate();
    ecs().GetPool<BuffStack>().Get(gone).stackValues->set("fire", 8.0f);
    ecs().DelEntity(gone);
    struct Case {
        int subject;
        std::string name;
        float expected;
    };
    for (const Case& c : {Case{other, "fire", 3.5f}, Case{other, "ice", 0.0f}, Case{other, "", 0.0f}, Case{self, "fire", 0.0f},
                          Case{gone, "fire", 0.0f}, Case{-1, "fire", 0.0f}}) {
        auto* tree = StoreTree(self, "GetBuffStackValue",
                               R"({"target": {"name": "t"}, "stackName": {"value": ")" + c.name + R"("}, "storeValue": {"name": "f"}})");
        // Here -1 means that the target variable is left unset. The store begins at -7, so a 0 in
        // these cases was written by the task and is not a leftover.
        if (c.subject != -1) Target(tree).Single(c.subject);
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
        EXPECT_FLOAT_EQ(Float(tree), c.expected) << c.subject << "/" << c.name;
    }
}

// Both trees are built before there is a listener and ticked again once it is set, so the tasks
// must look it up when they run. Without one they differ: the first leaves its store at -7, the
// second writes 0.
TEST_F(ValueQueryTasksTest, ListenerValuesWithAndWithoutAListener) {
    shared().battleWorldListener = nullptr;
    auto* ab = StoreTree(self, "GetABTest", R"({"testType": {"value": "shop"}, "storeValue": {"name": "i"}})");
    ab->Tick();
    EXPECT_EQ(Int(ab), -7) << "kept without a listener";
    auto* boss = StoreTree(self, "GetWorldBossDifficulty", R"({"storeValue": {"name": "i"}})");
    boss->Tick();
    EXPECT_EQ(Int(boss), 0);

    UseQueryListener();
    ab->Tick();
    EXPECT_EQ(Int(ab), 2);
    boss->Tick();
    EXPECT_EQ(Int(boss), 3);
}

class ExcelDataTest : public ValueQueryTasksTest {
protected:
    void SetUp() override {
        ValueQueryTasksTest::SetUp();
        // Rows match ids and cells match keys by position: h1 has power 2.75 and ready false, h2
        // has power 1 and ready true.
        ExcelSheetManager::Instance()->Append(
            R"({"sheet":"hero_info","ids":["h1","h2"],"keys":[{"key":"power","type":"float"},{"key":"ready","type":"bool"}],)"
            R"("datas":[["2.75","false"],["1","true"]]})",
            "hero_info");
    }
    // The stores argument is spliced in as the last members of the fields object, so it must be
    // bare JSON members without outer braces or a trailing comma. The tree has already run once
    // when it is returned.
    bt::BehaviorTree* Read(const std::string& rowId, const std::string& rowKey, const std::string& stores) {
        auto* tree = StoreTree(self, "GetExcelData", R"({"sheetName": {"value": "hero_info"}, "rowId": {"value": ")" + rowId +
                                                         R"("}, "rowKey": {"value": ")" + rowKey + R"("}, )" + stores + "}");
        tree->Tick();
        return tree;
    }
    static constexpr const char* kAllStores = R"("storeStringValue": {"name": "s"}, "storeIntValue": {"name": "i"},
        "storeFloatValue": {"name": "f"}, "storeBoolValue": {"name": "b"})";
};

TEST_F(ExcelDataTest, ACellIsReadAsEachStoresType) {
    auto* tree = Read("h1", "power", kAllStores);
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    EXPECT_EQ(String(tree), "2.75");
    // The int store gets the whole part: 2.75 becomes 2, not the nearest number 3.
    EXPECT_EQ(Int(tree), 2);
    EXPECT_FLOAT_EQ(Float(tree), 2.75f);

    auto* flag = Read("h2", "ready", kAllStores);
    EXPECT_TRUE(Bool(flag));

    // A store given as null is passed over and does not stop the others. The new tree starts with
    // fresh variables, so "keep" and -7 are back.
    auto* floatOnly = Read("h1", "power", R"("storeStringValue": null, "storeIntValue": null, "storeFloatValue": {"name": "f"},
        "storeBoolValue": null)");
    EXPECT_FLOAT_EQ(Float(floatOnly), 2.75f);
    EXPECT_EQ(String(floatOnly), "keep");
    EXPECT_EQ(Int(floatOnly), -7);
}

TEST_F(ExcelDataTest, AMissingSheetRowOrColumnFailsAndWritesNothing) {
    // The first pair has a missing row with a real column, the second a real row with a missing
    // column, so each lookup fails on its own.
    for (const auto& [rowId, rowKey] : {std::pair{"h9", "power"}, std::pair{"h1", "speed"}}) {
        auto* tree = Read(rowId, rowKey, kAllStores);
        EXPECT_EQ(Result(tree), bt::TaskStatus::Failure) << rowId << rowKey;
        EXPECT_EQ(String(tree), "keep");
        EXPECT_EQ(Float(tree), -7.0f);
    }
    auto* noSheet = StoreTree(self, "GetExcelData", R"({"sheetName": {"value": "absent"}, "rowId": {"value": "h1"},
        "rowKey": {"value": "power"}, "storeStringValue": {"name": "s"}})");
    noSheet->Tick();
    EXPECT_EQ(Result(noSheet), bt::TaskStatus::Failure);
    EXPECT_EQ(String(noSheet), "keep");
}

class CharacterPropertyTest : public ValueQueryTasksTest {
protected:
    void SetUp() override {
        ValueQueryTasksTest::SetUp();
        UseQueryListener();
        queries->sheet = battletest::MakeSheet(
            R"({"sheet":"hero","ids":["c9"],"keys":[{"key":"quality","type":"string"}],"datas":[["rare"]]})");
        FighterProperty& p = shared().FighterPropertyPool->Get(self);
        p.characterId = "c9";
        p.extraQuality = 1;
        // Differs from the sheet's rare (2), so the quality passed to the listener shows which of
        // the two was used.
        p.baseQuality = 5;
        p.hpAdjust = 2.0f;
        p.additionPropHP = 0.5f;
        Buff<BuffIncreaseATK>(self).resultIncrease_inner = 0.5f;
    }
    // A subject of -2 stands for the own fighter. Success is expected on every call, even when
    // nothing is written, so callers recognise that case by stats still at -7.
    bt::BehaviorTree* Calculate(int quality, int combination, int level = -1, int subject = -2) {
        auto* tree = Tree(self, Task("CalculateCharacterProperty", R"({"target": {"name": "t"}, "characterLevel": {"value": )" +
                                                                       std::to_string(level) + R"(}, "characterQuality": {"value": )" +
                                                                       std::to_string(quality) + R"(}, "valueCombination": )" +
                                                                       std::to_string(combination) +
                                                                       R"(, "storeHP": {"name": "hp"}, "storeATK": {"name": "atk"},
                "storeDEF": {"name": "def"}})"),
                          R"([{"name": "t", "kind": "SharedFighter"}, {"name": "hp", "kind": "SharedFloat", "value": -7},
                {"name": "atk", "kind": "SharedFloat", "value": -7}, {"name": "def", "kind": "SharedFloat", "value": -7}])");
        Target(tree).Single(subject == -2 ? self : subject);
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
        return tree;
    }
    static float Stat(bt::BehaviorTree* tree, const std::string& name) { return Var<bt::FloatKind>(tree, name); }
};

// Quality -1 requests nothing and passes the fighter's own extraQuality of 1. A request of 6 gives
// max(6 - 2, 2) = 4, and 3 gives max(3 - 2, 2) = 2, so a request near the base still passes the
// base.
TEST_F(CharacterPropertyTest, TheExtraQualityPassedFollowsTheRequestedQuality) {
    struct Case {
        int quality;
        int passed;
    };
    // Base quality rare (2): max(requested - base, base).
    for (const Case& c : {Case{-1, 1}, Case{6, 4}, Case{3, 2}}) {
        queries->questions.clear();
        Calculate(c.quality, 0, 20);
        ASSERT_EQ(queries->questions.size(), 1u);
        EXPECT_EQ(queries->questions[0].characterId, "c9");
        EXPECT_EQ(queries->questions[0].level, 20);
        EXPECT_EQ(queries->questions[0].extraQuality, c.passed) << c.quality;
    }
    // A quality cell naming no member exactly falls back to the fighter's own base quality (5).
    queries->sheet = battletest::MakeSheet(R"({"sheet":"hero","ids":["c9"],"keys":[{"key":"quality","type":"string"}],"datas":[["Rare"]]})");
    queries->questions.clear();
    Calculate(6, 0);
    // With base 5 the request of 6 gives max(6 - 5, 5) = 5. Had the cell been read as rare (2), it
    // would have been 4.
    EXPECT_EQ(queries->questions.at(0).extraQuality, 5);
    EXPECT_EQ(queries->questions.at(0).level, -1) << "the level is passed unchanged";
}

TEST_F(CharacterPropertyTest, TheBaseValuesJoinTheFightersAdjustmentsAsTheCombinationSelects) {
    auto* all = Calculate(-1, 0);
    EXPECT_FLOAT_EQ(Stat(all, "hp"), 3000.0f) << "2 x 1000, then x (1 + 0.5) additions";
    EXPECT_FLOAT_EQ(Stat(all, "atk"), 150.0f) << "100 with the inner ATK buff of 0.5";
    EXPECT_FLOAT_EQ(Stat(all, "def"), 50.0f);
    // Combination 2 leaves out the HP addition and the ATK buff but keeps hpAdjust: HP is 2 x 1000
    // = 2000 and ATK the plain 100.
    auto* sheetOnly = Calculate(-1, 2);
    EXPECT_FLOAT_EQ(Stat(sheetOnly, "hp"), 2000.0f);
    EXPECT_FLOAT_EQ(Stat(sheetOnly, "atk"), 100.0f);

    // Without a listener, a live fighter or three base values nothing is written.
    queries->baseProperty = {1.0f};
    EXPECT_EQ(Stat(Calculate(-1, 0), "hp"), -7.0f);
    // Restored so that the dead fighter is the only reason left for nothing to be written.
    queries->baseProperty = {1000.0f, 100.0f, 50.0f};
    const int gone = Standing(Party::Player, 1, 0);
    ecs().DelEntity(gone);
    EXPECT_EQ(Stat(Calculate(-1, 0, -1, gone), "hp"), -7.0f);
    // Comes last, because the checks above need the listener in place.
    shared().battleWorldListener = nullptr;
    EXPECT_EQ(Stat(Calculate(-1, 0), "hp"), -7.0f);
}

}  // namespace
}  // namespace tasktest
