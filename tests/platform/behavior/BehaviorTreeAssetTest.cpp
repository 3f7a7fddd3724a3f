/*
 * Tests how behavior tree descriptions become assets, and assets become live trees. A description
 * comes in as JSON text, a file, an engine value or a field of an object template; the tests check
 * that fields, shared variables and embedded tasks arrive as written, and that bad input fails
 * with a FormatError saying where the problem is. Others build several trees from one asset and
 * change one of them, to show that tasks and variables belong to the tree while the asset is
 * shared. The task types come from the support header, whose fixture registers them and resets the
 * engine for each test.
 */
#include "BehaviorTestSupport.h"

#include "platform/behavior/HasReceivedEvent.h"
#include "platform/core/Errors.h"
#include "platform/core/ObjectTemplate.h"

#include <fstream>
#include <functional>
#include <string>

#include "support/TempFolder.h"

using bttest::BehaviorTest;
using bttest::Fields;

// The first Fields task sets many of its fields and the second only two, so comparing them shows
// both what an asset changes and what it leaves alone.
TEST_F(BehaviorTest, AssetSetsFieldsOverConstructorDefaultsAndBindsSharedFieldsByName) {
    auto* tree = MakeTree(R"({"name": "fields",
      "variables": [{"name": "entity", "kind": "SharedInt", "value": 12},
                    {"name": "ids", "kind": "Test.SharedIntList", "value": [3, 7, 7]},
                    {"name": "where", "kind": "SharedVector3", "value": {"x": 1, "y": 0.5, "z": -2}},
                    {"name": "world", "kind": "SharedObject"}],
      "root": {"type": "bt.Sequence", "children": [
        {"type": "Test.Fields", "fields": {"count": 3, "bias": {"value": 0.1}, "target": {"name": "entity"},
                                           "ids": {"name": "ids"}, "store": {"value": 4},
                                           "any": [{"name": "where"}, {"kind": "SharedString", "value": "x"}, null],
                                           "conditions": [{"type": "Test.Always"}]}},
        {"type": "Test.Fields", "fields": {"target": {"name": "entity"}, "store": null}}]}})");
    // The tasks come back in tree order, so index 0 is the sequence's first child.
    auto fields = tree->FindTasks<Fields>();
    ASSERT_EQ(fields.size(), 2u);
    Fields& a = *fields[0];
    Fields& b = *fields[1];

    // Constructor defaults stay where the asset is silent.
    EXPECT_FLOAT_EQ(a.speed, 2.5f);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(b.count, 7);
    EXPECT_EQ(a.offset, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(b.bias.Value(), 2.0f);
    EXPECT_FALSE(b.bias.IsShared());

    // Constant: own value, not shared.
    EXPECT_FLOAT_EQ(a.bias.Value(), 0.1f);
    EXPECT_FALSE(a.bias.IsShared());
    EXPECT_EQ(a.store.Value(), 4);
    EXPECT_FALSE(a.store.IsNone());

    // Bound: both tasks share the tree's variable object.
    EXPECT_TRUE(a.target.IsBound());
    EXPECT_EQ(a.target.Name(), "entity");
    EXPECT_EQ(a.target.Value(), 12);
    // Written through one task, then read through the other and through the tree. If binding
    // copied the value, the reads below would still give 12.
    b.target.SetValue(40);
    EXPECT_EQ(a.target.Value(), 40);
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("entity")->Value(), 40);
    EXPECT_EQ(*a.ids.Value(), (std::vector<int32_t>{3, 7, 7}));

    // None: marked shared, bound to nothing; left out in the constructor as none too.
    EXPECT_TRUE(b.store.IsNone());
    EXPECT_TRUE(b.store.IsShared());

    // Each list element is resolved by its own form: a name gives the tree's variable object
    // itself, a kind with a value makes a separate variable, and null stays as an empty slot so
    // that later positions don't shift.
    ASSERT_EQ(a.any.size(), 3u);
    EXPECT_EQ(a.any[0], tree->GetVariable("where"));
    glm::vec3 where{};
    engine::FieldCodec<glm::vec3>::Set(where, a.any[0]->GetValue());
    EXPECT_EQ(where, glm::vec3(1, 0.5f, -2));
    EXPECT_EQ(a.any[1]->kind().name(), "SharedString");
    EXPECT_EQ(a.any[1]->GetValue(), engine::Value("x"));
    EXPECT_EQ(a.any[2], nullptr);

    // Embedded tasks are the holder's, not part of the tree.
    ASSERT_EQ(a.conditions.size(), 1u);
    EXPECT_NE(dynamic_cast<bttest::Always*>(a.conditions[0].get()), nullptr);
    EXPECT_EQ(tree->FindTasks<bttest::Always>().size(), 0u);
    // Three tasks: the sequence and its two Fields children. The embedded Always isn't counted.
    EXPECT_EQ(tree->AllTasks().size(), 3u);

    // Each tree built from one asset gets its own variables.
    auto* other = tree->gameObject()->AddComponent<bt::BehaviorTree>();
    other->SetAsset(tree->asset());
    // Still 12, although the first tree's entity is now 40: a new tree starts from the authored
    // value, not from the state of a tree built earlier.
    EXPECT_EQ(other->GetVariable<bt::IntKind>("entity")->Value(), 12);
    EXPECT_NE(other->GetVariable("entity"), tree->GetVariable("entity"));
    EXPECT_EQ(other->GetAllVariables().size(), 4u);
    // Variables keep the order in which the asset declares them, so index 2 is the third one.
    EXPECT_EQ(other->GetAllVariables()[2]->Name(), "where");
}

