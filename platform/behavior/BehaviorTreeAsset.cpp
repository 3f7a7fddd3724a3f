/*
 * Turns a tree description (a value, JSON text or a file) into an asset, and makes separate trees
 * from that asset. Creating an asset builds the whole tree once with Builder, which throws
 * FormatError naming the place of the first mistake; Planner then reduces the checked description
 * to a TreePlan. Instantiate runs PlannedBuild over that plan, in an arena whose size was measured
 * during the first build. PlannedBuild keeps a Builder of its own only when the plan holds values
 * that must be converted again for each tree. The order check, plan, build is essential: Planner
 * and PlannedBuild dereference lookups without testing them, because Builder has already made the
 * same lookups succeed.
 */
#include "platform/behavior/BehaviorTreeAsset.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/Composites.h"
#include "platform/behavior/HasReceivedEvent.h"
#include "platform/behavior/ParentTask.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Arena.h"
#include "platform/core/Errors.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace bt {

// The registration runs as the initialiser of a local static, so it happens once, on the first
// call, also when several threads call at the same time.
void RegisterBuiltInTypes() {
    static const bool once = [] {
        auto& registry = engine::TypeRegistry::BuiltIn();
        registry.Register<Task>();
        registry.Register<Action>();
        registry.Register<Conditional>();
        registry.Register<ParentTask>();
        registry.Register<Composite>();
        registry.Register<Decorator>();
        registry.Register<Sequence>();
        registry.Register<Selector>();
        registry.Register<Parallel>();
        registry.Register<Repeater>();
        registry.Register<HasReceivedEvent>();
        registry.Register<BehaviorTree>();
        return true;
    }();
    (void)once;
}

