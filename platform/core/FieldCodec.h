#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

namespace engine {

template <class T>
class TypeBuilder;

// A type that describes itself to the type registry.
template <class T>
concept Reflectable = requires(TypeBuilder<T>& builder) { T::Reflect(builder); };

// How a C++ member type appears as a serialized field: Type() describes it, Get() turns the
// member into a Value, Set() stores a Value into it (TypeMismatchError when it does not fit).
// A codec of data that never changes once read may add Share() (see FieldInfo::share).
// Specialize it for further member types.
template <class M>
struct FieldCodec;

namespace codec {
// Scalar conversions shared by the codecs. Numbers widen as the platform does: int32 into
// int64, float or double; int64 into float or double; float into double; a double into a
// float only when the float holds it exactly. Anything else is a mismatch.
bool ToBool(const Value& v);
int32_t ToInt(const Value& v);
int64_t ToLong(const Value& v);
float ToFloat(const Value& v);
double ToDouble(const Value& v);
std::string ToString(const Value& v);
// The list of `count` floats of a vector or quaternion value.
void ToFloats(const Value& v, float* out, int count);
Value FromFloats(const float* in, int count);
const ValueList& ToList(const Value& v, const char* what);
const ValueTable& ToTable(const Value& v, const char* what);
[[noreturn]] void Mismatch(const Value& v, const std::string& expected);
// The object at `object` (of the most derived type `dynamicType`) as a pointer to `to`;
// null unless `to` is that type or a registered base of it.
void* Upcast(void* object, std::type_index dynamicType, std::type_index to);

FieldType Scalar(FieldType::Kind kind);
FieldType Of(FieldType::Kind kind, std::type_index cppType);
FieldType Container(FieldType::Kind kind, FieldType element);
}  // namespace codec

#define ENGINE_SCALAR_CODEC(Member, KindName, Convert)                                  \
    template <>                                                                        \
    struct FieldCodec<Member> {                                                          \
        static FieldType TypeOf() { return codec::Scalar(FieldType::Kind::KindName); } \
        static Value Get(const Member& m) { return Value(m); }                           \
        static void Set(Member& m, const Value& v) { m = codec::Convert(v); }           \
    };
ENGINE_SCALAR_CODEC(bool, Bool, ToBool)
ENGINE_SCALAR_CODEC(int32_t, Int, ToInt)
ENGINE_SCALAR_CODEC(int64_t, Long, ToLong)
ENGINE_SCALAR_CODEC(float, Float, ToFloat)
ENGINE_SCALAR_CODEC(double, Double, ToDouble)
ENGINE_SCALAR_CODEC(std::string, String, ToString)
#undef ENGINE_SCALAR_CODEC

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static_assert(sizeof(std::underlying_type_t<E>) <= sizeof(int32_t), "enum fields are 32-bit ints");
    static FieldType TypeOf() { return codec::Of(FieldType::Kind::Enum, typeid(E)); }
    static Value Get(const E& m) { return Value(static_cast<int32_t>(m)); }
    static void Set(E& m, const Value& v) { m = static_cast<E>(codec::ToInt(v)); }
};

template <class V, int N, FieldType::Kind K>
struct FloatVectorCodec {
    static FieldType TypeOf() { return codec::Scalar(K); }
    static Value Get(const V& m) {
        float f[N];
        for (int i = 0; i < N; ++i) f[i] = m[i];
        return codec::FromFloats(f, N);
    }
    static void Set(V& m, const Value& v) {
        float f[N];
        codec::ToFloats(v, f, N);
        for (int i = 0; i < N; ++i) m[i] = f[i];
    }
};
template <>
struct FieldCodec<glm::vec2> : FloatVectorCodec<glm::vec2, 2, FieldType::Kind::Vector2> {};
template <>
struct FieldCodec<glm::vec3> : FloatVectorCodec<glm::vec3, 3, FieldType::Kind::Vector3> {};
template <>
struct FieldCodec<glm::vec4> : FloatVectorCodec<glm::vec4, 4, FieldType::Kind::Vector4> {};

template <>
struct FieldCodec<glm::quat> {
    static FieldType TypeOf() { return codec::Scalar(FieldType::Kind::Quaternion); }
    static Value Get(const glm::quat& q) {
        const float f[4] = {q.x, q.y, q.z, q.w};
        return codec::FromFloats(f, 4);
    }
    static void Set(glm::quat& q, const Value& v) {
        float f[4];
        codec::ToFloats(v, f, 4);
        q = glm::quat(f[3], f[0], f[1], f[2]);
    }
};

template <>
struct FieldCodec<Value> {
    static FieldType TypeOf() { return codec::Scalar(FieldType::Kind::Any); }
    static Value Get(const Value& m) { return m; }
    static void Set(Value& m, const Value& v) { m = v; }
};

template <>
struct FieldCodec<std::shared_ptr<ValueList>> {
    static FieldType TypeOf() { return codec::Scalar(FieldType::Kind::ArrayList); }
    static Value Get(const std::shared_ptr<ValueList>& m) { return m ? Value(m) : Value(); }
    static void Set(std::shared_ptr<ValueList>& m, const Value& v) {
        if (v.IsAbsent()) m = nullptr;
        else if (v.IsList()) m = v.AsList();
        else codec::Mismatch(v, "ArrayList");
    }
};

