#pragma once

#include <memory>
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/Value.h"

namespace playfab {

// The SDK's JSON object: a JSON object kept as its text. The stock formatter writes it as the
// object itself and reads an object back into its text; a replacement formatter may write it
// as a quoted string instead.
struct JsonObject {
    std::string json = "{}";

    [[nodiscard]] const std::string& ToString() const noexcept { return json; }
    // The object as a table; throws typedjson::JsonException when the text is not one.
    [[nodiscard]] engine::Value Parse() const;
    bool operator==(const JsonObject&) const = default;
};

}  // namespace playfab

// A JSON object as a record field: a reference to a copy, read and written by the formatter
// the JSON package holds for it.
template <>
struct engine::FieldCodec<playfab::JsonObject> {
    static FieldType TypeOf() { return codec::Of(FieldType::Kind::Struct, typeid(playfab::JsonObject)); }
    static Value Get(const playfab::JsonObject& m) { return Value(ObjectRef::Make(std::make_shared<playfab::JsonObject>(m), "PlayFab.Json.JsonObject")); }
    static void Set(playfab::JsonObject& m, const Value& v) {
        const auto p = v.IsObject() ? v.AsObject().As<playfab::JsonObject>() : nullptr;
        if (!p) codec::Mismatch(v, "PlayFab.Json.JsonObject");
        m = *p;
    }
};
