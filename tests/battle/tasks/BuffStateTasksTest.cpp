/*
 * Runs buff state tasks inside small behaviour trees and checks what they store in tree variables
 * and what they leave on fighters. Two clocks matter: tree->Tick() runs the tasks, while the
 * fixture's own Tick() lets the buff systems apply the requests those tasks wrote. A test that
 * writes therefore goes tree, systems, assertion, and leaving out the middle step would show the
 * old state. Tasks that read, such as GetBuffMarkSourcer, answer from the state already applied
 * and need no Tick() after them.
 */
#include "BuffTaskFixture.h"
#include "battle/tasks/buffs/BuffStateTasks.h"

namespace tasktest {
namespace {

class BuffStateTasksTest : public BuffTaskFixture {
protected:
    // A mark cast by `sourcer` on `fighter`, applied at the next Tick.
    void Mark(int sourcer, int fighter, int bits, const std::string& name = "") {
        // The name is pasted into the JSON unescaped, so a quote or backslash in it would break
        // the task description.
        Run(sourcer, Task("AddBuffMarkAction", R"({"target": {"name": "t"}, "markValue": )" + std::to_string(bits) +
                                                   R"(, "duration": {"value": -1}, "uniqueName": {"value": ")" + name + R"("}})"),
            {fighter});
    }
};

TEST_F(BuffStateTasksTest, MarkSourcersAreTheLiveCastersOfMatchingMarksEachOnce) {
    const int a = Standing(Party::Enemy, 0, 0);
    const int s1 = Standing(Party::Player, 1, 0), s2 = Standing(Party::Player, 2, 0), s3 = Standing(Party::Player, 3, 0);
    Mark(s1, a, 2);
    Mark(s2, a, 4);
    Mark(s1, a, 8, "taunt");
    Mark(s3, a, 2);
    Tick();
    // s3 goes after the Tick has applied its mark, so the mark was placed by a caster that is now
    // dead. No expected list below contains s3.
    ecs().DelEntity(s3);
    struct Case {
        int markValue, option;
        std::vector<int> sourcers;
    };
    // The casters' marks are 2 and 8 by s1, 4 by s2. Option 0 wants a shared bit: 10 hits both
    // marks of s1, which is still listed once, and 0 shares nothing. Option 1 wants the whole
    // value inside one mark: 0 fits every mark, but 6 fits none, as 2 and 4 sit on separate marks.
    // Option 7 matches nothing, even though a mark 2 exists.
    const Case cases[] = {
        {0, 1, {s1, s2}}, {0, 0, {}}, {4, 0, {s2}}, {10, 0, {s1}}, {6, 1, {}}, {2, 7, {}},
    };
    const std::string variables = R"([{"name": "t", "kind": "SharedFighter"}, {"name": "out", "kind": "SharedFighter"}])";
    for (const Case& c : cases) {
        auto* tree = Run(a, Task("GetBuffMarkSourcer", R"({"target": {"name": "t"}, "storeSourcer": {"name": "out"},
            "markValue": )" + std::to_string(c.markValue) + R"(, "checkOption": )" + std::to_string(c.option) + "}"),
                         {a}, variables);
        EXPECT_EQ(Target(tree, "out").Multiple().ToVector(), c.sourcers) << c.markValue << "/" << c.option;
        // Finding no sourcer is a Success too, so a tree cannot branch on the status and has to
        // look at the stored list.
        EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    }
    // A target without marks empties the store.
    auto* tree = Tree(a, Task("GetBuffMarkSourcer", R"({"target": {"name": "t"}, "storeSourcer": {"name": "out"}, "checkOption": 1})"),
                      variables);
    // The store starts with s1 in it; otherwise an empty result could not be told from a task that
    // never touched it.
    Fill(Target(tree, "out"), {s1});
    Fill(Target(tree), {s2});
    tree->Tick();
    EXPECT_TRUE(Target(tree, "out").Multiple().Empty());
}

TEST_F(BuffStateTasksTest, RemoveBuffMarkFlagsByNameWhateverTheBitsElseByTheCheck) {
    const int self = Standing(Party::Player, 0, 0), a = Standing(Party::Enemy, 1, 0), b = Standing(Party::Enemy, 2, 0);
    Mark(self, a, 2);
    Mark(self, a, 4, "hold");
    Mark(self, a, 8, "taunt");
    Mark(self, b, 8, "taunt");
    Tick();
    // 2 + 4 + 8 = 14. The later masks are worked out from this one, so the test stops here if it
    // is wrong.
    ASSERT_EQ(Get<BuffMark>(a).markMask, 14);
    // The name outranks markValue 2: the unnamed mark 2 stays and the mask falls from 14 to 14 - 8
    // = 6. Fighter b had no other mark, so it loses the whole component.
    Run(self, Task("RemoveBuffMarkAction", R"({"target": {"name": "t"}, "uniqueName": {"value": "taunt"}, "markValue": 2})"), {a, b});
    Tick();
    EXPECT_EQ(Get<BuffMark>(a).markMask, 6) << "only the named marks go";
    EXPECT_FALSE(Has<BuffMark>(b));

    // Without a name the bits decide: 6 overlaps both 2 and 4. The -1 is no fighter and must not
    // keep the removal from reaching a.
    Run(self, Task("RemoveBuffMarkAction", R"({"target": {"name": "t"}, "markValue": 6, "checkOption": 0})"), {a, -1});
    Tick();
    EXPECT_FALSE(Has<BuffMark>(a)) << "every mark sharing a bit, named or not";
}

TEST_F(BuffStateTasksTest, StorageWrittenInATickIsReadFromTheNextTreeTick) {
    const int self = Standing(Party::Player, 0, 0), a = Standing(Party::Player, 1, 0), ally = Standing(Party::Player, 2, 0);
    const std::string variables = R"([{"name": "t", "kind": "SharedFighter"}, {"name": "f", "kind": "SharedFighter"},
        {"name": "exist", "kind": "SharedBool"}, {"name": "dur", "kind": "SharedFloat"}, {"name": "i", "kind": "SharedInt"},
        {"name": "fl", "kind": "SharedFloat"}, {"name": "fighters", "kind": "SharedFighter"}])";
    const std::string write = Task("WriteBuffDataStorageAction", R"({"target": {"name": "t"}, "dataName": {"value": "mem"},
        "writeDuration": {"value": true}, "duration": {"value": -1}, "writeInt": {"value": true}, "dataInt": {"value": 7},
        "writeFloat": {"value": true}, "dataFloat": {"value": 1.5}, "writeFighter": {"value": true}, "dataFighter": {"name": "f"}})");
    const std::string read = Task("ReadBuffDataStorageAction", R"({"target": {"name": "t"}, "dataName": {"value": "mem"},
        "storeExist": {"name": "exist"}, "storeDuration": {"name": "dur"}, "defaultDuration": {"value": 9},
        "storeIntData": {"name": "i"}, "defaultIntData": {"value": -4}, "storeFloatData": {"name": "fl"},
        "defaultFloatData": {"value": 0.5}, "storeFighterData": {"name": "fighters"}})");
    // The read follows the write within one tree tick, with no system run between them.
    auto* tree = Tree(self, R"({"type": "bt.Sequence", "children": [)" + write + "," + read + "]}", variables);
    Fill(Target(tree), {a});
    Fill(Target(tree, "f"), {ally, self});
    // Filled beforehand so that the first read has something to clear.
    Fill(Target(tree, "fighters"), {self});
    // The kind cannot be deduced from a name, hence the explicit operator() calls below.
    const auto value = [&]<class Kind>(const char* name) { return tree->GetVariable<Kind>(name)->Value(); };

    tree->Tick();
    EXPECT_FALSE(value.operator()<bt::BoolKind>("exist"));
    EXPECT_FLOAT_EQ(value.operator()<bt::FloatKind>("dur"), 9.0f);
    EXPECT_EQ(value.operator()<bt::IntKind>("i"), -4);
    EXPECT_FLOAT_EQ(value.operator()<bt::FloatKind>("fl"), 0.5f);
    EXPECT_TRUE(Target(tree, "fighters").Multiple().Empty()) << "no record empties the fighter store";

    // Applies the first write. The next tree tick then reads 7 and 1.5 instead of the defaults,
    // and the duration of -1 comes back as written.
    Tick();
    tree->Tick();
    EXPECT_TRUE(value.operator()<bt::BoolKind>("exist"));
    EXPECT_FLOAT_EQ(value.operator()<bt::FloatKind>("dur"), -1.0f);
    EXPECT_EQ(value.operator()<bt::IntKind>("i"), 7);
    EXPECT_FLOAT_EQ(value.operator()<bt::FloatKind>("fl"), 1.5f);
    EXPECT_EQ(Target(tree, "fighters").Multiple().ToVector(), (std::vector<int>{ally, self}));

    // An unset storeExist: the other stores are still written.
    auto* noExist = Tree(self, Task("ReadBuffDataStorageAction", R"({"target": {"name": "t"}, "dataName": {"value": "mem"},
        "storeExist": null, "storeIntData": {"name": "i"}})"),
                         variables);
    Fill(Target(noExist), {a});
    // This tree has no write of its own; the 7 comes from the record already on a.
    noExist->Tick();
    EXPECT_EQ(noExist->GetVariable<bt::IntKind>("i")->Value(), 7);

    // An empty data name writes nothing.
    const int entities = ecs().GetAliveEntitiesCount();
    Run(self, Task("WriteBuffDataStorageAction", R"({"target": {"name": "t"}, "writeInt": {"value": true}})"), {a});
    // A request is an entity of its own, so an unchanged count shows that none was made.
    EXPECT_EQ(ecs().GetAliveEntitiesCount(), entities);
}

TEST_F(BuffStateTasksTest, CombinedNameEndsWithTheOwnEntityId) {
    const int self = Standing(Party::Player, 0, 0);
    // Not asked for its name; it just takes up an entity between self and other.
    Standing(Party::Player, 1, 0);
    const int other = Standing(Party::Player, 2, 0);
    for (int fighter : {self, other}) {
        auto* tree = Tree(fighter, Task("CombineEntityUniqueName", R"({"original": {"value": "abc"}, "storeString": {"name": "s"}})"),
                          R"([{"name": "s", "kind": "SharedString"}])");
        tree->Tick();
        EXPECT_EQ(tree->GetVariable<bt::StringKind>("s")->Value(), "abc_" + std::to_string(fighter));
    }
    // Built by hand and updated without a tree, so no entity has been assigned and the suffix is
    // -1.
    CombineEntityUniqueName unbound;
    unbound.original = std::string("abc");
    unbound.OnUpdateInherit();
    EXPECT_EQ(unbound.storeString.Value(), "abc_-1") << "before the first set-up";
}

}  // namespace
}  // namespace tasktest
