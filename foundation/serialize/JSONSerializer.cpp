#include "foundation/serialize/JSONSerializer.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "foundation/serialize/JSON.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"

namespace Morvant::Utility {
namespace {

using engine::FieldInfo;
using engine::FieldMarks;
using engine::FieldType;
using engine::ObjectRef;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::Value;
using engine::ValueList;
using engine::ValueTable;

// Objects, lists and tables nested deeper than this end the call (a reference cycle when
// writing, a hand-built tree when reading); decoded text never gets this deep.
constexpr int kMaxDepth = 512;

struct ModuleList {
    std::shared_mutex mutex;
    std::vector<const TypeRegistry*> registries;
};

ModuleList& Modules() {
    static ModuleList list;
    return list;
}

// The registries one call searches: the built-in one, then the modules in the order added.
class TypeLookup {
public:
    TypeLookup() {
        registries_.push_back(&TypeRegistry::BuiltIn());
        auto& modules = Modules();
        std::shared_lock lock(modules.mutex);
        registries_.insert(registries_.end(), modules.registries.begin(), modules.registries.end());
    }

    // A "class" tag: the first registry that knows the full name.
    [[nodiscard]] const TypeInfo* ByName(std::string_view fullName) const {
        for (const TypeRegistry* r : registries_)
            if (const TypeInfo* info = r->Find(fullName)) return info;
        return nullptr;
    }

    // An "assembly" tag: "Full.Name, ModuleName[, ...]" names the type in the registry of that
    // module; a name without a module is a built-in type. Nothing is ever loaded.
    [[nodiscard]] const TypeInfo* ByQualifiedName(std::string_view text) const {
        const auto comma = text.find(',');
        const std::string_view fullName = engine::TrimSpacesAndTabs(text.substr(0, comma));
        if (comma == std::string_view::npos) return TypeRegistry::BuiltIn().Find(fullName);
        std::string_view module = text.substr(comma + 1);
        module = engine::TrimSpacesAndTabs(module.substr(0, module.find(',')));
        for (const TypeRegistry* r : registries_)
            if (r->name() == module) return r->Find(fullName);
        return nullptr;
    }

    // A type the program names itself (a field's or the caller's type).
    [[nodiscard]] const TypeInfo* ByCppType(std::type_index cppType) const {
        for (const TypeRegistry* r : registries_)
            if (const TypeInfo* info = r->Find(cppType)) return info;
        return TypeRegistry::FindAnywhere(cppType);
    }

private:
    std::vector<const TypeRegistry*> registries_;
};

void CheckDepth(int depth) {
    if (depth > kMaxDepth)
        throw SerializeError("values nested deeper than " + std::to_string(kMaxDepth) + " levels (a reference cycle?)");
}

bool IsWritten(const FieldMarks& marks, const std::string& optionExportTag) {
    if (marks.visibility != engine::Visibility::Public && !marks.mustExport) return false;
    if (marks.dontExport) return false;
    if (marks.optionExport && *marks.optionExport != optionExportTag) return false;
    return true;
}

class Writer {
public:
    Writer(const TypeLookup& lookup, const std::string& optionExportTag) : lookup_(lookup), tag_(optionExportTag) {}

    Value Write(const Value& value, int depth) const {
        switch (value.kind()) {
            case Value::Kind::List: {
                CheckDepth(depth);
                Value out = Value::NewList();
                for (const Value& e : *value.AsList()) out.AsList()->push_back(Write(e, depth + 1));
                return out;
            }
            case Value::Kind::Table: {
                CheckDepth(depth);
                Value out = Value::NewTable();
                for (const auto& [key, e] : *value.AsTable()) out.AsTable()->set(key, Write(e, depth + 1));
                return out;
            }
            case Value::Kind::Object: return WriteObject(value.AsObject(), depth);
            default: return value;
        }
    }

private:
    Value WriteObject(const ObjectRef& ref, int depth) const {
        // Engine objects are scene references, not data.
        if (!ref.ptr || ref.type == std::type_index(typeid(engine::ObjectLife))) return {};
        CheckDepth(depth);
        const TypeInfo* info = lookup_.ByCppType(ref.type);
        if (!info)
            throw SerializeError("cannot write an object of the unregistered type '" +
                                 (ref.typeName.empty() ? std::string(ref.type.name()) : ref.typeName) + "'");
        auto table = std::make_shared<ValueTable>();
        table->set(JSONSerializer::CLASS, info->fullName);
        if (auto* custom = info->As<JSONSerializer::ICustomSerializer>(ref.ptr.get())) {
            custom->Serialize(table);
            return Value(table);
        }
        for (const FieldInfo& field : info->fields) {
            if (!IsWritten(field.marks, tag_)) continue;
            const Value fieldValue = field.get(ref.ptr.get());
            if (fieldValue.IsAbsent()) continue;
            if (table->contains(field.name))
                throw SerializeError("type '" + info->fullName + "' writes the member '" + field.name + "' twice");
            table->set(field.name, Write(fieldValue, depth + 1));
        }
        return Value(table);
    }

