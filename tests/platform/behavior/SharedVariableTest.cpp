#include "BehaviorTestSupport.h"

#include "platform/core/Errors.h"

using bttest::BehaviorTest;
using bttest::IntListKind;

namespace {
const char* kVars = R"({"variables": [{"name": "speed", "kind": "SharedFloat", "value": 1.5},
    {"name": "count", "kind": "SharedInt", "value": 2}, {"name": "ids", "kind": "Test.SharedIntList", "value": [1]},
    {"name": "world", "kind": "SharedObject"}]})";
}  // namespace

TEST_F(BehaviorTest, SetVariableCopiesBySameKindSharesReferencesAndLogsMismatches) {
    auto* a = MakeTree(kVars, "a");
    auto* b = MakeTree(kVars, "b");
    EXPECT_EQ(a->GetVariable("missing"), nullptr);
    EXPECT_EQ(a->GetVariable<bt::IntKind>("speed"), nullptr);  // another kind

    a->GetVariable<bt::FloatKind>("speed")->Set(4.0f);
    b->SetVariable("speed", a->GetVariable("speed"));
    EXPECT_FLOAT_EQ(b->GetVariable<bt::FloatKind>("speed")->Value(), 4.0f);
    EXPECT_NE(b->GetVariable("speed"), a->GetVariable("speed"));  // the value, not the variable

    // A reference kind: afterwards both variables hold the same list.
    b->SetVariable("ids", a->GetVariable("ids"));
    a->GetVariable<IntListKind>("ids")->Value()->push_back(9);
    EXPECT_EQ(*b->GetVariable<IntListKind>("ids")->Value(), (std::vector<int32_t>{1, 9}));
    auto table = engine::Value::NewTable();
    a->GetVariable("world")->SetValue(table);
    b->SetVariable("world", a->GetVariable("world"));
    EXPECT_EQ(b->GetVariable("world")->GetValue().TryTable(), table.TryTable());

    // Another kind: unchanged and logged.
    b->SetVariable("count", a->GetVariable("speed"));
    EXPECT_EQ(b->GetVariable<bt::IntKind>("count")->Value(), 2);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "variable 'count' is SharedInt, a SharedFloat cannot be set into it"));

    // Missing: added with the source's kind and value, last in order.
    bttest::SharedIntList field(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{5}));
    b->SetVariable("fresh", field);
    auto fresh = b->GetVariable<IntListKind>("fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Value(), field.Value());
    EXPECT_TRUE(fresh->IsShared());
    EXPECT_EQ(b->GetAllVariables().back()->Name(), "fresh");

    auto made = b->AddVariable<bt::IntKind>("entity");
    EXPECT_EQ(made->Value(), 0);
    EXPECT_EQ(b->GetVariable("entity"), made);
    EXPECT_THROW(b->AddVariable<bt::IntKind>("entity"), std::invalid_argument);
}

TEST_F(BehaviorTest, FieldHandlesBindNoneAndConstantsAndCheckKinds) {
    bt::SharedFloat constant = 2.0f;
    EXPECT_FALSE(constant.IsShared());
    EXPECT_FALSE(constant.IsNone());
    auto none = bt::SharedFloat::None();
    EXPECT_TRUE(none.IsNone());
    EXPECT_FLOAT_EQ(none.Value(), 0.0f);

    auto* tree = MakeTree(kVars);
    bt::SharedFloat bound(tree->GetVariable("speed"));
    EXPECT_TRUE(bound.IsBound());
    bound.SetValue(8.0f);
    EXPECT_FLOAT_EQ(tree->GetVariable<bt::FloatKind>("speed")->Value(), 8.0f);
    EXPECT_THROW(bt::SharedFloat(tree->GetVariable("count")), engine::TypeMismatchError);

    // Type-erased writes check the kind; a float variable takes any number.
    auto count = tree->GetVariable("count");
    EXPECT_THROW(count->SetValue(engine::Value("x")), engine::TypeMismatchError);
    tree->GetVariable("speed")->SetValue(engine::Value(0.25));
    EXPECT_FLOAT_EQ(bound.Value(), 0.25f);
    tree->GetVariable("speed")->SetValue(engine::Value(1e300));
    EXPECT_TRUE(std::isinf(bound.Value()));
    EXPECT_TRUE(bt::SameKind(*count, *tree->AddVariable<bt::IntKind>("other")));

    // Kind names are unique per kind type.
    EXPECT_EQ(bt::VariableKinds::Find("Test.SharedIntList"), &bt::VariableKinds::Of<IntListKind>());
    EXPECT_EQ(bt::VariableKinds::Find("SharedNothing"), nullptr);
}
