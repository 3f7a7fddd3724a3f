#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/Arena.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"

namespace engine {

class Component;

// Marks of one field being described; returned by TypeBuilder::Field.
class FieldBuilder {
public:
    FieldBuilder(TypeInfo& info, std::size_t index) : info_(&info), index_(index) {}
    FieldBuilder& Public() { return Visible(Visibility::Public); }
    FieldBuilder& Protected() { return Visible(Visibility::Protected); }
    FieldBuilder& Private() { return Visible(Visibility::Private); }
    FieldBuilder& MustExport() { field().marks.mustExport = true; return *this; }
    FieldBuilder& DontExport() { field().marks.dontExport = true; return *this; }
    FieldBuilder& OptionExport(std::string tag = {}) { field().marks.optionExport = std::move(tag); return *this; }
    FieldBuilder& DeserializeAlias(std::string alias) { field().marks.deserializeAlias = std::move(alias); return *this; }
    // The field only reads its value: instances of one template share the value `share` makes
    // of the decoded one (see FieldInfo::share).
    FieldBuilder& SharedByInstances(std::function<Value(const Value& decoded)> share) {
        field().share = std::move(share);
        return *this;
    }

private:
    FieldBuilder& Visible(Visibility v) { field().marks.visibility = v; return *this; }
    FieldInfo& field() { return info_->fields[index_]; }
    TypeInfo* info_;
    std::size_t index_;
};

// Fills the registry entry of T; handed to T::Reflect. Default-constructible types get a
// factory (components a component factory) without asking.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {
        info_.cppType = std::type_index(typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            info_.isComponent = true;
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info_.componentFactory = [] { return std::unique_ptr<Component>(new T()); };
        } else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info_.factory = [] { return MakeRef(std::make_shared<T>()); };
            if constexpr (requires { requires T::kInArena; }) {
                info_.arenaFactory = [](const std::shared_ptr<Arena>& arena) {
                    return MakeRef(std::allocate_shared<T>(ArenaAllocator<T>(arena)));
                };
            }
        }
        if constexpr (requires { T::template TraitsOf<T>(); }) info_.traits = T::template TraitsOf<T>();
    }

    // The full name: namespace and name joined by ".", nested types by "+".
    TypeBuilder& Name(std::string fullName);

    // Declares the base type: its full name, the cast to it, and its non-private fields and
    // its methods, placed before T's own.
    template <class B>
        requires Reflectable<B> && std::is_base_of_v<B, T>
    TypeBuilder& Base() {
        TypeInfo base;
        TypeBuilder<B> builder(base);
        B::Reflect(builder);
        info_.baseName = base.fullName;
        info_.baseCppType = std::type_index(typeid(B));
        info_.toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
        Inherit(base, [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); });
        return *this;
    }

    // A data member as a serialized field (public unless marked otherwise).
    template <class M>
    FieldBuilder Field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldCodec<M>::TypeOf();
        f.get = [member](const void* self) { return FieldCodec<M>::Get(static_cast<const T*>(self)->*member); };
        f.set = [member](void* self, const Value& v) { FieldCodec<M>::Set(static_cast<T*>(self)->*member, v); };
        // A codec of read-only data may let the instances of a template share it.
        if constexpr (requires(const Value& v) { FieldCodec<M>::Share(v); })
            f.share = [](const Value& decoded) { return FieldCodec<M>::Share(decoded); };
        return AddField(std::move(f));
    }

    // A field reached through accessors instead of a member.
    FieldBuilder Property(std::string name, FieldType type, std::function<Value(const T&)> get,
                          std::function<void(T&, const Value&)> set) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = std::move(type);
        f.get = [get = std::move(get)](const void* self) { return get(*static_cast<const T*>(self)); };
        f.set = [set = std::move(set)](void* self, const Value& v) { set(*static_cast<T*>(self), v); };
        return AddField(std::move(f));
    }

    TypeBuilder& Method(std::string name, std::function<Value(T& self, std::span<const Value> args)> method) {
        info_.methods.push_back({std::move(name), false,
                                 [method = std::move(method)](void* self, std::span<const Value> args) {
                                     return method(*static_cast<T*>(self), args);
                                 }});
        return *this;
    }
    TypeBuilder& StaticMethod(std::string name, std::function<Value(std::span<const Value> args)> method) {
        info_.methods.push_back({std::move(name), true,
                                 [method = std::move(method)](void*, std::span<const Value> args) { return method(args); }});
        return *this;
    }

    // Declares that T implements interface I (a base class of T), under I's full name.
    template <class I>
        requires std::is_base_of_v<I, T>
    TypeBuilder& Interface(std::string name) {
        info_.interfaces.push_back(
            {std::type_index(typeid(I)), std::move(name), [](void* self) -> void* { return static_cast<I*>(static_cast<T*>(self)); }});
        return *this;
    }

    // For types that cannot be created without arguments after all.
    TypeBuilder& NoFactory() {
        info_.factory = nullptr;
        info_.arenaFactory = nullptr;
        info_.componentFactory = nullptr;
        return *this;
    }

    // A reference to a new shared T, typed with its dynamic type.
    static ObjectRef MakeRef(std::shared_ptr<T> object) { return FieldCodec<std::shared_ptr<T>>::RefOf(object); }

private:
    FieldBuilder AddField(FieldInfo f);
    void Inherit(const TypeInfo& base, void* (*toBase)(void*));

    TypeInfo& info_;
};

namespace detail {
void NameType(TypeInfo& info, std::string fullName);
std::size_t AddField(TypeInfo& info, FieldInfo f);
void InheritMembers(TypeInfo& info, const TypeInfo& base, void* (*toBase)(void*));
}  // namespace detail

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Name(std::string fullName) {
    detail::NameType(info_, std::move(fullName));
    return *this;
}

template <class T>
FieldBuilder TypeBuilder<T>::AddField(FieldInfo f) {
    return FieldBuilder(info_, detail::AddField(info_, std::move(f)));
}

template <class T>
void TypeBuilder<T>::Inherit(const TypeInfo& base, void* (*toBase)(void*)) {
    detail::InheritMembers(info_, base, toBase);
}

}  // namespace engine