TEST_F(BehaviorTest, LoadingErrorsNameTheTaskAndTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A task is located by its child indices from the root, counted from 0: 'root/1' is the second
    // child of the root. A task embedded in a field is located by field name and index instead, as
    // in 'root.conditions[0]'. Where a case expects only part of a message, the rest of the
    // wording is free to change.
    const Case cases[] = {
        {"{", "invalid JSON"},
        {R"({"root": {"type": "No.Such"}})", "task 'root' (No.Such): unknown task type name 'No.Such'"},
        {R"({"root": {"type": "bt.BehaviorTree"}})", "is not a task"},
        {R"({"root": {"type": "bt.Sequence", "children": [{"type": "Test.Probe"}, {"type": "Test.Fields",
            "fields": {"count": "many"}}]}})",
         "task 'root/1' (Test.Fields) field 'count': expected a 32-bit integer, found string"},
        {R"({"root": {"type": "Test.Fields", "fields": {"cont": 1}}})", "task 'root' (Test.Fields): type has no field 'cont'"},
        {R"({"root": {"type": "Test.Fields", "fields": {"target": {"name": "nobody"}}}})", "no tree variable named 'nobody'"},
        {R"({"variables": [{"name": "e", "kind": "SharedFloat"}], "root": {"type": "Test.Fields",
            "fields": {"target": {"name": "e"}}}})",
         "field 'target': variable 'e' is SharedFloat, the field needs SharedInt"},
        {R"({"root": {"type": "Test.Fields", "fields": {"bias": {"value": "high"}}}})", "field 'bias'"},
        {R"({"root": {"type": "Test.Fields", "fields": {"bias": 1.5}}})", "expected {\"name\": ...}, {\"value\": ...} or null"},
        {R"({"root": {"type": "Test.Probe", "children": [{"type": "Test.Probe"}]}})", "only parent tasks have children"},
        {R"({"root": {"type": "Test.Gate", "children": [{"type": "Test.Probe"}, {"type": "Test.Probe"}]}})", "at most 1"},
        {R"({"variables": [{"name": "a", "kind": "SharedLong"}]})", "variable 'a': unknown variable kind 'SharedLong'"},
        {R"({"variables": [{"name": "a", "kind": "SharedInt"}, {"name": "a", "kind": "SharedInt"}]})", "declared twice"},
        {R"({"root": {"type": "Test.TickOther", "fields": {"other": {"ref": "x"}}}})", "only in a tree inside an object template"},
        {R"({"root": {"type": "Test.Fields", "fields": {"conditions": [{"type": "Test.Probe"}]}}})",
         "task 'root.conditions[0]' (Test.Probe): is not a bt.Conditional"},
    };
    for (const Case& c : cases) {
        // Only FormatError is caught, so a loader that lets another exception type out fails the
        // test. A load that succeeds reaches ADD_FAILURE, which records the case and lets the
        // remaining ones run.
        try {
            bt::BehaviorTreeAsset::FromJson(c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const engine::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\n  expected to contain: " << c.message;
        }
    }
}