template <>
struct FieldCodec<std::shared_ptr<ValueTable>> {
    static FieldType TypeOf() { return codec::Scalar(FieldType::Kind::HashTable); }
    static Value Get(const std::shared_ptr<ValueTable>& m) { return m ? Value(m) : Value(); }
    static void Set(std::shared_ptr<ValueTable>& m, const Value& v) {
        if (v.IsAbsent()) m = nullptr;
        else if (v.IsTable()) m = v.AsTable();
        else codec::Mismatch(v, "HashTable");
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static FieldType TypeOf() { return codec::Container(FieldType::Kind::List, FieldCodec<E>::TypeOf()); }
    static Value Get(const std::vector<E>& m) {
        Value out = Value::NewList();
        for (const auto& e : m) out.AsList()->push_back(FieldCodec<E>::Get(e));
        return out;
    }
    static void Set(std::vector<E>& m, const Value& v) {
        std::vector<E> items;
        if (!v.IsAbsent()) {
            for (const auto& e : codec::ToList(v, "List")) FieldCodec<E>::Set(items.emplace_back(), e);
        }
        m = std::move(items);
    }
};

// Dictionaries with string keys (the only keys a JSON document can give back).
template <class Map, class E>
struct StringMapCodec {
    static FieldType TypeOf() { return codec::Container(FieldType::Kind::Dictionary, FieldCodec<E>::TypeOf()); }
    static Value Get(const Map& m) {
        Value out = Value::NewTable();
        for (const auto& [k, e] : m) out.AsTable()->set(k, FieldCodec<E>::Get(e));
        return out;
    }
    static void Set(Map& m, const Value& v) {
        Map items;
        if (!v.IsAbsent()) {
            for (const auto& [k, e] : codec::ToTable(v, "Dictionary")) FieldCodec<E>::Set(items[k], e);
        }
        m = std::move(items);
    }
};
template <class E>
struct FieldCodec<OrderedMap<std::string, E>> : StringMapCodec<OrderedMap<std::string, E>, E> {};
template <class E>
struct FieldCodec<std::map<std::string, E>> : StringMapCodec<std::map<std::string, E>, E> {};

// A registered value type held by value: its Value is a reference to a copy.
template <class S>
    requires Reflectable<S> && std::is_copy_constructible_v<S>
struct FieldCodec<S> {
    static FieldType TypeOf() { return codec::Of(FieldType::Kind::Struct, typeid(S)); }
    static Value Get(const S& m) { return Value(ObjectRef::Make(std::make_shared<S>(m))); }
    static void Set(S& m, const Value& v) {
        auto p = v.IsObject() ? v.AsObject().As<S>() : nullptr;
        if (!p) codec::Mismatch(v, TypeOf().ToString());
        m = *p;
    }
};

// A shared object of a registered (possibly polymorphic) type.
template <class S>
struct FieldCodec<std::shared_ptr<S>> {
    static FieldType TypeOf() { return codec::Of(FieldType::Kind::Object, typeid(S)); }
    static Value Get(const std::shared_ptr<S>& m) { return m ? Value(RefOf(m)) : Value(); }
    // The reference to a (non-null) object, typed with its dynamic type.
    static ObjectRef RefOf(const std::shared_ptr<S>& m) {
        ObjectRef ref;
        if constexpr (std::is_polymorphic_v<S>) {
            ref.type = std::type_index(typeid(*m));
            ref.ptr = std::shared_ptr<void>(m, dynamic_cast<void*>(m.get()));
        } else {
            ref.type = std::type_index(typeid(S));
            ref.ptr = m;
        }
        return ref;
    }
    static void Set(std::shared_ptr<S>& m, const Value& v) {
        if (v.IsAbsent()) {
            m = nullptr;
            return;
        }
        if (!v.IsObject()) codec::Mismatch(v, TypeOf().ToString());
        const ObjectRef& ref = v.AsObject();
        void* p = codec::Upcast(ref.ptr.get(), ref.type, typeid(S));
        if (!p) codec::Mismatch(v, TypeOf().ToString());
        m = std::shared_ptr<S>(ref.ptr, static_cast<S*>(p));
    }
};

// A reference to an engine object. A game object given for a component type stands for
// its first component of that type.
template <class S>
    requires std::is_base_of_v<Object, S>
struct FieldCodec<Ref<S>> {
    static FieldType TypeOf() { return codec::Of(FieldType::Kind::EngineObject, typeid(S)); }
    static Value Get(const Ref<S>& m) { return ObjectToValue(m.get()); }
    static void Set(Ref<S>& m, const Value& v) {
        if (v.IsAbsent()) {
            m = nullptr;
            return;
        }
        const bool engineObject = v.IsObject() && v.AsObject().type == std::type_index(typeid(ObjectLife));
        if (!engineObject) codec::Mismatch(v, TypeOf().ToString());
        Object* o = ObjectFromValue(v);
        if (!o) {
            m = nullptr;  // destroyed: engine null
            return;
        }
        S* s = dynamic_cast<S*>(o);
        if constexpr (std::is_base_of_v<Component, S>) {
            if (!s)
                if (auto* go = dynamic_cast<GameObject*>(o)) s = go->GetComponent<S>();
        }
        if (!s) codec::Mismatch(v, TypeOf().ToString());
        m = Ref<S>(s);
    }
};

}  // namespace engine
