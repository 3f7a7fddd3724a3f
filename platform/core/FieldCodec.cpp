#include "platform/core/FieldCodec.h"

#include <cmath>

#include "platform/core/Errors.h"
#include "platform/core/TypeRegistry.h"

namespace engine::codec {

void Mismatch(const Value& v, const std::string& expected) {
    throw TypeMismatchError(std::string("a value of kind ") + Value::KindName(v.kind()) + " does not fit a field of type " +
                            expected);
}

bool ToBool(const Value& v) {
    if (!v.IsBool()) Mismatch(v, "Bool");
    return v.AsBool();
}

int32_t ToInt(const Value& v) {
    if (!v.IsInt()) Mismatch(v, "Int");
    return v.AsInt();
}

int64_t ToLong(const Value& v) {
    if (v.IsLong()) return v.AsLong();
    if (v.IsInt()) return v.AsInt();
    Mismatch(v, "Long");
}

float ToFloat(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Float: return v.AsFloat();
        case Value::Kind::Int: return static_cast<float>(v.AsInt());
        case Value::Kind::Long: return static_cast<float>(v.AsLong());
        case Value::Kind::Double: {
            const double d = v.AsDouble();
            const float f = static_cast<float>(d);
            if (static_cast<double>(f) == d || std::isnan(d)) return f;
            break;
        }
        default: break;
    }
    Mismatch(v, "Float");
}

double ToDouble(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Double: return v.AsDouble();
        case Value::Kind::Float: return v.AsFloat();
        case Value::Kind::Int: return v.AsInt();
        case Value::Kind::Long: return static_cast<double>(v.AsLong());
        default: Mismatch(v, "Double");
    }
}

std::string ToString(const Value& v) {
    if (!v.IsString()) Mismatch(v, "String");
    return v.AsString();
}

void ToFloats(const Value& v, float* out, int count) {
    const ValueList* list = v.TryList();
    if (!list || static_cast<int>(list->size()) != count) Mismatch(v, "a list of " + std::to_string(count) + " floats");
    for (int i = 0; i < count; ++i) out[i] = ToFloat((*list)[static_cast<std::size_t>(i)]);
}

Value FromFloats(const float* in, int count) {
    Value out = Value::NewList();
    for (int i = 0; i < count; ++i) out.AsList()->push_back(Value(in[i]));
    return out;
}

const ValueList& ToList(const Value& v, const char* what) {
    const ValueList* list = v.TryList();
    if (!list) Mismatch(v, what);
    return *list;
}

const ValueTable& ToTable(const Value& v, const char* what) {
    const ValueTable* table = v.TryTable();
    if (!table) Mismatch(v, what);
    return *table;
}

void* Upcast(void* object, std::type_index dynamicType, std::type_index to) {
    std::type_index current = dynamicType;
    while (object) {
        if (current == to) return object;
        const TypeInfo* info = TypeRegistry::FindAnywhere(current);
        if (!info || !info->toBase) return nullptr;
        object = info->toBase(object);
        current = info->baseCppType;
    }
    return nullptr;
}

FieldType Scalar(FieldType::Kind kind) {
    FieldType t;
    t.kind = kind;
    return t;
}

FieldType Of(FieldType::Kind kind, std::type_index cppType) {
    FieldType t;
    t.kind = kind;
    t.cppType = cppType;
    return t;
}

FieldType Container(FieldType::Kind kind, FieldType element) {
    FieldType t;
    t.kind = kind;
    t.element = std::make_shared<const FieldType>(std::move(element));
    return t;
}

}  // namespace engine::codec
