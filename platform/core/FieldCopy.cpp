#include "platform/core/FieldCopy.h"

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace engine {
namespace {

using Kind = FieldType::Kind;

bool IsEngineObject(const Value& v) { return v.IsObject() && v.AsObject().type == std::type_index(typeid(ObjectLife)); }

Value RemapAny(const Value& v, const ObjectRemap& remap);

// A value as a field of `type` holds it, with its engine-object references remapped. Struct
// values are fresh copies made by the field's getter, so they are remapped in place.
Value RemapField(const Value& v, const FieldType& type, const ObjectRemap& remap) {
    switch (type.kind) {
        case Kind::EngineObject: return RemapAny(v, remap);
        case Kind::Any:
        case Kind::ArrayList:
        case Kind::HashTable: return RemapAny(v, remap);
        case Kind::List: {
            const ValueList* list = v.TryList();
            if (!list) return v;
            Value out = Value::NewList();
            for (const Value& item : *list) out.AsList()->push_back(RemapField(item, *type.element, remap));
            return out;
        }
        case Kind::Dictionary: {
            const ValueTable* table = v.TryTable();
            if (!table) return v;
            Value out = Value::NewTable();
            for (const auto& [key, item] : *table) out.AsTable()->set(key, RemapField(item, *type.element, remap));
            return out;
        }
        case Kind::Struct: {
            if (!v.IsObject()) return v;
            const ObjectRef& ref = v.AsObject();
            if (const TypeInfo* info = TypeRegistry::FindAnywhere(ref.type)) {
                for (const FieldInfo& field : info->fields) {
                    Value inner = field.get(ref.ptr.get());
                    Value mapped = RemapField(inner, field.type, remap);
                    if (!(mapped == inner)) field.set(ref.ptr.get(), mapped);
                }
            }
            return v;
        }
        default: return v;
    }
}

// Engine-object references anywhere in a loosely typed value; containers are rebuilt only
// when something inside them changes, so shared lists and tables stay shared otherwise.
Value RemapAny(const Value& v, const ObjectRemap& remap) {
    if (IsEngineObject(v)) {
        Object* original = ObjectFromValue(v);
        Object* mapped = original ? remap(original) : nullptr;
        return mapped ? ObjectToValue(mapped) : v;
    }
    if (const ValueList* list = v.TryList()) {
        Value out = Value::NewList();
        bool changed = false;
        for (const Value& item : *list) {
            Value mapped = RemapAny(item, remap);
            changed = changed || !(mapped == item);
            out.AsList()->push_back(std::move(mapped));
        }
        return changed ? out : v;
    }
    if (const ValueTable* table = v.TryTable()) {
        Value out = Value::NewTable();
        bool changed = false;
        for (const auto& [key, item] : *table) {
            Value mapped = RemapAny(item, remap);
            changed = changed || !(mapped == item);
            out.AsTable()->set(key, std::move(mapped));
        }
        return changed ? out : v;
    }
    return v;
}

}  // namespace

void CopySerializedFields(const TypeInfo& info, const void* source, void* target, const ObjectRemap& remap) {
    for (const FieldInfo& field : info.fields) {
        Value v = field.get(source);
        if (remap) v = RemapField(v, field.type, remap);
        field.set(target, v);
    }
}

ObjectRef CopyRegisteredObject(const ObjectRef& original) {
    const TypeInfo* info = original.ptr ? TypeRegistry::FindAnywhere(original.type) : nullptr;
    if (!info) throw TypeMismatchError(std::string("cannot copy an object of unregistered type ") + original.type.name());
    if (!info->factory) throw TypeMismatchError("cannot copy an object of type '" + info->fullName + "': it has no factory");
    ObjectRef copy = info->CreateInstance();
    CopySerializedFields(*info, original.ptr.get(), copy.ptr.get());
    return copy;
}

}  // namespace engine
