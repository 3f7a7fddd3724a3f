/*
 * Moves values between JSON text and engine values as directed by a field type, and objects member
 * by member through their type description. ReadMembers and WriteMembers hand each field to
 * ReadField or WriteField, which handle vectors, lists and dictionaries themselves and pass other
 * kinds to a formatter from the resolver. That formatter may be another RecordFormatter, so nested
 * records recurse along the same path. Reads share the parser's one lexer position, so each must
 * consume exactly one JSON value.
 */
#include "platform/sdk/json/RecordFormatter.h"

#include "platform/core/Errors.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/json/JsonFormatterResolver.h"

namespace typedjson {
namespace {

using Kind = engine::FieldType::Kind;

// The result is the key for the resolver lookup. Kinds without a case, such as Enum, use the C++
// type the field itself carries.
std::type_index ScalarType(const engine::FieldType& type) {
    switch (type.kind) {
        case Kind::Bool: return typeid(bool);
        case Kind::Int: return typeid(std::int32_t);
        case Kind::Long: return typeid(std::int64_t);
        case Kind::Float: return typeid(float);
        case Kind::Double: return typeid(double);
        case Kind::String: return typeid(std::string);
        case Kind::Any:
        case Kind::ArrayList:
        case Kind::HashTable: return typeid(engine::Value);
        default: return type.cppType;
    }
}

// An enum type without a formatter of its own goes through the one for std::int32_t. The returned
// reference relies on the resolver to keep the formatter alive once the local pointer is gone.
IJsonFormatter& FormatterFor(const JsonFormatterResolver& resolver, const engine::FieldType& type) {
    std::type_index cpp = ScalarType(type);
    auto formatter = resolver.Find(cpp);
    if (!formatter && type.kind == Kind::Enum) formatter = resolver.Find(typeid(std::int32_t));
    if (!formatter)
        throw JsonException("JSON: no formatter for a field of type " + type.ToString() + " (" + cpp.name() +
                            "): register the type with the type registry");
    return *formatter;
}

// Meant for the vector kinds alone: whatever is neither Vector2 nor Vector3 counts as 4, which
// covers Vector4 and Quaternion.
int VectorSize(Kind kind) { return kind == Kind::Vector2 ? 2 : kind == Kind::Vector3 ? 3 : 4; }

bool ConsumeNull(JsonLexer& lexer) {
    if (lexer.PeekToken() != JsonToken::Null) return false;
    lexer.ReadToken(JsonToken::Null);
    return true;
}

}  // namespace

engine::Value ReadField(JsonParser& parser, const engine::FieldType& type) {
    auto& lexer = parser.lexer();
    // Null is taken before the kind is looked at, so it is accepted for every kind, even a scene
    // object reference, and as an element of a list or dictionary.
    if (ConsumeNull(lexer)) return {};
    switch (type.kind) {
        case Kind::Vector2:
        case Kind::Vector3:
        case Kind::Vector4:
        case Kind::Quaternion: {
            engine::Value list = engine::Value::NewList();
            parser.ReadContainer(false, [&](std::string) { list.AsList()->push_back(parser.Read<float>()); });
            // The array is read to its end before the count is checked: [1, 2] for a Vector3 gives
            // 2 against 3 and throws.
            if (static_cast<int>(list.AsList()->size()) != VectorSize(type.kind))
                throw JsonException("JSON: expected " + std::to_string(VectorSize(type.kind)) + " numbers for a " + type.ToString());
            return list;
        }
        case Kind::List: {
            engine::Value list = engine::Value::NewList();
            parser.ReadContainer(false, [&](std::string) { list.AsList()->push_back(ReadField(parser, *type.element)); });
            return list;
        }
        case Kind::Dictionary: {
            engine::Value table = engine::Value::NewTable();
            parser.ReadContainer(true, [&](std::string name) { table.AsTable()->set(std::move(name), ReadField(parser, *type.element)); });
            return table;
        }
        case Kind::EngineObject: throw JsonException("JSON: scene object references cannot be read from JSON");
        default: break;
    }
    return FormatterFor(parser.resolver(), type).ParseBoxed(parser);
}

void WriteField(JsonWriter& writer, const engine::Value& value, const engine::FieldType& type, const JsonFormatterResolver& resolver) {
    if (value.IsAbsent()) {
        writer.WriteNull();
        return;
    }
    switch (type.kind) {
        case Kind::Vector2:
        case Kind::Vector3:
        case Kind::Vector4:
        case Kind::Quaternion:
        case Kind::List: {
            // Only a List has its element type read from the field type; the vector kinds are
            // written as lists of Float, the form ReadField takes them in.
            const engine::FieldType element = type.kind == Kind::List ? *type.element : engine::codec::Scalar(Kind::Float);
            writer.WriteBeginArray();
            bool first = true;
            for (const auto& item : engine::codec::ToList(value, "List")) {
                if (!first) writer.WriteValueSeparator();
                first = false;
                WriteField(writer, item, element, resolver);
            }
            writer.WriteEndArray();
            return;
        }
        case Kind::Dictionary: {
            writer.WriteBeginObject();
            bool first = true;
            for (const auto& [name, item] : engine::codec::ToTable(value, "Dictionary")) {
                if (!first) writer.WriteValueSeparator();
                first = false;
                writer.WritePropertyName(name);
                WriteField(writer, item, *type.element, resolver);
            }
            writer.WriteEndObject();
            return;
        }
        case Kind::EngineObject: throw JsonException("JSON: scene object references cannot be written as JSON");
        default: break;
    }
    // This lookup throws first, so the declared type needs a formatter even where the one of the
    // dynamic type ends up being used.
    IJsonFormatter* formatter = &FormatterFor(resolver, type);
    if (value.IsObject()) {
        // The dynamic type's own formatter: a derived record writes its own fields.
        if (const auto own = resolver.Find(value.AsObject().type)) formatter = own.get();
    }
    formatter->WriteBoxed(writer, value, resolver);
}

// Members are applied in text order as they are read, so a repeated name sets its field again, and
// an exception midway leaves `self` partly filled.
void RecordFormatter::ReadMembers(JsonParser& parser, const engine::TypeInfo& info, void* self) {
    parser.ReadContainer(true, [&](std::string name) {
        const engine::FieldInfo* field = info.FindField(name);
        if (!field) {
            // The value has to be consumed even though it is dropped, because ReadContainer
            // expects a comma or the closing brace next.
            parser.SkipValue();
            return;
        }
        const engine::Value value = ReadField(parser, field->type);
        // Only the setter is inside the try, so a mismatch raised while the value is being read is
        // not reported under this member's name.
        try {
            field->set(self, value);
        } catch (const engine::TypeMismatchError& e) {
            if (value.IsAbsent()) return;  // null leaves a field that cannot be unset at its default
            throw JsonException("JSON: member '" + name + "' of " + info.fullName + ": " + e.what());
        }
    });
}

void RecordFormatter::WriteMembers(JsonWriter& writer, const engine::TypeInfo& info, const void* self, const JsonFormatterResolver& resolver) {
    writer.WriteBeginObject();
    bool first = true;
    for (const auto& field : info.fields) {
        // The mark is looked at only when writing; ReadMembers does not test it.
        if (field.marks.dontExport) continue;
        const engine::Value value = field.get(self);
        if (value.IsAbsent()) continue;
        // The separator waits until both skips above are passed, so a left-out field leaves no
        // stray comma: with a absent and b = 1 the text is {"b":1}.
        if (!first) writer.WriteValueSeparator();
        first = false;
        writer.WritePropertyName(field.name);
        WriteField(writer, value, field.type, resolver);
    }
    writer.WriteEndObject();
}

engine::Value RecordFormatter::ParseBoxed(JsonParser& parser) {
    if (ConsumeNull(parser.lexer())) return {};
    engine::ObjectRef object = info_.CreateInstance();
    ReadMembers(parser, info_, object.ptr.get());
    // An instance that comes without a type name gets the registered one before it is boxed.
    if (object.typeName.empty()) object.typeName = info_.fullName;
    return engine::Value(std::move(object));
}

void RecordFormatter::WriteBoxed(JsonWriter& writer, const engine::Value& value, const JsonFormatterResolver& resolver) {
    if (value.IsAbsent()) {
        writer.WriteNull();
        return;
    }
    if (!value.IsObject()) throw JsonException("JSON: expected an object of type " + info_.fullName);
    const engine::ObjectRef& object = value.AsObject();
    // The fields come from the object's own type, which must be registered even when info_
    // describes a base of it; info_ serves only the message above.
    const engine::TypeInfo* own = engine::TypeRegistry::FindAnywhere(object.type);
    if (!own) throw JsonException("JSON: objects of this type are not registered: " + std::string(object.type.name()));
    WriteMembers(writer, *own, object.ptr.get(), resolver);
}

}  // namespace typedjson