namespace {

using engine::FieldType;
using engine::FormatError;
using engine::Value;
using Kind = FieldType::Kind;

// Being noreturn, it can end a function that returns a value or a reference, and code after a call
// to it may rely on the tested condition.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw FormatError(where + ": " + what); }

const char* KindName(const Value& v) { return Value::KindName(v.kind()); }

// Shared by the nesting guard of Builder and the check in FromJson, so both report the same limit
// in the same words.
std::string TooDeep() { return "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels"; }

// Null means the key is not there at all. A key that is there with a null value gives a pointer to
// an absent Value, so callers that treat both alike must also test IsAbsent. The pointer goes into
// the table itself and is good only while the table lives unchanged.
const Value* Member(const engine::ValueTable& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

// JSON without object references (those exist only inside templates).
Value FromJsonValue(const nlohmann::json& j, const std::string& where) {
    using json = nlohmann::json;
    // Recurses without a depth guard of its own, so the document's depth has to be checked before
    // the first call.
    switch (j.type()) {
        case json::value_t::null: return {};
        case json::value_t::boolean: return Value(j.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: {
            // An unsigned number above the int64 range cannot be held as an integer here and
            // becomes a double, which loses low digits: 18446744073709551615 turns into about
            // 1.8446744073709552e19.
            if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return Value(j.get<double>());
            const int64_t v = j.get<int64_t>();
            // Integers take the narrowest kind that holds them: 2147483647 becomes an Int,
            // 2147483648 a Long. Convert widens or narrows them later to what the field needs.
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                return Value(static_cast<int32_t>(v));
            return Value(v);
        }
        case json::value_t::number_float: return Value(j.get<double>());
        case json::value_t::string: return Value(j.get<std::string>());
        case json::value_t::array: {
            Value out = Value::NewList();
            for (std::size_t i = 0; i < j.size(); ++i) out.AsList()->push_back(FromJsonValue(j[i], where));
            return out;
        }
        case json::value_t::object: {
            // Refused in an object at any depth, so "ref" cannot serve as an ordinary key in JSON
            // either, not even inside a free-form table.
            if (j.contains("ref")) Fail(where, "object references ({\"ref\": ...}) exist only in a tree inside an object template");
            Value out = Value::NewTable();
            for (const auto& [key, item] : j.items()) out.AsTable()->set(key, FromJsonValue(item, where));
            return out;
        }
        default: Fail(where, "unsupported JSON value");
    }
}

// The given registry wins, so a type it holds hides a built-in one of the same name. A null
// registry means the built-in types alone.
const engine::TypeInfo* FindType(const engine::TypeRegistry* registry, std::string_view name) {
    const engine::TypeInfo* info = registry ? registry->Find(name) : nullptr;
    return info ? info : engine::TypeRegistry::BuiltIn().Find(name);
}

// Lookup by C++ type follows the same order, but its fallback is FindAnywhere, not just the
// built-in registry.
const engine::TypeInfo* FindType(const engine::TypeRegistry* registry, std::type_index type) {
    const engine::TypeInfo* info = registry ? registry->Find(type) : nullptr;
    return info ? info : engine::TypeRegistry::FindAnywhere(type);
}

// Ancestry is asked by the registered name "bt.Task", in the given registry, or in the built-in
// one when none is given.
bool IsTaskType(const engine::TypeRegistry* registry, const engine::TypeInfo& info) {
    const engine::TypeRegistry& r = registry ? *registry : engine::TypeRegistry::BuiltIn();
    return r.IsSubclassOf(info, "bt.Task");
}

// Accepts a list of exactly `count` numbers or an object with exactly the first `count` of x, y,
// z, w, and returns a new list of floats in either case. With count 3, both [1, 2, 3] and {"x": 1,
// "y": 2, "z": 3} give the list 1, 2, 3.
Value Floats(const Value& v, int count, const std::string& where) {
    static const char* names[] = {"x", "y", "z", "w"};
    Value out = Value::NewList();
    if (const auto* list = v.TryList(); list && static_cast<int>(list->size()) == count) {
        for (const Value& item : *list) {
            if (!item.IsNumber()) Fail(where, std::string("expected a number, found ") + KindName(item));
            float f = 0;
            FloatKind::FromValue(f, item);
            out.AsList()->push_back(Value(f));
        }
        return out;
    }
    // Comparing the size first makes the loop below a full check: when all `count` names are found
    // among `count` members, there is no room for an unknown one.
    if (const auto* table = v.TryTable(); table && static_cast<int>(table->size()) == count) {
        for (int i = 0; i < count; ++i) {
            const Value* item = Member(*table, names[i]);
            if (!item || !item->IsNumber()) Fail(where, std::string("member '") + names[i] + "' must be a number");
            float f = 0;
            FloatKind::FromValue(f, *item);
            out.AsList()->push_back(Value(f));
        }
        return out;
    }
    // Lists and objects of the wrong size end here as well, not just values of another kind.
    Fail(where, "expected " + std::to_string(count) + " numbers, found " + KindName(v));
}

// "tree asset 'name' what", for messages.
std::string AssetPlace(const std::string& asset, const std::string& what) {
    return (asset.empty() ? std::string("tree asset ") : "tree asset '" + asset + "' ") + what;
}

// Builds tasks and variables of one tree from a description.
class Builder {
public:
    // Tasks, their child lists and the variables are made in `arena`.
    Builder(const engine::TypeRegistry* registry, std::string assetName, std::shared_ptr<engine::Arena> arena)
        : registry_(registry), asset_(std::move(assetName)), arena_(std::move(arena)) {}

    // Variables are built before the root because a bound field looks its variable up by name in
    // variables_. The order of the two members in the description therefore does not matter.
    BehaviorTreeAsset::Instance Build(const Value& description) {
        BehaviorTreeAsset::Instance out;
        const auto* top = description.TryTable();
        if (!top) Fail(Where("tree"), std::string("a tree description must be an object, found ") + KindName(description));
        // Unknown members are errors at each level of a description, so a misspelt "variable" is
        // reported and not silently dropped.
        for (const auto& [key, item] : *top) {
            if (key != "name" && key != "variables" && key != "root") Fail(Where("tree"), "unknown member \"" + key + "\"");
        }
        if (const Value* vars = Member(*top, "variables"); vars && !vars->IsAbsent()) {
            const auto* list = vars->TryList();
            if (!list) Fail(Where("variables"), "must be an array");
            for (std::size_t i = 0; i < list->size(); ++i) out.variables.push_back(Variable((*list)[i], i));
        }
        // A tree without a root, or with a null one, is accepted and yields an instance whose root
        // is null.
        if (const Value* root = Member(*top, "root"); root && !root->IsAbsent()) out.root = MakeTask(*root, "root", true);
        // The instance shares ownership of the arena its tasks and variables were made in. Its
        // taskTypes stays empty here; PlannedBuild is what fills that list.
        out.arena = arena_;
        return out;
    }

    // The tasks of the tree built so far (embedded ones not counted).
    [[nodiscard]] std::size_t treeTasks() const noexcept { return treeTasks_; }

private:
    // Counts the tasks and containers being built, so a description nested too deep (or one
    // built in code that contains itself) fails instead of exhausting the stack.
    class Nesting {
    public:
        // `where()` names the place, asked only on failure.
        template <typename Where>
        Nesting(Builder& builder, const Where& where) : depth_(builder.depth_) {
            // Tested before counting, so exactly kMaxJsonDepth levels may be open at once. A throw
            // from here leaves the count untouched, which is right because the destructor of a
            // half-constructed guard does not run.
            if (depth_ >= engine::kMaxJsonDepth) Fail(where(), TooDeep());
            ++depth_;
        }
        // Also runs while an exception unwinds, so the count is balanced however the guarded scope
        // is left.
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        // Refers to the builder's own counter, so that nested guards add up.
        int& depth_;
    };

    std::string Where(const std::string& what) const { return AssetPlace(asset_, what); }

    // The index names the variable in messages until its name is known; from then on the name
    // does.
    std::shared_ptr<SharedVariable> Variable(const Value& spec, std::size_t index) {
        const std::string where = Where("variable #" + std::to_string(index));
        const auto* table = spec.TryTable();
        if (!table) Fail(where, "must be an object with \"name\" and \"kind\"");
        const Value* name = Member(*table, "name");
        if (!name || !name->IsString() || name->AsString().empty()) Fail(where, "needs a non-empty string \"name\"");
        const std::string here = Where("variable '" + name->AsString() + "'");
        for (const auto& [key, item] : *table)
            if (key != "name" && key != "kind" && key != "value") Fail(here, "unknown member \"" + key + "\"");
        // Tested before anything is created. The unique names are what lets a bound field, and
        // later the plan's index, stand for exactly one variable.
        if (variables_.count(name->AsString())) Fail(here, "declared twice");
        const VariableKind& kind = KindOf(*table, here);
        auto variable = kind.Create(arena_);
        variable->SetName(name->AsString());
        // Set on tree variables and on unbound fields; a constant that belongs to one field is
        // created without this call.
        variable->SetIsShared(true);
        // Leaving "value" out keeps what Create made. An explicit null is not the same: it goes
        // through Convert like other values, and fails for a kind whose value type is, say, an
        // integer.
        if (const Value* value = Member(*table, "value")) Assign(*variable, *value, here);
        // The map and the instance share this one object, so a field bound to the name sees later
        // changes of the tree's variable.
        variables_.emplace(variable->Name(), variable);
        return variable;
    }

    const VariableKind& KindOf(const engine::ValueTable& table, const std::string& where) const {
        const Value* kind = Member(table, "kind");
        if (!kind || !kind->IsString()) Fail(where, "needs a string \"kind\"");
        const VariableKind* found = VariableKinds::Find(kind->AsString());
        if (!found) Fail(where, "unknown variable kind '" + kind->AsString() + "'");
        return *found;
    }

public:
    // A tree variable that bound fields of the values converted from now on name.
    void Bind(const std::shared_ptr<SharedVariable>& variable) { variables_.emplace(variable->Name(), variable); }

    // Works in two stages: Convert checks the shape and gives messages with the exact place inside
    // the value, then SetValue may still refuse the result. That refusal is rethrown as a
    // FormatError, so callers have a single error type to handle.
    void Assign(SharedVariable& variable, const Value& value, const std::string& where) {
        Value converted = Convert(value, variable.kind().valueType(), where);
        try {
            variable.SetValue(converted);
        } catch (const engine::TypeMismatchError& e) {
            Fail(where, std::string("value does not fit ") + variable.kind().name() + ": " + e.what());
        }
    }

private:
    // Creates one task, sets its fields, then builds its children recursively. `path` is the place
    // in the tree, "root/0/2" being the third child of the root's first child. `inTree` is false
    // for a task held in another task's field: such a task is not counted and may not have
    // children.
    std::shared_ptr<Task> MakeTask(const Value& spec, const std::string& path, bool inTree) {
        const Nesting nesting(*this, [&] { return Where("task '" + path + "'"); });
        // Counts before testing, so a tree of exactly kMaxTasks tasks passes and the next task
        // fails.
        if (inTree && ++treeTasks_ > TaskState::kMaxTasks)
            Fail(Where("task '" + path + "'"), "a tree holds at most " + std::to_string(TaskState::kMaxTasks) + " tasks");
        const auto* table = spec.TryTable();
        if (!table) Fail(Where("task '" + path + "'"), std::string("must be an object, found ") + KindName(spec));
        const Value* typeName = Member(*table, "type");
        if (!typeName || !typeName->IsString()) Fail(Where("task '" + path + "'"), "needs a string \"type\"");
        const std::string where = Where("task '" + path + "' (" + typeName->AsString() + ")");
        const engine::TypeInfo* info = FindType(registry_, typeName->AsString());
        if (!info) Fail(where, "unknown task type name '" + typeName->AsString() + "'");
        // Must come before the instance is created, since the code below treats the new object as
        // a Task.
        if (!IsTaskType(registry_, *info)) Fail(where, "type '" + info->fullName + "' is not a task");
        if (!info->factory) Fail(where, "type '" + info->fullName + "' cannot be created");
        for (const auto& [key, item] : *table)
            if (key != "type" && key != "fields" && key != "children") Fail(where, "unknown member \"" + key + "\"");

        engine::ObjectRef object = info->CreateInstance(arena_);
        // The object is held by an untyped pointer to its full type, and its Task part may lie at
        // another address. Casting the raw pointer straight to Task would be wrong then, so the
        // registered base casts are followed.
        void* base = engine::codec::Upcast(object.ptr.get(), object.type, std::type_index(typeid(Task)));
        if (!base) Fail(where, "type '" + info->fullName + "' does not reach bt.Task through registered bases");
        // Shares ownership with the object but points at its Task part, so the whole object is
        // kept alive and later destroyed as its real type.
        std::shared_ptr<Task> task(object.ptr, static_cast<Task*>(base));

        if (const Value* fields = Member(*table, "fields"); fields && !fields->IsAbsent()) {
            const auto* members = fields->TryTable();
            if (!members) Fail(where, "\"fields\" must be an object");
            for (const auto& [name, item] : *members) {
                const engine::FieldInfo* field = info->FindField(name);
                if (!field) Fail(where, "type has no field '" + name + "'");
                const std::string here = where + " field '" + name + "'";
                // Converted to the field's type before the setter sees it. The path "root/0.field"
                // becomes the name of a task embedded in that field.
                Value converted = Convert(item, field->type, here, path + "." + name);
                try {
                    // The setter gets the pointer to the full object, not `base`, because the
                    // field was looked up on the full type.
                    field->set(object.ptr.get(), converted);
                } catch (const engine::TypeMismatchError& e) {
                    Fail(here, e.what());
                }
            }
        }
        if (const Value* children = Member(*table, "children"); children && !children->IsAbsent()) {
            const auto* list = children->TryList();
            if (!list) Fail(where, "\"children\" must be an array");
            ParentTask* parent = task->AsParent();
            // An empty "children" array is allowed on a task that cannot have children. `parent`
            // may then be null, but the loop below does not run, so it is not dereferenced.
            if (!parent && !list->empty()) Fail(where, "only parent tasks have children");
            if (!inTree && !list->empty()) Fail(where, "an embedded task has no children");
            if (parent) parent->ReserveChildren(list->size(), arena_);
            for (std::size_t i = 0; i < list->size(); ++i) {
                // Built outside the try block, so that only a refusal by AddChild is reported as a
                // mistake of the parent.
                auto child = MakeTask((*list)[i], path + "/" + std::to_string(i), inTree);
                try {
                    parent->AddChild(std::move(child));
                } catch (const std::invalid_argument& e) {
                    Fail(where, e.what());
                }
            }
        }
        return task;
    }

    // A shared-variable field: bound, constant or none. `kind` null: a variable of any kind.
    Value SharedSpec(const Value& v, const VariableKind* kind, const std::string& where) {
        if (v.IsAbsent()) {
            // A field that takes any kind gives no kind to create, so null leaves it without a
            // variable. A field of a fixed kind gets a fresh variable bound to nothing, so its
            // task still finds a variable there.
            if (!kind) return {};
            auto none = kind->Create(arena_);
            none->SetIsShared(true);
            return VariableToValue(none);
        }
        const auto* table = v.TryTable();
        if (table) {
            // "name" is looked for first and must stand alone: {"name": "hp", "value": 3} is an
            // error, not a binding with a default.
            if (const Value* name = Member(*table, "name")) {
                if (!name->IsString() || name->AsString().empty()) Fail(where, "\"name\" must be a non-empty string");
                if (table->size() != 1) Fail(where, "a bound field has only \"name\"");
                auto it = variables_.find(name->AsString());
                if (it == variables_.end()) Fail(where, "no tree variable named '" + name->AsString() + "'");
                // Kinds are compared by address, which relies on one VariableKind object standing
                // for each kind.
                if (kind && &it->second->kind() != kind)
                    Fail(where, "variable '" + name->AsString() + "' is " + it->second->kind().name() + ", the field needs " +
                                    kind->name());
                // Hands out the tree's variable itself, not a copy; this sharing is what binds the
                // field.
                return VariableToValue(it->second);
            }
            if (const Value* value = Member(*table, "value")) {
                const VariableKind* k = kind;
                if (!k) k = &KindOf(*table, where);
                // "kind" is accepted beside "value" only when the field takes any kind. Where the
                // field fixes the kind, {"kind": ..., "value": ...} fails on the extra member.
                for (const auto& [key, item] : *table)
                    if (key != "value" && !(key == "kind" && !kind)) Fail(where, "unknown member \"" + key + "\"");
                auto constant = k->Create(arena_);
                Assign(*constant, *value, where);
                return VariableToValue(constant);
            }
        }
        // Reached by a value that is no object and by an object with neither "name" nor "value".
        Fail(where, std::string("expected {\"name\": ...}, {\"value\": ...} or null for a ") + (kind ? kind->name() : "variable") +
                        " field, found " + KindName(v));
    }

public:
    // Returns the value in the form the setter of a field of `type` takes, or throws. It calls
    // itself for elements and members, and reaches MakeTask through ObjectField, so one call may
    // build embedded tasks and variables. `where` is for messages; `path` names embedded tasks.
    Value Convert(const Value& v, const FieldType& type, const std::string& where, const std::string& path = {}) {
        const Nesting nesting(*this, [&] { return where; });
        // Never returns; the declared Value result only lets it stand in the conditional
        // expressions below.
        auto expected = [&](const char* what) -> Value {
            Fail(where, std::string("expected ") + what + ", found " + KindName(v));
        };
        switch (type.kind) {
            case Kind::Bool: return v.IsBool() ? v : expected("a boolean");
            case Kind::Int:
            case Kind::Enum:
                // A Long is accepted when it fits: 5 held as a Long becomes an Int, while
                // 3000000000 is refused rather than cut off. A double is refused even when whole,
                // so 5.0 does not fit an integer field.
                if (v.IsInt()) return v;
                if (v.IsLong() && v.AsLong() >= std::numeric_limits<int32_t>::min() &&
                    v.AsLong() <= std::numeric_limits<int32_t>::max())
                    return Value(static_cast<int32_t>(v.AsLong()));
                return expected("a 32-bit integer");
            case Kind::Long:
                if (v.IsInt()) return Value(static_cast<int64_t>(v.AsInt()));
                return v.IsLong() ? v : expected("an integer");
            case Kind::Float: {
                if (!v.IsNumber()) return expected("a number");
                float f = 0;
                FloatKind::FromValue(f, v);
                return Value(f);
            }
            case Kind::Double: return v.IsNumber() ? Value(v.NumberAsDouble()) : expected("a number");
            case Kind::String: return v.IsString() ? v : expected("a string");
            case Kind::Vector2: return Floats(v, 2, where);
            case Kind::Vector3: return Floats(v, 3, where);
            case Kind::Vector4:
            case Kind::Quaternion: return Floats(v, 4, where);
            // This kind and the next two declare no element type, so their contents are passed on
            // without a look inside. Null is fine for them too.
            case Kind::Any: return v;
            case Kind::ArrayList: return v.IsAbsent() || v.IsList() ? v : expected("an array");
            case Kind::HashTable: return v.IsAbsent() || v.IsTable() ? v : expected("an object");
            case Kind::List: {
                if (v.IsAbsent()) return v;
                const auto* list = v.TryList();
                if (!list) return expected("an array");
                Value out = Value::NewList();
                // Elements are converted into a new list and the described one is left alone. The
                // index goes into both texts, so a bad third element is reported at "field
                // 'x'[2]".
                for (std::size_t i = 0; i < list->size(); ++i) {
                    const std::string index = "[" + std::to_string(i) + "]";
                    out.AsList()->push_back(Convert((*list)[i], *type.element, where + index, path + index));
                }
                return out;
            }
            case Kind::Dictionary: {
                if (v.IsAbsent()) return v;
                const auto* table = v.TryTable();
                if (!table) return expected("an object");
                Value out = Value::NewTable();
                for (const auto& [key, item] : *table)
                    out.AsTable()->set(key, Convert(item, *type.element, where + "." + key, path + "." + key));
                return out;
            }
            case Kind::EngineObject:
                if (v.IsAbsent()) return v;
                // Such a reference can come only from a description made in code or by a template:
                // FromJsonValue creates none, so in a tree from JSON this kind of field can only
                // be null.
                if (v.IsObject() && v.AsObject().type == std::type_index(typeid(engine::ObjectLife))) return v;
                return expected("an object reference");
            case Kind::Struct:
            case Kind::Object: return ObjectField(v, type, where, path);
        }
        Fail(where, "unsupported field type");
    }

private:
    Value ObjectField(const Value& v, const FieldType& type, const std::string& where, const std::string& path) {
        // Shared variables are sorted out before the type registry is asked, because they are
        // described by "name" or "value" and not by their members.
        if (const VariableKind* kind = VariableKinds::Find(type.cppType)) return SharedSpec(v, kind, where);
        if (type.cppType == std::type_index(typeid(SharedVariable))) return SharedSpec(v, nullptr, where);
        const engine::TypeInfo* info = FindType(registry_, type.cppType);
        if (!info) Fail(where, std::string("the field's type is not registered (") + type.cppType.name() + ")");
        // Null is a valid content for an object field. A struct field has no empty state, so null
        // goes on and fails below as not being an object.
        if (v.IsAbsent() && type.kind == Kind::Object) return v;
        if (IsTaskType(registry_, *info)) {
            auto task = MakeTask(v, path, false);
            // A named reference lets typeid report the dynamic type of the task without an
            // expression that has side effects inside it.
            const Task& object = *task;
            const std::type_index dynamic(typeid(object));
            const engine::TypeInfo* made = FindType(registry_, dynamic);
            // The description picks the concrete type, which may be the field's type or one
            // derived from it. Being a task is not enough: a sequence in a field that wants an
            // action must fail here.
            if (!made || !(registry_ ? *registry_ : engine::TypeRegistry::BuiltIn()).IsSubclassOf(*made, info->fullName))
                Fail(Where("task '" + path + "' (" + (made ? made->fullName : std::string("?")) + ")"),
                     "is not a " + info->fullName + ", as the field needs");
            // The reference carries the dynamic type, so its pointer must be the address of the
            // full object and not of its Task part; dynamic_cast to void* gives exactly that.
            void* most = dynamic_cast<void*>(task.get());
            engine::ObjectRef ref;
            ref.ptr = std::shared_ptr<void>(task, most);
            ref.type = dynamic;
            ref.typeName = made->fullName;
            return Value(std::move(ref));
        }
        const auto* table = v.TryTable();
        if (!table) Fail(where, std::string("expected an object, found ") + KindName(v));
        if (!info->factory) Fail(where, "type '" + info->fullName + "' cannot be created");
        // Made without the arena, unlike tasks and variables, so these plain objects add nothing
        // of their own to the measured arena size.
        engine::ObjectRef instance = info->CreateInstance();
        for (const auto& [name, item] : *table) {
            const engine::FieldInfo* field = info->FindField(name);
            if (!field) Fail(where, "type '" + info->fullName + "' has no field '" + name + "'");
            // Members go through the full conversion again, so a plain object may itself hold
            // variables, embedded tasks or further objects.
            Value converted = Convert(item, field->type, where + "." + name, path + "." + name);
            try {
                field->set(instance.ptr.get(), converted);
            } catch (const engine::TypeMismatchError& e) {
                Fail(where + "." + name, e.what());
            }
        }
        return Value(std::move(instance));
    }

    const engine::TypeRegistry* registry_;
    std::string asset_;
    std::shared_ptr<engine::Arena> arena_;
    // Filled by Variable when a whole description is built, or by Bind when the variables were
    // made elsewhere.
    std::unordered_map<std::string, std::shared_ptr<SharedVariable>> variables_;  // lookup only
    // MakeTask and Convert count on the same number, so an embedded task takes two levels: one for
    // the field's value and one for the task.
    int depth_ = 0;
    std::size_t treeTasks_ = 0;
};

}  // namespace

// One tree's building, worked out once from a checked description: the types and fields
// found, scalar values converted, bound fields as indexes into the tree's variables. What
// needs more (embedded tasks, lists, objects) is converted for each tree as it is described.
struct detail::TreePlan {
    struct Variable {
        const VariableKind* kind = nullptr;
        std::string name;
        // Kept apart from `value`, because a described null is still a value to convert, while
        // none at all leaves what Create made.
        bool hasValue = false;
        // Converted when `converted`; else the described value, converted for each tree.
        bool converted = false;
        Value value;
    };
    struct Field {
        enum class Step {
            Constant,  // `value` as it is
            Bound,     // the tree's variable number `variable`
            None,      // a new variable of `kind`, marked shared, bound to nothing
            Own,       // a new variable of `kind` holding `value`, the field's own constant
            Convert,   // `value` is the description, converted for each tree
        };
        // Points into the type's registration, so the registry must outlive the plan.
        const engine::FieldInfo* info = nullptr;
        Step step = Step::Constant;
        Value value;
        const VariableKind* kind = nullptr;
        std::size_t variable = 0;
        std::string path;  // Convert: where the value sits in the tree ("root/0.field")
    };
    struct Task {
        const engine::TypeInfo* type = nullptr;
        // The casts from the created object up to bt::Task.
        std::vector<void* (*)(void*)> toTask;
        std::string path;  // "root/0"
        std::vector<Field> fields;
        // A vector of the type being defined, which the language allows since C++17.
        std::vector<Task> children;
    };
    std::vector<Variable> variables;
    std::optional<Task> root;
    // Whether some value is converted for each tree (then a builder with the tree's
    // variables does it).
    bool converts = false;
};

namespace {

using TreePlan = detail::TreePlan;

// Values of these kinds are self-contained, so one converted copy in the plan can serve all trees.
// Vectors do not pass, as Floats returns them as lists.
bool IsPlain(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
        case Value::Kind::Int:
        case Value::Kind::Long:
        case Value::Kind::Float:
        case Value::Kind::Double:
        case Value::Kind::String: return true;
        default: return false;
    }
}

// Works out the plan of a description the builder has checked: every lookup it does here
// succeeded there.
class Planner {
public:
    // Borrows the builder that checked the description, for its Convert; it must outlive the
    // planner.
    Planner(const engine::TypeRegistry* registry, Builder& checker) : registry_(registry), checker_(checker) {}

    TreePlan Plan(const Value& description) {
        TreePlan plan;
        const auto& top = *description.TryTable();
        if (const Value* vars = Member(top, "variables"); vars && !vars->IsAbsent()) {
            for (const Value& spec : *vars->TryList()) {
                const auto& table = *spec.TryTable();
                TreePlan::Variable v;
                v.name = Member(table, "name")->AsString();
                v.kind = VariableKinds::Find(Member(table, "kind")->AsString());
                if (const Value* value = Member(table, "value")) {
                    v.hasValue = true;
                    v.value = *value;
                    ConvertOnce(v.value, v.converted, v.kind->valueType());
                    plan.converts = plan.converts || !v.converted;
                }
                // The size before the push is the index this variable is about to get: 0 for the
                // first, 1 for the second. PlannedBuild creates the variables in the same order,
                // so the number is good for each tree.
                indexes_.emplace(v.name, plan.variables.size());
                plan.variables.push_back(std::move(v));
            }
        }
        if (const Value* root = Member(top, "root"); root && !root->IsAbsent()) plan.root = PlanTask(*root, "root");
        // PlanField notes a needed conversion at any depth of the tree, so this can be merged only
        // after the root has been planned.
        plan.converts = plan.converts || converts_;
        return plan;
    }

private:
    // Converts a scalar now, and leaves anything else to be converted for each tree.
    void ConvertOnce(Value& value, bool& converted, const FieldType& type) {
        // Set first, so that both early returns leave the value as described and marked for later
        // conversion.
        converted = false;
        if (!FieldType::IsScalar(type.kind)) return;
        // The vague place "tree" is enough, because the checker has already converted this same
        // value to this same type without an error.
        Value v = checker_.Convert(value, type, "tree");
        if (!IsPlain(v)) return;
        value = std::move(v);
        converted = true;
    }

    TreePlan::Task PlanTask(const Value& spec, const std::string& path) {
        const auto& table = *spec.TryTable();
        TreePlan::Task task;
        task.path = path;
        task.type = FindType(registry_, Member(table, "type")->AsString());
        // Climbs from the concrete type to bt::Task and records the cast of each step, so a type
        // two levels below Task gets two casts and Task itself none. The walk ends because the
        // check already reached Task through the registered bases.
        for (std::type_index at = task.type->cppType; at != std::type_index(typeid(bt::Task));) {
            const engine::TypeInfo* info = FindType(registry_, at);
            task.toTask.push_back(info->toBase);
            at = info->baseCppType;
        }
        if (const Value* fields = Member(table, "fields"); fields && !fields->IsAbsent())
            for (const auto& [name, item] : *fields->TryTable()) task.fields.push_back(PlanField(*task.type, name, item, path));
        if (const Value* children = Member(table, "children"); children && !children->IsAbsent()) {
            const auto& list = *children->TryList();
            // Builds the same paths as Builder does, so an error met while instantiating names the
            // same place.
            for (std::size_t i = 0; i < list.size(); ++i) task.children.push_back(PlanTask(list[i], path + "/" + std::to_string(i)));
        }
        return task;
    }

    // Decides how one field is filled for each tree. Whatever can be settled now returns early;
    // the rest falls through to Convert at the end.
    TreePlan::Field PlanField(const engine::TypeInfo& type, const std::string& name, const Value& item, const std::string& path) {
        TreePlan::Field f;
        f.info = type.FindField(name);
        f.value = item;
        const FieldType& fieldType = f.info->type;
        using Step = TreePlan::Field::Step;
        if (FieldType::IsScalar(fieldType.kind)) {
            bool converted = false;
            ConvertOnce(f.value, converted, fieldType);
            if (converted) return f;
        } else if (fieldType.kind == Kind::Object || fieldType.kind == Kind::Struct) {
            // A shared-variable field of one kind, or of any kind.
            const VariableKind* kind = VariableKinds::Find(fieldType.cppType);
            const bool anyKind = fieldType.cppType == std::type_index(typeid(SharedVariable));
            if (kind || anyKind) {
                if (item.IsAbsent()) {
                    // For a field of any kind the step is Constant with the absent value set
                    // above, which matches the empty result SharedSpec gives for null.
                    f.step = kind ? Step::None : Step::Constant;
                    f.kind = kind;
                    return f;
                }
                const auto& spec = *item.TryTable();
                if (const Value* bound = Member(spec, "name")) {
                    f.step = Step::Bound;
                    // at() finds the name, because the checker has refused bindings to undeclared
                    // variables and Plan indexes the variables before the tasks.
                    f.variable = indexes_.at(bound->AsString());
                    return f;
                }
                if (!kind) kind = VariableKinds::Find(Member(spec, "kind")->AsString());
                // Works on a copy. When the constant is no plain scalar, such as a vector, f.value
                // must still hold the whole {"value": ...} object, since Convert passes it through
                // SharedSpec again.
                Value value = *Member(spec, "value");
                bool converted = false;
                ConvertOnce(value, converted, kind->valueType());
                if (converted) {
                    f.step = Step::Own;
                    f.kind = kind;
                    f.value = std::move(value);
                    return f;
                }
            }
        }
        // What is left, such as lists, vectors, objects and embedded tasks, is converted anew for
        // each tree, so that no two trees end up holding the same task or list.
        f.step = Step::Convert;
        f.path = path + "." + name;
        converts_ = true;
        return f;
    }

    const engine::TypeRegistry* registry_;
    Builder& checker_;
    std::unordered_map<std::string, std::size_t> indexes_;
    bool converts_ = false;
};

// Builds one tree by its plan.
class PlannedBuild {
public:
    // The plan and the name are held by reference and must outlive this object.
    PlannedBuild(const TreePlan& plan, const std::string& asset, const engine::TypeRegistry* registry,
                 std::shared_ptr<engine::Arena> arena)
        : plan_(plan), asset_(asset), arena_(std::move(arena)) {
        // Left empty when nothing needs conversion, which saves a Builder for each tree. The
        // places below that use converter_ without a test are reached only for values that made
        // plan.converts true.
        if (plan.converts) converter_.emplace(registry, asset, arena_);
    }

    BehaviorTreeAsset::Instance Build() {
        BehaviorTreeAsset::Instance out;
        out.variables.reserve(plan_.variables.size());
        for (const auto& v : plan_.variables) {
            auto variable = v.kind->Create(arena_);
            variable->SetName(v.name);
            variable->SetIsShared(true);
            if (v.hasValue && v.converted) Set(*variable, v.value, [&] { return AssetPlace(asset_, "variable '" + v.name + "'"); });
            if (v.hasValue && !v.converted) converter_->Assign(*variable, v.value, AssetPlace(asset_, "variable '" + v.name + "'"));
            // Must precede the tasks, because fields converted later may bind to this variable by
            // name. It must also precede the move on the next line, which leaves `variable` null.
            if (converter_) converter_->Bind(variable);
            out.variables.push_back(std::move(variable));
        }
        if (plan_.root) out.root = MakeTask(*plan_.root, out.variables);
        out.arena = arena_;
        // Moved out at the end, so one PlannedBuild is good for a single call of Build.
        out.taskTypes = std::move(taskTypes_);
        return out;
    }

private:
    // `where` is a callable, so the text of the place is put together only when the value is
    // refused.
    template <typename Where>
    static void Set(SharedVariable& variable, const Value& value, const Where& where) {
        try {
            variable.SetValue(value);
        } catch (const engine::TypeMismatchError& e) {
            Fail(where(), std::string("value does not fit ") + variable.kind().name() + ": " + e.what());
        }
    }

    std::string Where(const TreePlan::Task& task) const {
        return AssetPlace(asset_, "task '" + task.path + "' (" + task.type->fullName + ")");
    }

    std::shared_ptr<bt::Task> MakeTask(const TreePlan::Task& plan, const std::vector<std::shared_ptr<SharedVariable>>& variables) {
        // Nothing reads the reference's type name: the arena factory's reference is enough.
        engine::ObjectRef object = plan.type->arenaFactory ? plan.type->arenaFactory(arena_) : plan.type->CreateInstance();
        // Added before the children are made, so the list is in depth-first order with a parent
        // ahead of its children. Embedded tasks are made by the converter and do not appear in it.
        taskTypes_.push_back(plan.type);
        void* base = object.ptr.get();
        // Each cast takes the result of the one before, from the concrete type upwards, so their
        // order must be kept.
        for (auto* toBase : plan.toTask) base = toBase(base);
        // As in Builder, the pointer shares ownership of the full object while pointing at its
        // Task part.
        std::shared_ptr<bt::Task> task(object.ptr, static_cast<bt::Task*>(base));
        using Step = TreePlan::Field::Step;
        for (const auto& f : plan.fields) {
            const auto where = [&] { return Where(plan) + " field '" + f.info->name + "'"; };
            Value value;
            switch (f.step) {
                case Step::Constant: break;
                // By index, with no name lookup. The field gets this tree's own variable, not the
                // one from the checking build.
                case Step::Bound: value = VariableToValue(variables[f.variable]); break;
                case Step::None: {
                    auto none = f.kind->Create(arena_);
                    none->SetIsShared(true);
                    value = VariableToValue(none);
                    break;
                }
                case Step::Own: {
                    auto constant = f.kind->Create(arena_);
                    Set(*constant, f.value, where);
                    value = VariableToValue(constant);
                    break;
                }
                // This step alone builds the text of the place without an error, since Convert
                // takes it as a string.
                case Step::Convert: value = converter_->Convert(f.value, f.info->type, where(), f.path); break;
            }
            try {
                // For Constant the plan's value is handed over directly and `value` stays empty;
                // the other steps have filled `value` above.
                f.info->set(object.ptr.get(), f.step == Step::Constant ? f.value : value);
            } catch (const engine::TypeMismatchError& e) {
                Fail(where(), e.what());
            }
        }
        if (!plan.children.empty()) {
            // Not null here: the checker refuses a non-empty child list on a task that is no
            // parent.
            ParentTask* parent = task->AsParent();
            parent->ReserveChildren(plan.children.size(), arena_);
            for (const auto& child : plan.children) {
                try {
                    parent->AddChild(MakeTask(child, variables));
                } catch (const std::invalid_argument& e) {
                    Fail(Where(plan), e.what());
                }
            }
        }
        return task;
    }

    const TreePlan& plan_;
    const std::string& asset_;
    std::shared_ptr<engine::Arena> arena_;
    std::optional<Builder> converter_;
    // The registrations of the tasks made so far, handed to the instance when the build is done.
    std::vector<const engine::TypeInfo*> taskTypes_;
};

}  // namespace

// Throws FormatError for a bad description, so an asset that is returned has had its whole tree
// built once. A value that is no object skips the name below and is refused by Build.
std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::FromValue(const Value& description,
                                                                      const engine::TypeRegistry* registry) {
    std::shared_ptr<BehaviorTreeAsset> asset(new BehaviorTreeAsset());
    asset->description_ = description;
    // Kept as a plain pointer and used again by Instantiate, so a registry passed here must
    // outlive the asset.
    asset->registry_ = registry;
    if (const auto* table = description.TryTable()) {
        if (const Value* name = Member(*table, "name")) {
            // A null name is an error, unlike null "variables" or "root", which count as left out.
            if (!name->IsString()) Fail("tree asset", "\"name\" must be a string");
            asset->name_ = name->AsString();
        }
    }
    // Checks every task, field and variable now, and finds the room one tree's tasks take.
    auto arena = engine::Arena::Make();
    // The instance this builder makes is thrown away at once; what stays is the proof that the
    // description is good, the bytes used and the number of tasks.
    Builder builder(registry, asset->name_, arena);
    (void)builder.Build(description);
    // Room for the trial tree's own use, one TaskState for each tree task, and slack to align the
    // start of that table. For 10 tasks that is used() + 10 * sizeof(TaskState) +
    // alignof(TaskState). It must be read after Build, when both counts are final.
    asset->arenaBytes_ = arena->used() + builder.treeTasks() * sizeof(TaskState) + alignof(TaskState);
    asset->plan_ = std::make_shared<const TreePlan>(Planner(registry, builder).Plan(description));
    return asset;
}

std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::FromJson(std::string_view json, const engine::TypeRegistry* registry) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number beyond the double range.
        throw FormatError(std::string("tree asset: invalid JSON: ") + e.what());
    }
    // The name is read straight from the document, so that errors met before FromValue runs can
    // already name the asset.
    std::string where = "tree asset";
    if (document.is_object())
        if (const auto name = document.find("name"); name != document.end() && name->is_string())
            where += " '" + name->get<std::string>() + "'";
    // Has to come before FromJsonValue, which recurses once for each level and would otherwise
    // follow a very deep document until the stack runs out.
    if (engine::JsonDeeperThan(document, engine::kMaxJsonDepth)) Fail(where, TooDeep());
    return FromValue(FromJsonValue(document, where), registry);
}

std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::FromFile(const std::string& path, const engine::TypeRegistry* registry) {
    // Binary mode hands the bytes to the parser as they are, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatError("tree asset: cannot read '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return FromJson(text.str(), registry);
    } catch (const FormatError& e) {
        // Puts the file's path in front and keeps the type, so callers catch FormatError whether
        // the file or its content is at fault.
        throw FormatError(path + ": " + e.what());
    }
}

// Each call makes a new arena of the measured size and leaves the asset unchanged, so one asset
// can serve many trees, each with tasks and variables of its own.
BehaviorTreeAsset::Instance BehaviorTreeAsset::Instantiate() const {
    return PlannedBuild(*plan_, name_, registry_, engine::Arena::Make(arenaBytes_)).Build();
}

}  // namespace bt
