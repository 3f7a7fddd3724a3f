/*
 * Drives the two tasks that make a script object from a type name and forward their hooks to it.
 * The script classes write what reaches them into a static journal, and the tests compare that
 * journal with the status of the tree. Building a tree already sets it up, so the script is made
 * and awakened before the first Tick; a type that cannot be used is logged then, and later shows
 * as Failure. Journal and last-made pointer are shared by all tests here, which is why SetUp
 * clears them.
 */
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "battle/core/InterveneComponents.h"
#include "battle/tasks/scripts/ScriptTasks.h"
#include "platform/core/Debug.h"

namespace Project::BattleModule::BehaviourTasks {

// Scripts as the hot-update module would ship them, here registered with the built-in code.
struct ScriptJournal {
    // Static because the tasks create the scripts themselves and a test has no object to ask. It
    // outlives a single test, so stale entries would break the comparisons of the whole list.
    static inline std::vector<std::string> calls;
};

// Counts its updates into its first update variable and keeps running until the third.
class TestCountingScript : public CustomActionBase {
public:
    // Set in OnAwake, before any tick, and replaced by the next set-up. It does not own the
    // script.
    static inline TestCountingScript* last = nullptr;
    // Lives as long as the script object and is not reset in OnStart, so a second run of the same
    // object would go on from 3 and succeed on its first update.
    int updates = 0;

    void OnAwake(TreeVariables& v) override {
        last = this;
        ScriptJournal::calls.push_back("awake " + std::to_string(v.size()));
    }
    void OnStart(TreeVariables&) override { ScriptJournal::calls.push_back("start"); }
    bt::TaskStatus OnUpdate(TreeVariables& v) override {
        ScriptJournal::calls.push_back("update");
        // The increment is inside the guard. With no first variable bound the count stays 0, and
        // the script keeps answering Running.
        if (!v.empty() && v[0]) v[0]->SetValue(engine::Value(++updates));
        return updates < 3 ? bt::TaskStatus::Running : bt::TaskStatus::Success;
    }
    void OnEnd(TreeVariables&) override { ScriptJournal::calls.push_back("end"); }

    [[nodiscard]] bt::BehaviorTree* owner() const { return _owner.get(); }
    [[nodiscard]] ecs::World* ecsWorld() const { return _ecsWorld; }
    [[nodiscard]] SharedData* sharedData() const { return _sharedData; }
    [[nodiscard]] int fighter() const { return _entity; }

    static void Reflect(engine::TypeBuilder<TestCountingScript>& type) {
        // The full name matters: the tasks are given the short name and look for it behind the
        // prefix Project.BattleModule.BehaviourTasks. The Base call records the relation that
        // makes the type usable as an action script.
        type.Name("Project.BattleModule.BehaviourTasks.TestCountingScript").Base<CustomActionBase>();
    }
};

class TestPlainScript : public CustomActionBase {
public:
    static void Reflect(engine::TypeBuilder<TestPlainScript>& type) {
        type.Name("Project.BattleModule.BehaviourTasks.TestPlainScript").Base<CustomActionBase>();
    }
};

// Registered under a name that can be found but without a script base, so it is refused for its
// kind and not for being unknown.
struct TestNotAScript {
    static void Reflect(engine::TypeBuilder<TestNotAScript>& type) { type.Name("Project.BattleModule.BehaviourTasks.TestNotAScript"); }
};

// Notes each record it is handed, then zeroes the damage of its copy.
class TestInterveneScript : public InterveneActionBase {
public:
    void OnStart(TreeVariables&) override { ScriptJournal::calls.push_back("start"); }
    void OnUpdate(TreeVariables&) override { ScriptJournal::calls.push_back("update"); }
    void OnIntervene(int index, InterveneCaches& record, TreeVariables& v) override {
        // The damage is cut to an int to keep the text short: index 0, "slash", 10.0 and two
        // variables give "0 slash 10 of 2".
        ScriptJournal::calls.push_back(std::to_string(index) + " " + record.name + " " +
                                       std::to_string(static_cast<int>(record.damageResult)) + " of " + std::to_string(v.size()));
        record.damageResult = 0.0f;
    }
    static void Reflect(engine::TypeBuilder<TestInterveneScript>& type) {
        type.Name("Project.BattleModule.BehaviourTasks.TestInterveneScript").Base<InterveneActionBase>();
    }
};

}  // namespace Project::BattleModule::BehaviourTasks

namespace tasktest {
namespace {

using Calls = std::vector<std::string>;

class ScriptTasksTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        auto& registry = engine::TypeRegistry::BuiltIn();
        registry.Register<TestCountingScript>();
        registry.Register<TestPlainScript>();
        registry.Register<TestNotAScript>();
        registry.Register<TestInterveneScript>();
        ScriptJournal::calls.clear();
        TestCountingScript::last = nullptr;
    }
    static std::string Action(const std::string& typeName) {
        // One update variable and two awake variables, the second an inline constant. The script
        // therefore notes "awake 2", while its updates write n through v[0].
        return Task("ExecuteScriptAction", R"({"TypeName": ")" + typeName + R"(", "UpdateVariables": [{"name": "n"}],
            "AwakeVariables": [{"name": "n"}, {"kind": "SharedInt", "value": 5}]})");
    }
    static std::string Intervene(const std::string& typeName) {
        // The null entry still takes a place in the list, so the script sees two variables, not
        // one. The notification has to equal the one in RegisterAcceptDamage for records to match.
        return Task("ExecuteScriptIntervene", R"({"TypeName": ")" + typeName + R"(", "notification": 1,
            "InterveneVariables": [{"name": "n"}, null]})");
    }
    static constexpr const char* kCounter = R"([{"name": "n", "kind": "SharedInt"}])";
    // A resolved hit on the fighter, kept as an intervene record.
    int HitRecord(int attacker, int hitter, const std::string& name, float damage) {
        const int e = Hit(attacker, hitter);
        DealDamage& hit = shared().DealDamagePool->Get(e);
        hit.name = name;
        hit.damageResult = damage;
        ecs().GetPool<RemoveIntervene>().Add(e).keeps = 3;
        return e;
    }
    void RegisterAcceptDamage(int fighter) {
        // A tree of its own for each call, so calling this twice for one fighter leaves two
        // registrations.
        Tree(fighter, Task("RegisterIntervene", R"({"notification": 1})"))->Tick();
    }

    engine::LogCapture log;
};

