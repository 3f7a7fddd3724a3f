#pragma once

#include <optional>

#include "platform/core/FieldCodec.h"

namespace engine {

// An optional member as a serialized field: absent while empty, else the value's own form.
template <class E>
struct FieldCodec<std::optional<E>> {
    static FieldType TypeOf() { return FieldCodec<E>::TypeOf(); }
    static Value Get(const std::optional<E>& m) { return m ? FieldCodec<E>::Get(*m) : Value(); }
    static void Set(std::optional<E>& m, const Value& v) {
        if (v.IsAbsent()) {
            m.reset();
            return;
        }
        E value{};
        FieldCodec<E>::Set(value, v);
        m = std::move(value);
    }
};

}  // namespace engine
