#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/TypeInfo.h"

namespace engine {

// Types by full name: factories, serialized fields and methods callable by name. The built-in
// registry holds the program's own types; a loaded code module fills a registry of its own.
// Lookups may run on any thread at once; registration takes a writer lock.
class TypeRegistry {
public:
    explicit TypeRegistry(std::string name = {});
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The registry of the built-in types.
    static TypeRegistry& BuiltIn();

    [[nodiscard]] const std::string& name() const noexcept { return name_; }

    // Registers T through T::Reflect once; later calls give the same entry. A full name
    // already taken by another type, or a missing name, throws std::invalid_argument.
    template <class T>
        requires Reflectable<T>
    const TypeInfo& Register() {
        if (const TypeInfo* known = Find(std::type_index(typeid(T)))) return *known;
        TypeInfo info;
        TypeBuilder<T> builder(info);
        T::Reflect(builder);
        return Add(std::move(info));
    }
    // Adds a filled entry (same rules as Register).
    const TypeInfo& Add(TypeInfo info);

    [[nodiscard]] const TypeInfo* Find(std::string_view fullName) const;
    [[nodiscard]] const TypeInfo* Find(std::type_index cppType) const;
    template <class T>
    [[nodiscard]] const TypeInfo* Find() const { return Find(std::type_index(typeid(T))); }
    // Every entry in registration order.
    [[nodiscard]] std::vector<const TypeInfo*> Types() const;

    // The entry of a C++ type in any live registry, the built-in one first.
    [[nodiscard]] static const TypeInfo* FindAnywhere(std::type_index cppType);
    // Whether `type` is `ancestor` or derives from it (by full names, within this registry and
    // then the built-in one).
    [[nodiscard]] bool IsSubclassOf(const TypeInfo& type, std::string_view ancestorFullName) const;

private:
    std::string name_;
    mutable std::shared_mutex mutex_;
    std::vector<std::unique_ptr<TypeInfo>> entries_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byCppType_;
};

}  // namespace engine