TEST_F(BehaviorTest, NumbersBeyondTheDoubleRangeFailTheLoadNamingTheFile) {
    // The JSON reader refuses such a number with an error of its own; the loader's callers
    // catch FormatError only.
    const testsupport::TempFolder folder("tree-asset-test");
    // A double ends near 1.8e308. The second number is about -3.3e335, so both signs are covered.
    for (const char* number : {"1e999", "-333e333"}) {
        SCOPED_TRACE(number);
        // The three closing braces end the fields, the root task and the document, so the size of
        // the number is the only thing wrong with this text.
        const std::string json =
            std::string(R"({"name": "huge", "root": {"type": "Test.Fields", "fields": {"count": )") + number + "}}}";
        // Text that doesn't come from a file must fail with the same exception type; there is no
        // path to check here.
        EXPECT_THROW(bt::BehaviorTreeAsset::FromJson(json), engine::FormatError);
        const std::string path = (folder / "huge.json").string();
        std::ofstream(path, std::ios::binary) << json;
        try {
            bt::BehaviorTreeAsset::FromFile(path);
            ADD_FAILURE() << "the tree loaded";
        } catch (const engine::FormatError& e) {
            // rfind with start position 0 can match only at the very beginning, so this demands
            // that the message starts with the path, a colon and a space.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
    }
    // Other parse failures of a file name it too.
    const std::string broken = (folder / "broken.json").string();
    // The JSON itself is valid here and the error comes from an unknown task type, so the path has
    // to be added to errors found after parsing as well.
    std::ofstream(broken, std::ios::binary) << R"({"root": {"type": "No.Such"}})";
    try {
        bt::BehaviorTreeAsset::FromFile(broken);
        ADD_FAILURE() << "the tree loaded";
    } catch (const engine::FormatError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(broken + ": ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("unknown task type name 'No.Such'"), std::string::npos) << e.what();
    }
}

namespace {

// Sequences nested `levels` deep, as tree JSON.
std::string NestedTree(const std::string& name, int levels) {
    std::string json = R"({"name": ")" + name + R"(", "root": )";
    // Each pass opens an object and its children list, and the loop after the leaf closes both, so
    // the two loops must run equally often. With 2 levels the result is a sequence holding a
    // sequence holding one probe: three tasks.
    for (int i = 0; i < levels; ++i) json += R"({"type": "bt.Sequence", "children": [)";
    json += R"({"type": "Test.Probe"})";
    for (int i = 0; i < levels; ++i) json += "]}";
    return json + "}";
}

}  // namespace

TEST_F(BehaviorTest, TreesNestedTooDeepFailTheirLoadNamingTheAsset) {
    // Deep enough to exhaust the stack of a loader that recurses without a bound.
    const std::string deep = NestedTree("deep", 20000);
    // Runs a load that must fail and checks the message for two things: the text in `name` and the
    // wording of the depth limit.
    const auto expectRefused = [](const std::function<void()>& load, const std::string& name) {
        try {
            load();
            ADD_FAILURE() << "a tree nested too deep loaded";
        } catch (const engine::FormatError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(name), std::string::npos) << message;
            EXPECT_NE(message.find("nested deeper than"), std::string::npos) << message;
        }
    };
    expectRefused([&] { bt::BehaviorTreeAsset::FromJson(deep); }, "tree asset 'deep'");
    // The same deep tree placed inside a template's component field, which is read by another
    // entry point. Passing the limit's wording as the name means that only this wording is checked
    // here.
    expectRefused([&] { engine::ObjectTemplate::FromJson(R"({"name": "AI", "components": [{"type": "bt.BehaviorTree",
        "fields": {"tree": )" + deep + "}}]}"); }, "nested deeper than");

    // A description built in code that contains itself.
    engine::Value task = engine::Value::NewTable();
    task.AsTable()->set("type", engine::Value(std::string("bt.Sequence")));
    task.AsTable()->set("children", engine::Value::NewList());
    // The value pushed here refers to the same table as `task`, so the table's own children list
    // now contains the table. A walk down the children would go on forever without a depth limit.
    task.AsTable()->find("children")->second.AsList()->push_back(task);
    engine::Value tree = engine::Value::NewTable();
    tree.AsTable()->set("name", engine::Value(std::string("loop")));
    tree.AsTable()->set("root", task);
    // Uses FromValue because JSON text can't describe a structure that contains itself.
    expectRefused([&] { bt::BehaviorTreeAsset::FromValue(tree); }, "tree asset 'loop'");
    task.AsTable()->find("children")->second.AsList()->clear();  // frees the cycle

    // Ordinary depths still load and tick.
    auto asset = bt::BehaviorTreeAsset::FromJson(NestedTree("fine", 100));
    EXPECT_NE(asset->Instantiate().root, nullptr);
}

