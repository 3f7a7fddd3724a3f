#pragma once

#include <typeindex>

#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"
#include "platform/sdk/json/JsonFormatter.h"

namespace typedjson {

// A value of a field's type, read from the next JSON value: scalars through the formatters
// of their C++ types, lists and dictionaries element by element, registered types through
// their formatters. JSON null gives an absent value without asking a formatter.
[[nodiscard]] engine::Value ReadField(JsonParser& parser, const engine::FieldType& type);
// Writes a value in a field's type; an absent value is written as null.
void WriteField(JsonWriter& writer, const engine::Value& value, const engine::FieldType& type, const JsonFormatterResolver& resolver);

// Objects of a type the type registry describes, mapped member by member onto its serialized
// fields: a JSON member sets the field of the same name (case-sensitive), unknown members are
// skipped, fields without a member keep their defaults, a null member unsets an optional
// field and leaves any other at its default. Nested record types must be registered. Writing puts
// every field with a value in field order and leaves absent ones out. The object's dynamic
// type decides which fields are written.
class RecordFormatter : public IJsonFormatter {
public:
    explicit RecordFormatter(const engine::TypeInfo& info) : info_(info) {}
    [[nodiscard]] std::type_index type() const override { return info_.cppType; }
    engine::Value ParseBoxed(JsonParser& parser) override;
    void WriteBoxed(JsonWriter& writer, const engine::Value& value, const JsonFormatterResolver& resolver) override;

    // The members of the next JSON object into the fields of `self` (an object of `info`'s type).
    static void ReadMembers(JsonParser& parser, const engine::TypeInfo& info, void* self);
    static void WriteMembers(JsonWriter& writer, const engine::TypeInfo& info, const void* self, const JsonFormatterResolver& resolver);

private:
    const engine::TypeInfo& info_;
};

// Any type with a field codec (records, lists, string-keyed maps, optionals) read and written
// in the form of its field type.
template <class T>
class FieldTypeFormatter : public JsonFormatter<T> {
public:
    T ParseJson(JsonParser& parser, std::type_index, std::type_index) override {
        T out{};
        const engine::Value value = ReadField(parser, engine::FieldCodec<T>::TypeOf());
        if (!value.IsAbsent()) engine::FieldCodec<T>::Set(out, value);
        return out;
    }
    void WriteJson(JsonWriter& writer, const T& value, const JsonFormatterResolver& resolver) override {
        WriteField(writer, engine::FieldCodec<T>::Get(value), engine::FieldCodec<T>::TypeOf(), resolver);
    }
};

}  // namespace typedjson
