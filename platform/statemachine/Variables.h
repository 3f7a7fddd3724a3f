#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/statemachine/Variable.h"

namespace fsm {

// The named variables of one state machine, in the order they were declared. Names are
// unique across kinds.
class Variables {
public:
    // A new variable; throws std::invalid_argument when the name is empty or taken.
    Variable& Add(std::string name, VariableKind kind, std::string objectType = {},
                  VariableKind elementKind = VariableKind::Float);
    // The variable of that name; null when there is none.
    [[nodiscard]] Variable* Find(std::string_view name) const;
    // The variable of that name and kind; null when there is none of that kind.
    [[nodiscard]] Variable* Find(std::string_view name, VariableKind kind) const;
    // Every variable of a kind, in declaration order.
    [[nodiscard]] std::vector<Variable*> OfKind(VariableKind kind) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Variable>>& all() const noexcept { return variables_; }
    [[nodiscard]] std::size_t size() const noexcept { return variables_.size(); }
    void Clear() { variables_.clear(); }

private:
    std::vector<std::unique_ptr<Variable>> variables_;
};

}  // namespace fsm
