#pragma once

#include <cmath>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeBuilder.h"

namespace fx::detail {

// A numeric field whose values must pass `valid`; a template value that does not is refused
// with "<name> must be <rule>", so a bad asset fails its load naming the field.
template <class Record, class Number>
void CheckedField(engine::TypeBuilder<Record>& b, const char* name, Number Record::*member, bool (*valid)(Number),
                  const char* rule) {
    b.Property(name, engine::FieldCodec<Number>::TypeOf(),
               [member](const Record& r) { return engine::FieldCodec<Number>::Get(r.*member); },
               [member, valid, rule, name](Record& r, const engine::Value& v) {
                   Number n{};
                   engine::FieldCodec<Number>::Set(n, v);
                   if (!valid(n)) throw engine::TypeMismatchError(std::string(name) + " must be " + rule);
                   r.*member = n;
               });
}

template <class Number>
bool Positive(Number v) {
    return v > Number(0) && std::isfinite(static_cast<double>(v));
}
template <class Number>
bool NotNegative(Number v) {
    return v >= Number(0) && std::isfinite(static_cast<double>(v));
}

}  // namespace fx::detail
