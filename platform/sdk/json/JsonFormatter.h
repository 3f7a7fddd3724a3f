#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/core/FieldCodec.h"
#include "platform/core/Value.h"
#include "platform/sdk/json/Decimal.h"
#include "platform/sdk/json/JsonException.h"
#include "platform/sdk/json/JsonLexer.h"
#include "platform/sdk/json/JsonParser.h"
#include "platform/sdk/json/JsonWriter.h"

namespace typedjson {

// A value of type T as an engine value, and back: the form record fields are read and written
// in. Scalars are the matching value kinds; other types are object references to a copy.
template <class T>
struct Boxing {
    static engine::Value Box(const T& value) {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                      std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                      std::is_same_v<T, engine::Value>) {
            return engine::Value(value);
        } else if constexpr (std::is_integral_v<T> && sizeof(T) < 4) {
            return engine::Value(static_cast<std::int32_t>(value));
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
            return engine::Value(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            return value <= static_cast<std::uint64_t>(INT64_MAX) ? engine::Value(static_cast<std::int64_t>(value))
                                                                 : engine::Value(static_cast<double>(value));
        } else if constexpr (std::is_enum_v<T>) {
            return engine::FieldCodec<T>::Get(value);
        } else {
            return engine::Value(engine::ObjectRef::Make(std::make_shared<T>(value)));
        }
    }
    static T Unbox(const engine::Value& value) {
        if constexpr (std::is_same_v<T, engine::Value>) {
            return value;
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                             std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                             std::is_enum_v<T>) {
            T out{};
            engine::FieldCodec<T>::Set(out, value);
            return out;
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(value.IsDouble() ? static_cast<std::uint64_t>(value.AsDouble())
                                                   : static_cast<std::uint64_t>(engine::codec::ToLong(value)));
        } else {
            const auto object = value.IsObject() ? value.AsObject().As<T>() : nullptr;
            if (!object) throw JsonException(std::string("Expected a value of type ") + typeid(T).name());
            return *object;
        }
    }
};

// The formatter of one type, untyped: what the resolver hands out for fields and generic values.
class IJsonFormatter {
public:
    virtual ~IJsonFormatter() = default;
    [[nodiscard]] virtual std::type_index type() const = 0;
    virtual engine::Value ParseBoxed(JsonParser& parser) = 0;
    virtual void WriteBoxed(JsonWriter& writer, const engine::Value& value, const JsonFormatterResolver& resolver) = 0;
};

// Reads and writes values of type T.
template <class T>
class JsonFormatter : public IJsonFormatter {
public:
    [[nodiscard]] std::type_index type() const final { return std::type_index(typeid(T)); }
    // `type` is the type asked for, `realType` the concrete type to make (the same but for
    // polymorphic reads).
    virtual T ParseJson(JsonParser& parser, std::type_index type, std::type_index realType) = 0;
    virtual void WriteJson(JsonWriter& writer, const T& value, const JsonFormatterResolver& resolver) = 0;

    engine::Value ParseBoxed(JsonParser& parser) final { return Boxing<T>::Box(ParseJson(parser, typeid(T), typeid(T))); }
    void WriteBoxed(JsonWriter& writer, const engine::Value& value, const JsonFormatterResolver& resolver) final {
        WriteJson(writer, Boxing<T>::Unbox(value), resolver);
    }
};

}  // namespace typedjson
