/*
 * Stores each variable in its own allocation and finds it by a linear scan. References from Add
 * and pointers from the lookups therefore stay valid while the vector grows, until Clear or the
 * container's destruction.
 */
#include "platform/statemachine/Variables.h"

#include <stdexcept>

namespace fsm {

Variable& Variables::Add(std::string name, VariableKind kind, std::string objectType, VariableKind elementKind) {
    if (name.empty()) throw std::invalid_argument("a state-machine variable needs a name");
    if (Find(name)) throw std::invalid_argument("state-machine variable '" + name + "' is declared twice");
    variables_.push_back(std::make_unique<Variable>(std::move(name), kind, std::move(objectType), elementKind));
    return *variables_.back();
}

Variable* Variables::Find(std::string_view name) const {
    for (const auto& v : variables_)
        if (v->name() == name) return v.get();
    return nullptr;
}

Variable* Variables::Find(std::string_view name, VariableKind kind) const {
    Variable* v = Find(name);
    // Names are unique, so a mismatch in kind settles it: no second variable of that name can
    // exist.
    return v && v->kind() == kind ? v : nullptr;
}

std::vector<Variable*> Variables::OfKind(VariableKind kind) const {
    std::vector<Variable*> out;
    for (const auto& v : variables_)
        if (v->kind() == kind) out.push_back(v.get());
    return out;
}

}  // namespace fsm
