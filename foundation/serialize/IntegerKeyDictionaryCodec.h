#pragma once

#include <concepts>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/OrderedMap.h"

namespace engine {

// A dictionary with integer keys as a serialized field. It is written as a table whose
// member names are the keys' decimal texts; it cannot be filled from a table, since JSON
// member names are strings (an empty table gives an empty dictionary).
template <class K, class E>
    requires std::integral<K> && (!std::same_as<K, bool>)
struct FieldCodec<OrderedMap<K, E>> {
    static FieldType TypeOf() { return codec::Container(FieldType::Kind::Dictionary, FieldCodec<E>::TypeOf()); }
    static Value Get(const OrderedMap<K, E>& m) {
        Value out = Value::NewTable();
        for (const auto& [k, e] : m) out.AsTable()->set(std::to_string(k), FieldCodec<E>::Get(e));
        return out;
    }
    static void Set(OrderedMap<K, E>& m, const Value& v) {
        if (!v.IsAbsent() && !codec::ToTable(v, "Dictionary").empty())
            throw TypeMismatchError("a dictionary whose key type is not string cannot be filled from member names");
        m.clear();
    }
};

}  // namespace engine