TEST_F(BehaviorTest, ATreeHoldsAtMost65535Tasks) {
    const auto sequenceOf = [](std::size_t leaves) {
        engine::Value root = engine::Value::NewTable();
        root.AsTable()->set("type", engine::Value(std::string("bt.Sequence")));
        root.AsTable()->set("children", engine::Value::NewList());
        // A reference to the list inside the root's table, so the leaves pushed below end up in
        // the tree that is returned.
        auto& children = *root.AsTable()->find("children")->second.AsList();
        engine::Value leaf = engine::Value::NewTable();
        leaf.AsTable()->set("type", engine::Value(std::string("Test.Always")));
        // One leaf description is pushed again and again. The limit counts tasks, so each use
        // counts as one even though the descriptions are equal.
        for (std::size_t i = 0; i < leaves; ++i) children.push_back(leaf);
        engine::Value tree = engine::Value::NewTable();
        tree.AsTable()->set("name", engine::Value(std::string("wide")));
        tree.AsTable()->set("root", root);
        return tree;
    };
    EXPECT_NO_THROW(bt::BehaviorTreeAsset::FromValue(sequenceOf(65534)));  // with the root, 65535
    try {
        bt::BehaviorTreeAsset::FromValue(sequenceOf(65535));
        ADD_FAILURE() << "a tree of 65536 tasks loaded";
    } catch (const engine::FormatError& e) {
        const std::string message = e.what();
        // 65535 leaves and the root make 65536 tasks, one too many. The error names the task that
        // goes over the limit: the last leaf, whose index counted from 0 is 65534.
        EXPECT_NE(message.find("tree asset 'wide' task 'root/65534'"), std::string::npos) << message;
        EXPECT_NE(message.find("at most 65535 tasks"), std::string::npos) << message;
    }
}

TEST_F(BehaviorTest, HasReceivedEventHoldsAnEventUntilTheNextTickAndStartRearmsIt) {
    auto* tree = MakeTree(R"({"variables": [{"name": "index", "kind": "SharedInt", "value": -1}],
      "root": {"type": "bt.HasReceivedEvent", "fields": {"eventName": {"value": "motion_attack"},
                                                        "storedValue1": {"name": "index"}}}})");
    // The root is a single task that finishes on every tick, so the tree must restart for the
    // later ticks to run it again.
    tree->SetRestartWhenComplete(true);
    auto* received = tree->FindTask<bt::HasReceivedEvent>();
    ASSERT_NE(received, nullptr);
    tree->EnableBehavior();
    tree->Tick();  // starts listening
    EXPECT_EQ(tree->ExecutionStatus(), bt::TaskStatus::Running);  // failed, restarts next tick

    // The argument 3 goes to storedValue1, which is bound to `index`, so the tree variable changes
    // as soon as the event is sent and not at the next tick. The event named "other" doesn't match
    // eventName and leaves that value alone.
    tree->SendEvent("motion_attack", 3);  // between ticks
    tree->SendEvent("other");
    EXPECT_EQ(tree->GetVariable<bt::IntKind>("index")->Value(), 3);
    EXPECT_TRUE(received->eventReceived());
    // The event came in between two ticks and is kept, so this tick sees it and succeeds.
    tree->Tick();
    EXPECT_EQ(received->LastStatus(), bt::TaskStatus::Success);

    // After a success it listens again only once its start hook re-arms it.
    tree->SendEvent("motion_attack");
    tree->Tick();
    EXPECT_EQ(received->LastStatus(), bt::TaskStatus::Failure);
    // The hook is called directly and before the event is sent: the order matters, since an event
    // that comes while the task isn't listening is lost, as the step above shows.
    received->OnStart();
    tree->SendEvent("motion_attack");
    tree->Tick();
    EXPECT_EQ(received->LastStatus(), bt::TaskStatus::Success);
    tree->Tick();  // held for one tick only
    EXPECT_EQ(received->LastStatus(), bt::TaskStatus::Failure);

    // A disabled tree stops listening.
    tree->DisableBehavior();
    tree->SendEvent("motion_attack");
    EXPECT_FALSE(received->eventReceived());
}

