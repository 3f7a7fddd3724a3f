#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "foundation/serialize/SerializeError.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Value.h"

namespace Morvant::Utility {

// Turns objects of registered types into the JSON coder's value tree and back, field by
// field. Every object is written as a table naming its full type name under "class".
//
// A type takes part through its registry entry (T::Reflect): its fields are the ones it
// declares with TypeBuilder::Field / Property, inherited non-private ones first. The field
// marks are the FieldBuilder calls MustExport(), DontExport(), OptionExport(tag) and
// DeserializeAlias(alias); Private() / Protected() make a field non-public. A type that
// implements ICustomSerializer or ICallbackOnDeserialize declares it with
// TypeBuilder::Interface<I>(I::FullName).
//
// Types named by "class" are looked up in the built-in registry, then in the module
// registries in the order they were added; nothing else can be created from a text, and an
// "assembly" tag never loads anything.
class JSONSerializer {
public:
    static constexpr const char* CLASS = "class";
    static constexpr const char* ASSEMBLY = "assembly";

    // The class writes its own members into the object table and reads them back; its
    // fields are not walked.
    class ICustomSerializer {
    public:
        static constexpr const char* FullName = "Morvant.Utility.JSONSerializer+ICustomSerializer";
        virtual ~ICustomSerializer() = default;
        // `table` already holds "class".
        virtual void Serialize(const std::shared_ptr<engine::ValueTable>& table) = 0;
        // `table` is null when the value read was not a table.
        virtual void Deserialize(const std::shared_ptr<engine::ValueTable>& table) = 0;
    };

    // Told once all fields of a newly read object are set.
    class ICallbackOnDeserialize {
    public:
        static constexpr const char* FullName = "Morvant.Utility.JSONSerializer+ICallbackOnDeserialize";
        virtual ~ICallbackOnDeserialize() = default;
        virtual void OnDeserialize() = 0;
    };

    // The value tree of `obj` when that tree is a table (an object or a dictionary), else absent.
    static engine::Value ToHashtable(const engine::Value& obj, const std::string& optionExportTag = {});
    // JSON::JsonEncode of ToHashtable; "null" when the tree is no table; nothing when
    // the tree cannot be written as text (a non-finite number).
    static std::optional<std::string> ToJson(const engine::Value& obj, bool prettyPrint = true, int indent = 2,
                                             const std::string& optionExportTag = {});

    // The object read from `json`, its type taken from its tags; absent when the text does
    // not decode to a JSON object or names no known type.
    static engine::Value FromJson(std::string_view json);
    // The same, with `objectType` standing for an object that carries no tag.
    static engine::Value FromJson(const engine::TypeInfo* objectType, std::string_view json);
    // The object read from a decoded tree, its type from its tags.
    static engine::Value FromHashtable(const engine::Value& jsonTable);

    // Typed forms over the registered type T.
    template <class T>
        requires(!std::is_same_v<T, engine::ValueList> && !std::is_same_v<T, engine::ValueTable>)
    static engine::Value ToHashtable(const std::shared_ptr<T>& obj, const std::string& optionExportTag = {}) {
        return ToHashtable(engine::FieldCodec<std::shared_ptr<T>>::Get(obj), optionExportTag);
    }
    template <class T>
        requires(!std::is_same_v<T, engine::ValueList> && !std::is_same_v<T, engine::ValueTable>)
    static std::optional<std::string> ToJson(const std::shared_ptr<T>& obj, bool prettyPrint = true, int indent = 2,
                                             const std::string& optionExportTag = {}) {
        return ToJson(engine::FieldCodec<std::shared_ptr<T>>::Get(obj), prettyPrint, indent, optionExportTag);
    }
    // FromJson with T as the untagged type; null when the result is absent; SerializeError
    // when the text holds an object that is not a T.
    template <class T>
    static std::shared_ptr<T> FromJson(std::string_view json) {
        const engine::Value result = FromJson(RequireType(std::type_index(typeid(T))), json);
        std::shared_ptr<T> out;
        AsResult(result, [&] { engine::FieldCodec<std::shared_ptr<T>>::Set(out, result); });
        return out;
    }

    // Registries of loaded code modules, searched after the built-in one in the order added.
    // A registry must be removed before it is destroyed.
    static void AddModuleRegistry(const engine::TypeRegistry& registry);
    static void RemoveModuleRegistry(const engine::TypeRegistry& registry);

private:
    static const engine::TypeInfo* RequireType(std::type_index cppType);
    static void AsResult(const engine::Value& result, const std::function<void()>& store);
};

}  // namespace Morvant::Utility
