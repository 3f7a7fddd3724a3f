#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "platform/core/TypeRegistry.h"

namespace Morvant::Log {

// Types name themselves with `static constexpr std::string_view kTypeFullName`
// ("Project.AssetManager", nested types with "+"), or through their registry entry.
template <class T>
concept SelfNamedType = requires {
    { T::kTypeFullName } -> std::convertible_to<std::string_view>;
};

template <class T>
concept NamedType = SelfNamedType<T> || engine::Reflectable<T>;

// A type as logging and the services name it: the full name and the short name
// (the part after the last point or plus).
struct TypeName {
    std::string fullName;
    std::string name;

    static TypeName FromFullName(std::string_view fullName);

    template <NamedType T>
    static TypeName Of() {
        if constexpr (SelfNamedType<T>) {
            return FromFullName(T::kTypeFullName);
        } else {
            const engine::TypeInfo& info = engine::TypeRegistry::BuiltIn().Register<T>();
            return TypeName{info.fullName, info.shortName};
        }
    }
};

}  // namespace Morvant::Log