TEST_F(BehaviorTest, TasksAndVariablesKeptFromATreeOutliveItsTasks) {
    auto* tree = MakeTree(R"({"variables": [{"name": "entity", "kind": "SharedInt", "value": 12}],
      "root": {"type": "bt.Sequence", "children": [{"type": "Test.Fields", "fields": {"target": {"name": "entity"}}},
                                                  {"type": "Test.Probe"}]}})");
    // The child and the variable are each held by a shared_ptr, so they stay alive once the tree
    // has dropped its own references.
    std::shared_ptr<bt::Task> kept = tree->RootTask()->AsParent()->children()[0];
    std::shared_ptr<bt::SharedVariable> entity = tree->GetVariable("entity");
    tree->SetAsset(nullptr);  // the tree lets go of its tasks and variables

    auto& fields = dynamic_cast<Fields&>(*kept);
    // The bound field still reads and writes without the tree, because the task shares ownership
    // of the variable it is bound to.
    EXPECT_EQ(fields.target.Value(), 12);
    fields.target.SetValue(13);
    // Now the task goes too. The variable remains through `entity` and still has the 13 that was
    // written through the task.
    kept.reset();
    EXPECT_EQ(entity->GetValue().AsInt(), 13);
}

TEST_F(BehaviorTest, InstancesOfATemplateBuildFromOneAssetAndKeepTheirOwnState) {
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "AI", "components": [{"type": "bt.BehaviorTree", "fields": {
        "startWhenEnabled": false,
        "tree": {"name": "shared", "variables": [{"name": "entity", "kind": "SharedInt", "value": 12}],
                 "root": {"type": "bt.Sequence", "children": [
                   {"type": "Test.Fields", "fields": {"target": {"name": "entity"}, "store": {"value": 4},
                                                      "ids": {"value": [1, 2]}, "conditions": [{"type": "Test.Always"}]}},
                   {"type": "Test.Probe", "fields": {"label": "p"}}]}}}}]})");
    auto* a = tmpl->Instantiate()->GetComponent<bt::BehaviorTree>();
    auto* b = tmpl->Instantiate()->GetComponent<bt::BehaviorTree>();
    ASSERT_NE(a->asset(), nullptr);
    // Both instances point to the same asset object, so the description is shared; the checks that
    // follow show that tasks, variables and embedded conditions are not.
    EXPECT_EQ(a->asset(), b->asset());
    EXPECT_EQ(a->asset()->name(), "shared");

    Fields* fa = a->FindTask<Fields>();
    Fields* fb = b->FindTask<Fields>();
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    EXPECT_NE(fa, fb);
    EXPECT_NE(a->GetVariable("entity"), b->GetVariable("entity"));
    EXPECT_NE(fa->conditions[0], fb->conditions[0]);

    fa->target.SetValue(40);
    fa->store.SetValue(5);
    // This field holds its list through a shared pointer, so copying the pointer from one instance
    // to the next would make both see the new element. The second instance must still have {1, 2}.
    fa->ids.Value()->push_back(3);
    fa->count = 1;
    EXPECT_EQ(a->GetVariable<bt::IntKind>("entity")->Value(), 40);
    EXPECT_EQ(b->GetVariable<bt::IntKind>("entity")->Value(), 12);
    EXPECT_EQ(fb->target.Value(), 12);
    EXPECT_EQ(fb->store.Value(), 4);
    EXPECT_EQ(*fb->ids.Value(), (std::vector<int32_t>{1, 2}));
    // 7 is the constructor default, as the asset doesn't set count; the 1 written to the first
    // instance stays there.
    EXPECT_EQ(fb->count, 7);

    // The tree field reads back as the description, as a tree set from one does.
    const engine::FieldInfo* field = engine::TypeRegistry::BuiltIn().Find("bt.BehaviorTree")->FindField("tree");
    // Read through reflection from the instance that was changed above, so this also tests that
    // changes made at run time stay out of the description.
    const engine::Value description = field->get(a);
    ASSERT_NE(description.TryTable(), nullptr);
    EXPECT_EQ(description.TryTable()->get("name")->AsString(), "shared");
    auto* copy = engine::GameObject::Create("copy")->AddComponent<bt::BehaviorTree>();
    // Setting the field builds the tree at once, so its tasks can be looked up right after. Its
    // store is 4, as authored, and not the 5 that was written to the first instance.
    field->set(copy, description);
    ASSERT_NE(copy->FindTask<Fields>(), nullptr);
    EXPECT_EQ(copy->FindTask<Fields>()->store.Value(), 4);
}

