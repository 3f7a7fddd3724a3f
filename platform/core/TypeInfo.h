#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Value.h"

namespace engine {

class Arena;
class Component;

// What a serialized field holds, and so how its value looks as an engine::Value:
//   Bool, Int, Long, Float, Double, String: that scalar kind; Enum: Int;
//   Vector2/3/4, Quaternion: a list of 2, 3 or 4 floats (a quaternion as x, y, z, w);
//   Any: any value; ArrayList / HashTable: the shared list / table itself;
//   List: a new list of the element's values; Dictionary: a new table of them (string keys);
//   Struct: an object reference to a copy of the registered value type;
//   Object: an object reference sharing the registered object (absent when null);
//   EngineObject: an engine object reference (see ObjectToValue; absent when null).
struct FieldType {
    enum class Kind {
        Bool, Int, Long, Float, Double, String, Enum,
        Vector2, Vector3, Vector4, Quaternion,
        Any, ArrayList, HashTable, List, Dictionary,
        Struct, Object, EngineObject,
    };

    Kind kind = Kind::Any;
    // The C++ type of an Enum, Struct, Object or EngineObject field (void otherwise).
    std::type_index cppType = std::type_index(typeid(void));
    // The element type of a List or the value type of a Dictionary.
    std::shared_ptr<const FieldType> element;

    // Readable form for messages, such as "List<Float>".
    [[nodiscard]] std::string ToString() const;
    // Bool, Int, Long, Float, Double, String and Enum: fields whose values are plain scalars.
    [[nodiscard]] static bool IsScalar(Kind kind) noexcept;
    [[nodiscard]] static const char* KindName(Kind kind) noexcept;
};

enum class Visibility { Public, Protected, Private };

// Marks on a field, read by the object serializer.
struct FieldMarks {
    Visibility visibility = Visibility::Public;
    bool mustExport = false;
    bool dontExport = false;
    // Written only when the call's option tag equals this ("" when marked without a tag).
    std::optional<std::string> optionExport;
    // Member read instead when the object has no member of the field's own name.
    std::optional<std::string> deserializeAlias;
};

// One serialized field: read and written through engine::Value on an instance (`self` points
// at an object of the field's type, its most derived type for inherited fields).
struct FieldInfo {
    std::string name;
    FieldType type;
    FieldMarks marks;
    // Full name of the type that declares the field (a base type for inherited fields).
    std::string declaringType;
    std::function<Value(const void* self)> get;
    // Throws TypeMismatchError when the value does not fit the field (see FieldType).
    std::function<void(void* self, const Value& value)> set;
    // Set for a field that only ever reads its value: turns a template's decoded value into
    // the one value `set` is given for every instance of the template (they all share it, so
    // it must hold no state of its own). Throws TypeMismatchError as `set` does.
    std::function<Value(const Value& decoded)> share;
};

// A method callable by name; `self` is null for a static method.
struct MethodInfo {
    using Invoker = std::function<Value(void* self, std::span<const Value> args)>;
    std::string name;
    bool isStatic = false;
    Invoker invoke;
};

// An interface a registered type implements, with the cast from the type to it.
struct InterfaceInfo {
    std::type_index type = std::type_index(typeid(void));
    std::string name;
    std::function<void*(void* self)> cast;
};

// Everything the registry knows about one type.
struct TypeInfo {
    // "Project.BattleModule.BattleWorld"; nested types joined with "+".
    std::string fullName;
    // The name after the last "." or "+".
    std::string shortName;
    std::string baseName;
    std::type_index cppType = std::type_index(typeid(void));
    std::type_index baseCppType = std::type_index(typeid(void));
    // From a pointer to this type to its base type (null without a base).
    void* (*toBase)(void* self) = nullptr;
    bool isComponent = false;
    // Bits a family of types computes from the C++ type itself at registration
    // (T::TraitsOf<T>() where the family declares it); 0 otherwise.
    std::uint32_t traits = 0;
    // A new default-constructed instance (not for components); empty when not creatable.
    std::function<ObjectRef()> factory;
    // The same, placed in an arena (types that declare `static constexpr bool kInArena = true`).
    std::function<ObjectRef(const std::shared_ptr<Arena>& arena)> arenaFactory;
    // A new component, to be attached with GameObject::AttachComponent; empty otherwise.
    std::function<std::unique_ptr<Component>()> componentFactory;
    // Inherited fields first (the base's non-private ones), then the type's own, in
    // declaration order.
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<InterfaceInfo> interfaces;

    [[nodiscard]] const FieldInfo* FindField(std::string_view name) const;
    [[nodiscard]] const MethodInfo* FindMethod(std::string_view name) const;
    [[nodiscard]] const InterfaceInfo* FindInterface(std::type_index type) const;
    // The instance as interface I, or null when the type does not implement it.
    template <class I>
    [[nodiscard]] I* As(void* self) const {
        const InterfaceInfo* i = FindInterface(std::type_index(typeid(I)));
        return i && self ? static_cast<I*>(i->cast(self)) : nullptr;
    }
    // Creates an instance; throws TypeMismatchError when the type has no factory.
    [[nodiscard]] ObjectRef CreateInstance() const;
    // Creates an instance in `arena` (the arena then lives as long as the instance).
    [[nodiscard]] ObjectRef CreateInstance(const std::shared_ptr<Arena>& arena) const;
};

}  // namespace engine