    const TypeLookup& lookup_;
    const std::string& tag_;
};

const FieldType& AnyType() {
    static const FieldType any = engine::codec::Scalar(FieldType::Kind::Any);
    return any;
}

// A member that is missing or holds null.
const Value* Member(const ValueTable& table, const std::string& name) {
    const Value* member = table.get(name);
    return member && !member->IsAbsent() ? member : nullptr;
}

class Reader {
public:
    explicit Reader(const TypeLookup& lookup) : lookup_(lookup) {}

    // `fieldType` and `objectType` are the type the caller expects (either may be null).
    Value Read(const Value& value, const FieldType* fieldType, const TypeInfo* objectType, int depth) const {
        if (value.IsAbsent()) return {};
        CheckDepth(depth);
        if (const ValueTable* table = value.TryTable()) {
            bool tagged = false;
            const TypeInfo* tagType = TagType(*table, tagged);
            if (tagged) return tagType ? ReadObject(value, *tagType, depth) : Value();
        }
        if (objectType) return ReadObject(value, *objectType, depth);
        if (!fieldType) return {};
        switch (fieldType->kind) {
            case FieldType::Kind::Any: return ReadAny(value, depth);
            case FieldType::Kind::List: {
                if (!value.IsList()) return value;  // the field reports the mismatch
                Value out = Value::NewList();
                for (const Value& e : *value.AsList()) out.AsList()->push_back(Read(e, fieldType->element.get(), nullptr, depth + 1));
                return out;
            }
            case FieldType::Kind::Dictionary: {
                if (!value.IsTable()) return value;
                Value out = Value::NewTable();
                for (const auto& [key, e] : *value.AsTable())
                    out.AsTable()->set(key, Read(e, fieldType->element.get(), nullptr, depth + 1));
                return out;
            }
            case FieldType::Kind::Struct:
            case FieldType::Kind::Object: {
                const TypeInfo* info = lookup_.ByCppType(fieldType->cppType);
                if (info) return ReadObject(value, *info, depth);
                return value.IsTable() ? Value() : value;  // an unknown (interface) type
            }
            default:
                // Scalars, enums, vectors and the array list and hash table themselves: the value
                // as it came; the field takes it only as itself or by a widening conversion.
                return value;
        }
    }

private:
    // The type named by the tags of `table`; `tagged` tells whether it has a tag at all.
    const TypeInfo* TagType(const ValueTable& table, bool& tagged) const {
        if (const Value* assembly = table.get(JSONSerializer::ASSEMBLY)) {
            tagged = true;
            if (!assembly->IsString()) throw SerializeError("the \"assembly\" tag is not a string");
            return lookup_.ByQualifiedName(assembly->AsString());
        }
        if (const Value* cls = table.get(JSONSerializer::CLASS)) {
            tagged = true;
            if (!cls->IsString()) throw SerializeError("the \"class\" tag is not a string");
            return lookup_.ByName(cls->AsString());
        }
        return nullptr;
    }

    // A value of a field that holds anything: lists and tables element by element.
    Value ReadAny(const Value& value, int depth) const {
        if (value.IsList()) return Read(value, &AnyList(), nullptr, depth);
        if (value.IsTable()) return Read(value, &AnyTable(), nullptr, depth);
        return value;
    }
    static const FieldType& AnyList() {
        static const FieldType t = engine::codec::Container(FieldType::Kind::List, AnyType());
        return t;
    }
    static const FieldType& AnyTable() {
        static const FieldType t = engine::codec::Container(FieldType::Kind::Dictionary, AnyType());
        return t;
    }