TEST_F(ScriptTasksTest, TheActionForwardsItsHooksAndTheScriptsStatusUntilItEnds) {
    const int self = Standing(Party::Player, 0, 0);
    auto* tree = Tree(self, Action("TestCountingScript"), kCounter);
    TestCountingScript* script = TestCountingScript::last;
    ASSERT_NE(script, nullptr) << "made at set-up";
    EXPECT_EQ(script->owner(), tree);
    EXPECT_EQ(script->fighter(), self);
    EXPECT_EQ(script->ecsWorld(), &ecs());
    EXPECT_EQ(script->sharedData(), &shared());
    ASSERT_FALSE(ScriptJournal::calls.empty());
    EXPECT_EQ(ScriptJournal::calls.back(), "awake 2") << "set-up hands the awake variables";
    // Drops the awake entries, so that the list compared below holds nothing but what the three
    // ticks caused.
    ScriptJournal::calls.clear();

    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Running);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Running);
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    // Tick 1 starts the script and counts 1, tick 2 counts 2, tick 3 counts 3 and turns to
    // Success, which also brings the end within that same tick.
    EXPECT_EQ(ScriptJournal::calls, (Calls{"start", "update", "update", "update", "end"}));
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("n")->Value(), 3) << "the script wrote the bound variable";

    // Every set-up makes a script object of its own.
    tree->EnableBehavior();
    EXPECT_NE(TestCountingScript::last, nullptr);
    EXPECT_NE(TestCountingScript::last, script);

    auto* plain = Tree(self, Action("TestPlainScript"), kCounter);
    plain->Tick();
    EXPECT_EQ(Result(plain), bt::TaskStatus::Success) << "a script that overrides nothing succeeds at once";
}

TEST_F(ScriptTasksTest, ATypeThatCannotBeMadeLogsOncePerSetUpAndFailsEveryUpdate) {
    const int self = Standing(Party::Player, 0, 0);
    struct Case {
        std::string root;
        std::string typeName;
    };
    const Case cases[] = {
        {Action("Foo"), "Foo"},                             // not in the module, not built in
        {Action("TestNotAScript"), "TestNotAScript"},       // not an action script
        {Action("CustomActionBase"), "CustomActionBase"},   // the abstract base itself
        {Action("TestInterveneScript"), "TestInterveneScript"},
        {Intervene("Foo"), "Foo"},
        {Intervene("TestCountingScript"), "TestCountingScript"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        // The log is not emptied between cases, so counts are taken relative to this one. A
        // repeated name such as Foo is already in the log when its second case runs; there the
        // higher count, not the text, proves a new message.
        const std::size_t errors = log.Count(engine::LogType::Error);
        auto* tree = Tree(self, c.root, kCounter);  // the view's binding sets the tree up
        const std::size_t afterBinding = log.Count(engine::LogType::Error);
        EXPECT_GT(afterBinding, errors);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "Can't create instance of Project.BattleModule.BehaviourTasks." + c.typeName));
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Failure);
        tree->Tick();
        EXPECT_EQ(Result(tree), bt::TaskStatus::Failure);
        tree->EnableBehavior();
        // Compared with the count after binding, this also shows that the two ticks logged
        // nothing: failing updates stay silent, and the new set-up adds exactly one error.
        EXPECT_EQ(log.Count(engine::LogType::Error), afterBinding + 1) << "once per set-up";
    }
    // Two of the refused types are real scripts of the other kind, and not even their hooks were
    // run.
    EXPECT_TRUE(ScriptJournal::calls.empty());
}

TEST_F(ScriptTasksTest, TheInterveneScriptGetsACopyOfEachRecordInOrder) {
    const int self = Standing(Party::Player, 0, 0);
    const int enemy = Standing(Party::Enemy, 1, 0);
    RegisterAcceptDamage(self);
    RegisterAcceptDamage(self);
    const int first = HitRecord(enemy, self, "slash", 10.0f);
    const int second = HitRecord(enemy, self, "stab", 20.0f);
    auto* tree = Tree(self, Intervene("TestInterveneScript"), kCounter);
    // Two records times two registrations make four calls. The index runs on from 0 to 3, with
    // both copies of the first record before those of the second.
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    // One entry per matching registration: the second copy of a record is untouched by the
    // change the script made to the first.
    EXPECT_EQ(ScriptJournal::calls,
              (Calls{"start", "update", "0 slash 10 of 2", "1 slash 10 of 2", "2 stab 20 of 2", "3 stab 20 of 2"}));
    // The script zeroed its copies, but the stored components keep their damage.
    EXPECT_EQ(shared().DealDamagePool->Get(first).damageResult, 10.0f);
    EXPECT_EQ(shared().DealDamagePool->Get(second).damageResult, 20.0f);
}

}  // namespace
}  // namespace tasktest
