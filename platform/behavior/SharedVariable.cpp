#include "platform/behavior/SharedVariable.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/behavior/SharedVariables.h"
#include "platform/core/Errors.h"

namespace bt {
namespace {

struct KindTable {
    std::mutex mutex;
    std::vector<std::unique_ptr<VariableKind>> kinds;
    std::unordered_map<std::string, const VariableKind*> byName;
    std::unordered_map<std::type_index, const VariableKind*> byType;
};

KindTable& Table() {
    static KindTable table;
    return table;
}

void EnsureBuiltIns() {
    static const bool once = [] {
        VariableKinds::Of<FloatKind>();
        VariableKinds::Of<IntKind>();
        VariableKinds::Of<BoolKind>();
        VariableKinds::Of<StringKind>();
        VariableKinds::Of<Vector3Kind>();
        VariableKinds::Of<GameObjectKind>();
        VariableKinds::Of<ObjectKind>();
        return true;
    }();
    (void)once;
}

}  // namespace

const VariableKind& VariableKinds::Add(std::unique_ptr<VariableKind> kind) {
    KindTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (kind->name().empty()) throw std::invalid_argument("a variable kind needs a name");
    auto byName = table.byName.find(kind->name());
    if (byName != table.byName.end()) {
        if (byName->second->variableType() == kind->variableType()) return *byName->second;
        throw std::invalid_argument("variable kind name '" + kind->name() + "' is taken by another type");
    }
    const VariableKind* added = table.kinds.emplace_back(std::move(kind)).get();
    table.byName.emplace(added->name(), added);
    table.byType.emplace(added->variableType(), added);
    return *added;
}

const VariableKind* VariableKinds::Find(std::string_view name) {
    EnsureBuiltIns();
    KindTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.byName.find(std::string(name));
    return it == table.byName.end() ? nullptr : it->second;
}

const VariableKind* VariableKinds::Find(std::type_index variableType) {
    EnsureBuiltIns();
    KindTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.byType.find(variableType);
    return it == table.byType.end() ? nullptr : it->second;
}

engine::Value VariableToValue(const std::shared_ptr<SharedVariable>& variable) {
    if (!variable) return {};
    engine::ObjectRef ref;
    ref.ptr = variable;
    ref.type = std::type_index(typeid(SharedVariable));
    ref.typeName = variable->kind().name();
    return engine::Value(std::move(ref));
}

std::shared_ptr<SharedVariable> VariableFromValue(const engine::Value& value) {
    if (value.IsAbsent()) return nullptr;
    if (value.IsObject() && value.AsObject().type == std::type_index(typeid(SharedVariable)))
        return std::static_pointer_cast<SharedVariable>(value.AsObject().ptr);
    throw engine::TypeMismatchError(std::string("expected a shared variable, found ") + engine::Value::KindName(value.kind()));
}

void FloatKind::FromValue(float& to, const engine::Value& v) {
    if (!v.IsNumber()) engine::codec::Mismatch(v, "SharedFloat");
    const double d = v.NumberAsDouble();
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(d)) to = std::numeric_limits<float>::quiet_NaN();
    else if (d > kMax) to = std::numeric_limits<float>::infinity();
    else if (d < -kMax) to = -std::numeric_limits<float>::infinity();
    else to = static_cast<float>(d);
}

}  // namespace bt