TEST_F(BehaviorTest, TreesBuiltFromOneAssetGetEqualButSeparateTasksAndVariables) {
    // Vectors are written as lists here, [4, 5, 6] for offset and [1, 2, 3] for the variable,
    // while the first test gives its vector variable as a table with x, y and z. Both forms load.
    const auto asset = bt::BehaviorTreeAsset::FromJson(R"({"name": "twice",
      "variables": [{"name": "entity", "kind": "SharedInt", "value": 12},
                    {"name": "where", "kind": "SharedVector3", "value": [1, 2, 3]}],
      "root": {"type": "bt.Sequence", "children": [
        {"type": "Test.Fields", "fields": {"count": 3, "speed": 0.5, "offset": [4, 5, 6], "target": {"name": "entity"},
                                           "store": {"value": 4}, "bias": null,
                                           "any": [{"name": "where"}, {"kind": "SharedString", "value": "x"}],
                                           "conditions": [{"type": "Test.Always"}]}},
        {"type": "Test.Gate", "fields": {"open": {"value": false}, "invert": true},
         "children": [{"type": "Test.Probe", "fields": {"label": "inner", "results": [1, 2]}}]}]}})");
    auto* first = engine::GameObject::Create("first")->AddComponent<bt::BehaviorTree>();
    auto* second = engine::GameObject::Create("second")->AddComponent<bt::BehaviorTree>();
    first->SetAsset(asset);
    second->SetAsset(asset);
    // Four tasks: the sequence, Fields, the gate and the probe inside the gate.
    ASSERT_EQ(first->AllTasks().size(), 4u);
    ASSERT_EQ(second->AllTasks().size(), 4u);

    Fields& a = *first->FindTask<Fields>();
    Fields& b = *second->FindTask<Fields>();
    // The same checks run on both trees, so building the first one must not use up or alter
    // anything in the asset that the second one needs.
    for (Fields* f : {&a, &b}) {
        EXPECT_EQ(f->count, 3);
        EXPECT_FLOAT_EQ(f->speed, 0.5f);
        EXPECT_EQ(f->offset, glm::vec3(4, 5, 6));
        EXPECT_EQ(f->store.Value(), 4);
        // The asset gives null, which replaces the constructor's constant 2.0 with none; leaving
        // the field out would have kept the 2.0.
        EXPECT_TRUE(f->bias.IsNone());
        ASSERT_EQ(f->any.size(), 2u);
        EXPECT_EQ(f->any[1]->GetValue(), engine::Value("x"));
    }
    // Each bound field must lead to the variable of its own tree. Equal values wouldn't show a
    // mix-up, since both start at 12, so the objects are compared.
    EXPECT_EQ(a.target.variable(), first->GetVariable("entity"));
    EXPECT_EQ(b.target.variable(), second->GetVariable("entity"));
    EXPECT_EQ(a.any[0], first->GetVariable("where"));
    EXPECT_EQ(b.any[0], second->GetVariable("where"));
    // Fields that aren't bound to a tree variable must be separate as well, including the one set
    // to none; sharing an object here would let one tree's writes show up in the other.
    EXPECT_NE(a.store.variable(), b.store.variable());
    EXPECT_NE(a.bias.variable(), b.bias.variable());
    EXPECT_NE(a.any[1], b.any[1]);
    EXPECT_NE(a.conditions[0], b.conditions[0]);

    // Changes the first tree in three ways, through a constant, a bound variable and a list
    // element, and then looks for each of them in the second tree.
    a.store.SetValue(9);
    a.target.SetValue(40);
    a.any[1]->SetValue(engine::Value("y"));
    EXPECT_EQ(b.store.Value(), 4);
    EXPECT_EQ(b.target.Value(), 12);
    EXPECT_EQ(b.any[1]->GetValue(), engine::Value("x"));

    // Taken from the tree that was built second, to show that a nested child and its fields arrive
    // complete there too. The gate's `open` is true by default, so false can only come from the
    // asset.
    auto* gate = second->FindTask<bttest::Gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->open.Value());
    EXPECT_TRUE(gate->invert);
    auto* inner = second->FindTask<bttest::Probe>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->label, "inner");
    EXPECT_EQ(inner->results, (std::vector<int32_t>{1, 2}));
    EXPECT_NE(inner, first->FindTask<bttest::Probe>());
}
