#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/FighterTarget.h"
#include "platform/behavior/SharedVariable.h"
#include "platform/core/Errors.h"
#include "platform/core/Value.h"

// Header-only: the fighter views and the behaviour tasks share these.

namespace Project::BattleModule::BehaviourTasks {

// The tree-variable kind holding a FighterTarget. A new variable gets its own empty target;
// setting a variable from another one of this kind makes both hold the same target.
struct SharedFighterKind {
    using Type = std::shared_ptr<FighterTarget>;
    static constexpr const char* kName = "SharedFighter";

    static Type Create() { return std::make_shared<FighterTarget>(); }
    static engine::Value ToValue(const Type& target) {
        return target ? engine::Value(engine::ObjectRef::Make(target)) : engine::Value();
    }
    // A target object is shared; a list of ids (tree assets) fills a new target in list order;
    // absent gives a new empty target, so a variable never holds none.
    static void FromValue(Type& to, const engine::Value& v) {
        if (v.IsAbsent()) {
            to = Create();
        } else if (v.IsObject() && v.AsObject().As<FighterTarget>()) {
            to = v.AsObject().As<FighterTarget>();
        } else if (v.IsList()) {
            auto target = Create();
            for (const auto& id : *v.AsList()) target->Multiple().Add(ToId(id));
            to = std::move(target);
        } else {
            throw engine::TypeMismatchError("a SharedFighter holds a FighterTarget or a list of ids");
        }
    }
    // Any value: FromValue takes objects and id lists.
    static engine::FieldType ValueType() { return engine::codec::Scalar(engine::FieldType::Kind::Any); }

    static int32_t ToId(const engine::Value& v) {
        if (v.IsInt()) return v.AsInt();
        throw engine::TypeMismatchError("a fighter id is an int");
    }
};

// The tree-variable kind holding a list of entity ids by reference; none until given one.
struct SharedIntListKind {
    using Type = std::shared_ptr<std::vector<int32_t>>;
    static constexpr const char* kName = "SharedIntList";

    static Type Create() { return nullptr; }
    static engine::Value ToValue(const Type& list) {
        return list ? engine::Value(engine::ObjectRef::Make(list)) : engine::Value();
    }
    // A list object is shared; a list of ids (tree assets) becomes a new list; absent is none.
    static void FromValue(Type& to, const engine::Value& v) {
        if (v.IsAbsent()) {
            to = nullptr;
        } else if (v.IsObject() && v.AsObject().As<std::vector<int32_t>>()) {
            to = v.AsObject().As<std::vector<int32_t>>();
        } else if (v.IsList()) {
            auto list = std::make_shared<std::vector<int32_t>>();
            for (const auto& id : *v.AsList()) list->push_back(SharedFighterKind::ToId(id));
            to = std::move(list);
        } else {
            throw engine::TypeMismatchError("a SharedIntList holds a list of ids");
        }
    }
    // Any value: FromValue takes objects and id lists.
    static engine::FieldType ValueType() { return engine::codec::Scalar(engine::FieldType::Kind::Any); }
};

using SharedFighter = bt::Shared<SharedFighterKind>;
using SharedIntList = bt::Shared<SharedIntListKind>;
using SharedFighterVariable = bt::TypedVariable<SharedFighterKind>;
using SharedIntListVariable = bt::TypedVariable<SharedIntListKind>;

// A new SharedFighter whose own target holds a copy of `target`'s members (not shared).
inline SharedFighter MakeSharedFighter(const FighterTarget& target) {
    return SharedFighter(std::make_shared<FighterTarget>(target));
}
// A new SharedIntList referring to `list` itself.
inline SharedIntList MakeSharedIntList(std::shared_ptr<std::vector<int32_t>> list) {
    return SharedIntList(std::move(list));
}
// The variable's list, giving it an empty one when it has none.
inline std::vector<int32_t>& EnsureList(const SharedIntList& field) {
    if (!field.Value()) field.variable()->Set(std::make_shared<std::vector<int32_t>>());
    return *field.Value();
}

// Registers both kinds with the behaviour-tree runtime, so tree assets can name them.
inline void RegisterVariableKinds() {
    (void)bt::VariableKinds::Of<SharedFighterKind>();
    (void)bt::VariableKinds::Of<SharedIntListKind>();
}

}  // namespace Project::BattleModule::BehaviourTasks
