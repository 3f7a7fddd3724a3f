#include "platform/core/TypeInfo.h"

#include "platform/core/Errors.h"

namespace engine {

const char* FieldType::KindName(Kind kind) noexcept {
    switch (kind) {
        case Kind::Bool: return "Bool";
        case Kind::Int: return "Int";
        case Kind::Long: return "Long";
        case Kind::Float: return "Float";
        case Kind::Double: return "Double";
        case Kind::String: return "String";
        case Kind::Enum: return "Enum";
        case Kind::Vector2: return "Vector2";
        case Kind::Vector3: return "Vector3";
        case Kind::Vector4: return "Vector4";
        case Kind::Quaternion: return "Quaternion";
        case Kind::Any: return "Any";
        case Kind::ArrayList: return "ArrayList";
        case Kind::HashTable: return "HashTable";
        case Kind::List: return "List";
        case Kind::Dictionary: return "Dictionary";
        case Kind::Struct: return "Struct";
        case Kind::Object: return "Object";
        case Kind::EngineObject: return "EngineObject";
    }
    return "?";
}

bool FieldType::IsScalar(Kind kind) noexcept {
    switch (kind) {
        case Kind::Bool:
        case Kind::Int:
        case Kind::Long:
        case Kind::Float:
        case Kind::Double:
        case Kind::String:
        case Kind::Enum: return true;
        default: return false;
    }
}

std::string FieldType::ToString() const {
    std::string text = KindName(kind);
    if (element) text += "<" + element->ToString() + ">";
    return text;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const auto& m : methods)
        if (m.name == name) return &m;
    return nullptr;
}

const InterfaceInfo* TypeInfo::FindInterface(std::type_index type) const {
    for (const auto& i : interfaces)
        if (i.type == type) return &i;
    return nullptr;
}

ObjectRef TypeInfo::CreateInstance() const {
    if (!factory) throw TypeMismatchError("type '" + fullName + "' cannot be created without arguments");
    ObjectRef ref = factory();
    ref.typeName = fullName;
    return ref;
}

ObjectRef TypeInfo::CreateInstance(const std::shared_ptr<Arena>& arena) const {
    if (!arenaFactory) return CreateInstance();
    ObjectRef ref = arenaFactory(arena);
    ref.typeName = fullName;
    return ref;
}

}  // namespace engine
