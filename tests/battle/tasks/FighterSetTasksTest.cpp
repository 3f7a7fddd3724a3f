/*
 * Builds one small behaviour tree per case from JSON, fills its named variables, ticks it once and
 * reads the variables back. The ids put into the sets are plain numbers, so the set tasks are
 * checked as pure list arithmetic, with one real fighter created in set-up to own the trees. The
 * int and float stores begin at -7, so a -7 after the tick means that the task wrote nothing.
 * Filling has to come before the tick, because a task reads its variables while it runs.
 */
#include "ValueTaskFixture.h"

#include <limits>

namespace tasktest {
namespace {

class FighterSetTasksTest : public ValueTaskFixture {
protected:
    void SetUp() override {
        ValueTaskFixture::SetUp();
        self = Standing(Party::Player, 0, 0);
    }
    int self = -1;
};

TEST_F(FighterSetTasksTest, ComparisonTakesTheFirstMemberOfEachSetAndEmptyCountsAsMinusOne) {
    struct Case {
        std::vector<int> a, b;
        bool notEqual;
        bt::TaskStatus expected;
    };
    const auto S = bt::TaskStatus::Success;
    const auto F = bt::TaskStatus::Failure;
    // Only the first member counts: {7, 5} against {5} compares 7 with 5 and differs, although 5
    // is in both sets. An empty set reads as -1, so it equals another empty set and also a set
    // that holds -1.
    for (const Case& c : {Case{{}, {}, false, S}, Case{{}, {}, true, F}, Case{{5, 7}, {5}, false, S}, Case{{7, 5}, {5}, false, F},
                          Case{{7, 5}, {5}, true, S}, Case{{}, {-1}, false, S}}) {
        auto* tree = StoreTree(self, "FighterComparison", R"({"target1": {"name": "t"}, "target2": {"name": "u"}, "notEqual": {"value": )" +
                                                              std::string(c.notEqual ? "true" : "false") + "}}");
        Target(tree).Multiple().Clear();
        for (int id : c.a) Target(tree).Multiple().Add(id);
        for (int id : c.b) Target(tree, "u").Multiple().Add(id);
        tree->Tick();
        EXPECT_EQ(Result(tree), c.expected) << c.a.size() << "/" << c.b.size() << "/" << c.notEqual;
    }
}

TEST_F(FighterSetTasksTest, FilterCombinesTwoSetsByEachOption) {
    const std::string variables = R"([{"name": "a", "kind": "SharedFighter"}, {"name": "b", "kind": "SharedFighter"},
        {"name": "r", "kind": "SharedFighter"}])";
    struct Case {
        int option;
        std::vector<int> expected;
    };
    // With a = {1, 2, 3} and b = {2, 4}: 0 is the union, 1 the intersection, 2 is b without a, 3
    // is a without b, and 4 is what lies in exactly one of them. Option 9 is unknown and gives an
    // empty set.
    for (const Case& c : {Case{0, {1, 2, 3, 4}}, Case{1, {2}}, Case{2, {4}}, Case{3, {1, 3}}, Case{4, {1, 3, 4}}, Case{9, {}}}) {
        auto* tree = Tree(self, Task("FighterFilter", R"({"targetA": {"name": "a"}, "targetB": {"name": "b"}, "setOption": )" +
                                                          std::to_string(c.option) + R"(, "storeResult": {"name": "r"}})"),
                          variables);
        Fill(Target(tree, "a"), {1, 2, 3});
        Fill(Target(tree, "b"), {2, 4});
        // The 8 must be gone afterwards: the result replaces the store's contents, even for the
        // unknown option.
        Fill(Target(tree, "r"), {8});
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
        EXPECT_EQ(Target(tree, "r").Multiple().ToVector(), c.expected) << c.option;
        // An operand that is not the store has to come through the tick unchanged.
        EXPECT_EQ(Target(tree, "a").Multiple().ToVector(), (std::vector<int>{1, 2, 3}));
    }

