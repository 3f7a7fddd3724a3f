#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behavior/SharedVariable.h"
#include "platform/behavior/Task.h"
#include "platform/core/Arena.h"
#include "platform/core/Value.h"

namespace engine {
class TypeRegistry;
struct TypeInfo;
}

namespace bt {

namespace detail {
struct TreePlan;
}

// A tree asset: a checked description from which trees build their own tasks and variables.
// JSON shape (every member optional):
//   {"name": "Archer AI",
//    "variables": [{"name": "entity", "kind": "SharedInt", "value": -1}, ...],
//    "root": {"type": "bt.Sequence", "fields": {...}, "children": [ ...tasks... ]}}
// Variables are kept in this order; "kind" is a registered kind name (SharedFloat, SharedInt,
// SharedBool, SharedString, SharedVector3, SharedGameObject, SharedObject, or a game kind);
// "value" is optional (the kind's default). A task is made by its full type name from the
// type registry with its constructor's defaults; then each member of "fields" sets the field
// of that name. A field of a shared kind is written
//   {"name": "entity"}   bound to the tree's variable of that name (same kind),
//   {"value": 3}         its own constant,
//   null                 none (marked as a tree variable, bound to no variable),
// and a field left out keeps its constructor default. A field holding a variable of any kind
// also needs "kind" with "value". A field holding a task (or a list of them) takes embedded
// tasks {"type": ..., "fields": {...}}, which the holding task drives itself. Engine object
// fields and variables take object references, so they exist only in a tree described inline
// in an object template, where each instance's references name its own objects.
class BehaviorTreeAsset {
public:
    // Throw engine::FormatError naming the task (its path: "root", "root/0", ...) and field.
    static std::shared_ptr<const BehaviorTreeAsset> FromJson(std::string_view json,
                                                             const engine::TypeRegistry* registry = nullptr);
    // The same for a file; its messages start with the file's path.
    static std::shared_ptr<const BehaviorTreeAsset> FromFile(const std::string& path,
                                                             const engine::TypeRegistry* registry = nullptr);
    // From a description held as a value (tables, lists, scalars; object references allowed).
    static std::shared_ptr<const BehaviorTreeAsset> FromValue(const engine::Value& description,
                                                              const engine::TypeRegistry* registry = nullptr);

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    // The description the asset was made from.
    [[nodiscard]] const engine::Value& description() const noexcept { return description_; }

    // New variables and tasks for one tree; fields bound by name share these variables.
    // The arena holds them, with room left for the tree's table of its tasks.
    struct Instance {
        std::vector<std::shared_ptr<SharedVariable>> variables;
        std::shared_ptr<Task> root;
        std::shared_ptr<engine::Arena> arena;
        // The registered types of the tree's tasks, parents first (as the tree lists them).
        std::vector<const engine::TypeInfo*> taskTypes;
    };
    [[nodiscard]] Instance Instantiate() const;

private:
    BehaviorTreeAsset() = default;

    std::string name_;
    engine::Value description_;
    const engine::TypeRegistry* registry_ = nullptr;
    std::size_t arenaBytes_ = 0;  // one tree's tasks, variables and table of tasks
    // What building one tree does, worked out from the checked description.
    std::shared_ptr<const detail::TreePlan> plan_;
};

// Registers the runtime's own task and component types in the built-in registry. A program
// calls it once at its start (through its registration sequence), before registering game
// tasks that derive from them; assets and trees never register types themselves.
void RegisterBuiltInTypes();

}  // namespace bt
