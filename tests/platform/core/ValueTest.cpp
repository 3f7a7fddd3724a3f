#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/Value.h"

using engine::Value;

TEST(ValueTest, KindsAndSharedContainers) {
    EXPECT_TRUE(Value().IsAbsent());
    EXPECT_EQ(Value(int32_t{3}).kind(), Value::Kind::Int);
    EXPECT_EQ(Value(int64_t{3}).kind(), Value::Kind::Long);
    EXPECT_EQ(Value(1.5f).kind(), Value::Kind::Float);
    EXPECT_EQ(Value("x").kind(), Value::Kind::String);

    Value list = Value::NewList();
    Value alias = list;
    alias.TryList()->push_back(Value(1));
    EXPECT_EQ(list.TryList()->size(), 1u);  // lists are shared by reference

    Value table = Value::NewTable();
    table.TryTable()->set("b", Value(1));
    table.TryTable()->set("a", Value(2));
    table.TryTable()->set("b", Value(3));
    ASSERT_EQ(table.TryTable()->size(), 2u);
    EXPECT_EQ(table.TryTable()->begin()->first, "b");  // insertion order kept on replace
    EXPECT_EQ(table.TryTable()->at("b").AsInt(), 3);
}

TEST(ValueTest, ObjectReferencesCastByExactType) {
    struct Thing { int n = 7; };
    Value v = Value::FromObject(std::make_shared<Thing>(), "Project.Thing");
    ASSERT_TRUE(v.IsObject());
    EXPECT_EQ(v.TryObject<Thing>()->n, 7);
    EXPECT_EQ(v.TryObject<int>(), nullptr);
    EXPECT_EQ(v.AsObject().typeName, "Project.Thing");
}

namespace {

// Lists and tables nested `levels` deep, built in code, one inside the other.
Value Nested(int levels, Value innermost) {
    Value tree = std::move(innermost);
    for (int i = 0; i < levels; ++i) {
        Value outer = i % 2 == 0 ? Value::NewList() : Value::NewTable();
        if (outer.IsList()) outer.AsList()->push_back(std::move(tree));
        else outer.AsTable()->set("child", std::move(tree));
        tree = std::move(outer);
    }
    return tree;
}

// How deep the lists and tables below `tree` go, walked without recursion.
int Depth(Value tree) {
    int depth = 0;
    while (tree.IsList() || tree.IsTable()) {
        ++depth;
        Value next = tree.IsList() ? tree.AsList()->at(0) : tree.AsTable()->at("child");
        tree = std::move(next);
    }
    return depth;
}

}  // namespace

TEST(ValueTest, TreesNestedFarBeyondTheStackAreDestroyedWithoutOverflow) {
    constexpr int kLevels = 200'000;
    {
        Value tree = Nested(kLevels, Value("leaf"));
    }
    // A part still held elsewhere outlives the rest of the tree, whole.
    Value kept = Nested(kLevels / 2, Value(7));
    {
        Value tree = Nested(kLevels / 2, kept);
        tree = Value();
    }
    EXPECT_EQ(Depth(kept), kLevels / 2);
    // Replacing a deep tree in a list lets the old one go too.
    Value holder = Value::NewList();
    holder.AsList()->push_back(Nested(kLevels, Value()));
    holder.AsList()->front() = Value(1);
    EXPECT_EQ(holder.AsList()->front(), Value(1));
}

TEST(DebugTest, CaptureRecordsSeverities) {
    engine::LogCapture capture;
    engine::Debug::Log("hello");
    engine::Debug::LogWarning("careful");
    engine::Debug::LogError("broken");
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning, "careful"));
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
    EXPECT_EQ(capture.Lines().size(), 3u);
}