    // The result may go to one of the operands; dead ids take part like any other.
    auto* inPlace = Tree(self, Task("FighterFilter", R"({"targetA": {"name": "a"}, "targetB": {"name": "b"}, "setOption": 1,
        "storeResult": {"name": "a"}})"), variables);
    Fill(Target(inPlace, "a"), {1, 2, 3, 5000});
    Fill(Target(inPlace, "b"), {5000, 2, 4});
    inPlace->Tick();
    // The order is that of a, not of b, which lists 5000 first. Emptying the store before reading
    // the operands would lose a and leave nothing here.
    EXPECT_EQ(Target(inPlace, "a").Multiple().ToVector(), (std::vector<int>{2, 5000}));
}

TEST_F(FighterSetTasksTest, OperatorAppendsToTheTargetsOwnSetAndCounts) {
    auto* tree = StoreTree(self, "FighterOperator", R"({"target": {"name": "t"}, "appendedTarget": {"name": "u"}, "storeCount": {"name": "i"}})");
    Fill(Target(tree), {1, 2});
    Fill(Target(tree, "u"), {2, 3});
    tree->Tick();
    EXPECT_EQ(Target(tree).Multiple().ToVector(), (std::vector<int>{1, 2, 3}));
    // The 2 is in both sets and is kept once, so the count is that of the merged set, 3 and not 4.
    EXPECT_EQ(Int(tree), 3);

    // Without a set to append, the target stays as it is and its size is still stored.
    auto* countOnly = StoreTree(self, "FighterOperator", R"({"target": {"name": "t"}, "appendedTarget": null, "storeCount": {"name": "i"}})");
    Fill(Target(countOnly), {4});
    countOnly->Tick();
    EXPECT_EQ(Target(countOnly).Multiple().ToVector(), std::vector<int>{4});
    EXPECT_EQ(Int(countOnly), 1);

    auto* noCount = StoreTree(self, "FighterOperator", R"({"target": {"name": "t"}, "appendedTarget": {"name": "u"}, "storeCount": null})");
    Fill(Target(noCount, "u"), {6});
    noCount->Tick();
    EXPECT_EQ(Target(noCount).Multiple().ToVector(), std::vector<int>{6});
    // The append took place, but with no count store named the tree's i keeps its starting value.
    EXPECT_EQ(Int(noCount), -7);
}

TEST_F(FighterSetTasksTest, ConversionsTruncateTowardZeroAndSkipANoneStore) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        int expected;
    };
    // Not-a-number and values beyond the int range have no integer: 0 and the saturated bounds.
    for (const Case& c : {Case{2.9f, 2}, Case{-2.9f, -2}, Case{0.0f, 0}, Case{kNaN, 0}, Case{1e20f, std::numeric_limits<int>::max()},
                          Case{-1e20f, std::numeric_limits<int>::min()}}) {
        auto* tree = StoreTree(self, "ConvertFloatToInt", R"({"floatVariable": {"name": "f"}, "storeIntVariable": {"name": "i"}})");
        // JSON has no literal for not-a-number, so the value goes into the variable directly
        // before the tick.
        tree->GetVariable<bt::FloatKind>("f")->Set(c.value);
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
        EXPECT_EQ(Int(tree), c.expected) << c.value;
    }
    auto* toFloat = StoreTree(self, "ConvertIntToFloat", R"({"intVariable": {"value": 12}, "storeFloatVariable": {"name": "f"}})");
    toFloat->Tick();
    EXPECT_FLOAT_EQ(Float(toFloat), 12.0f);
    auto* none = StoreTree(self, "ConvertIntToFloat", R"({"intVariable": {"value": 12}, "storeFloatVariable": null})");
    none->Tick();
    EXPECT_EQ(Result(none), bt::TaskStatus::Success);
    // A store of null is no failure: the task succeeds and f is left alone.
    EXPECT_EQ(Float(none), -7.0f);
}

}  // namespace
}  // namespace tasktest