    Value ReadObject(const Value& value, const TypeInfo& info, int depth) const {
        if (value.IsString()) return value;  // the field reports the mismatch
        if (!info.factory) throw SerializeError("type '" + info.fullName + "' cannot be created without arguments");
        ObjectRef ref = info.CreateInstance();
        void* self = ref.ptr.get();
        const std::shared_ptr<ValueTable>& table = value.IsTable() ? value.AsTable() : kNoTable;
        if (auto* custom = info.As<JSONSerializer::ICustomSerializer>(self)) {
            custom->Deserialize(table);
            return Value(std::move(ref));
        }
        if (!table)  // reported with the enclosing field's name
            throw engine::TypeMismatchError(std::string("a value of kind ") + Value::KindName(value.kind()) +
                                            " cannot be read as '" + info.fullName + "'");
        for (const FieldInfo& field : info.fields) {
            const Value* member = Member(*table, field.name);
            if (!member && field.marks.deserializeAlias) member = Member(*table, *field.marks.deserializeAlias);
            if (!member) continue;
            Value fieldValue;
            try {
                fieldValue = Read(*member, &field.type, nullptr, depth + 1);
                field.set(self, fieldValue);
            } catch (const engine::TypeMismatchError& e) {
                std::string message = "field '" + field.name + "' of '" + info.fullName + "': " + e.what();
                if (fieldValue.IsObject()) message += " (the value is a '" + fieldValue.AsObject().typeName + "')";
                throw SerializeError(message);
            }
        }
        if (auto* callback = info.As<JSONSerializer::ICallbackOnDeserialize>(self)) callback->OnDeserialize();
        return Value(std::move(ref));
    }

    static inline const std::shared_ptr<ValueTable> kNoTable;
    const TypeLookup& lookup_;
};

Value ReadTree(const Value& tree, const TypeInfo* objectType) {
    const TypeLookup lookup;
    try {
        return Reader(lookup).Read(tree, nullptr, objectType, 0);
    } catch (const engine::TypeMismatchError& e) {
        throw SerializeError(e.what());
    }
}

}  // namespace

Value JSONSerializer::ToHashtable(const Value& obj, const std::string& optionExportTag) {
    const TypeLookup lookup;
    Value out = Writer(lookup, optionExportTag).Write(obj, 0);
    return out.IsTable() ? out : Value();
}

std::optional<std::string> JSONSerializer::ToJson(const Value& obj, bool prettyPrint, int indent,
                                                  const std::string& optionExportTag) {
    return JSON::JsonEncode(ToHashtable(obj, optionExportTag), prettyPrint, indent);
}

Value JSONSerializer::FromJson(std::string_view json) { return FromJson(nullptr, json); }

Value JSONSerializer::FromJson(const TypeInfo* objectType, std::string_view json) {
    const Value decoded = JSON::JsonDecode(json);
    return decoded.IsTable() ? ReadTree(decoded, objectType) : Value();
}

Value JSONSerializer::FromHashtable(const Value& jsonTable) { return ReadTree(jsonTable, nullptr); }

void JSONSerializer::AddModuleRegistry(const TypeRegistry& registry) {
    auto& modules = Modules();
    std::unique_lock lock(modules.mutex);
    if (std::find(modules.registries.begin(), modules.registries.end(), &registry) == modules.registries.end())
        modules.registries.push_back(&registry);
}

void JSONSerializer::RemoveModuleRegistry(const TypeRegistry& registry) {
    auto& modules = Modules();
    std::unique_lock lock(modules.mutex);
    std::erase(modules.registries, &registry);
}

const TypeInfo* JSONSerializer::RequireType(std::type_index cppType) {
    const TypeInfo* info = TypeLookup().ByCppType(cppType);
    if (!info) throw SerializeError(std::string("the type '") + cppType.name() + "' is not registered");
    return info;
}

void JSONSerializer::AsResult(const Value& result, const std::function<void()>& store) {
    try {
        store();
    } catch (const engine::TypeMismatchError& e) {
        const std::string name = result.IsObject() ? result.AsObject().typeName : Value::KindName(result.kind());
        throw SerializeError("the text holds '" + name + "', not the type asked for: " + e.what());
    }
}

}  // namespace Morvant::Utility
