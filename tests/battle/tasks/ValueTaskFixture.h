#pragma once

#include <string>

#include "TaskFixture.h"

namespace tasktest {

// Trees with a fighter target "t", a second target "u" and store variables "i", "f", "s" and
// "b", which start at values no task writes by chance.
class ValueTaskFixture : public TaskFixture {
protected:
    static constexpr const char* kStores = R"([{"name": "t", "kind": "SharedFighter"}, {"name": "u", "kind": "SharedFighter"},
        {"name": "i", "kind": "SharedInt", "value": -7}, {"name": "f", "kind": "SharedFloat", "value": -7},
        {"name": "s", "kind": "SharedString", "value": "keep"}, {"name": "b", "kind": "SharedBool", "value": false}])";

    bt::BehaviorTree* StoreTree(int fighter, const std::string& task, const std::string& fields) {
        return Tree(fighter, Task(task, fields), kStores);
    }
    template <class Kind>
    static typename Kind::Type Var(bt::BehaviorTree* tree, const std::string& name) {
        return tree->GetVariable<Kind>(name)->Value();
    }
    static int Int(bt::BehaviorTree* tree) { return Var<bt::IntKind>(tree, "i"); }
    static float Float(bt::BehaviorTree* tree) { return Var<bt::FloatKind>(tree, "f"); }
    static std::string String(bt::BehaviorTree* tree) { return Var<bt::StringKind>(tree, "s"); }
    static bool Bool(bt::BehaviorTree* tree) { return Var<bt::BoolKind>(tree, "b"); }
};

}  // namespace tasktest
