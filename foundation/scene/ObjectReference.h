#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "foundation/log/TypeName.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"

namespace Morvant::Tools {

// A designer-edited table from string keys to engine objects (one object or an array of
// them), with the components asked for under each key cached. Main thread only.
class ObjectReference : public engine::Behaviour {
public:
    using ObjectArray = std::vector<engine::Ref<engine::Object>>;

    static constexpr const char* NONE = "None";
    static constexpr int32_t TYPE_OBJECT = 0;
    static constexpr int32_t TYPE_ARRAY = 1;

    // One serialized row.
    struct Pair {
        std::string key;
        int32_t valueType = TYPE_OBJECT;
        engine::Ref<engine::Object> value;
        std::optional<ObjectArray> arrayValue;  // nullopt: none

        static void Reflect(engine::TypeBuilder<Pair>& type);
    };

    // Declarations the application carries without behaviour.
    class Template {
    public:
        virtual ~Template() = default;

    protected:
        Template() = default;
    };
    struct TemplateAlias {
        std::string aliasName;
    };

    ObjectReference();

    // The row's object or array as a loosely typed value (an object reference or a list of
    // them); absent for an absent key or a row of another type.
    [[nodiscard]] engine::Value Get(std::string_view key);
    // The object under the key (possibly destroyed); null when the key holds none.
    [[nodiscard]] engine::Ref<engine::Object> GetObject(std::string_view key);
    [[nodiscard]] engine::Ref<engine::GameObject> GetSceneObject(std::string_view key);
    bool TryGetSceneObject(std::string_view key, engine::Ref<engine::GameObject>& object);
    // The array under the key; null when the key holds no array.
    [[nodiscard]] const ObjectArray* GetArray(std::string_view key);
    [[nodiscard]] int32_t GetArraySize(std::string_view key);
    // Throws std::out_of_range for an index outside the array.
    [[nodiscard]] engine::Ref<engine::Object> GetArrayObject(std::string_view key, int32_t index);
    [[nodiscard]] std::vector<engine::Ref<engine::GameObject>> GetSceneObjectArray(std::string_view key);
    [[nodiscard]] bool Has(std::string_view key);
    [[nodiscard]] bool IsNullValue(std::string_view key) const;
    [[nodiscard]] bool IsObject(std::string_view key) const;

    template <class T>
    [[nodiscard]] T* GetObjectAsComponent(std::string_view key) {
        return static_cast<T*>(CachedComponent(key, CacheName<T>(), GetObject(key), &Find<T>));
    }
    template <class T>
    bool TryGetObjectAsComponent(std::string_view key, T*& component) {
        component = nullptr;
        if (!Has(key)) return false;
        component = GetObjectAsComponent<T>(key);
        return component != nullptr;
    }
    template <class T>
    [[nodiscard]] T* GetArrayObjectComponent(std::string_view key, int32_t index) {
        return static_cast<T*>(CachedComponent(key, CacheName<T>() + "_" + std::to_string(index),
                                               GetArrayObject(key, index), &Find<T>));
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetArrayAsComponent(std::string_view key) {
        std::vector<T*> out(static_cast<std::size_t>(GetArraySize(key)), nullptr);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = GetArrayObjectComponent<T>(key, static_cast<int32_t>(i));
        return out;
    }

    // Adds or changes a row. `value` is absent, an engine object or a list; anything else is
    // ignored. A list of non-objects under a new key throws engine::TypeMismatchError.
    void Add(std::string_view key, const engine::Value& value);
    void Add(std::string_view key, engine::Object* value) { Add(key, engine::ObjectToValue(value)); }
    void Clear();

    [[nodiscard]] const std::vector<Pair>& references() const noexcept { return references_; }
    std::vector<Pair>& references() noexcept { return references_; }

    void Awake() override { RebuildTable(); }

    static void Reflect(engine::TypeBuilder<ObjectReference>& type);

private:
    using Finder = engine::Component* (*)(engine::GameObject&);
    template <class T>
    static engine::Component* Find(engine::GameObject& go) { return go.GetComponent<T>(); }
    template <class T>
    static std::string CacheName() {
        if constexpr (Morvant::Log::NamedType<T>) return Morvant::Log::TypeName::Of<T>().fullName;
        else return typeid(T).name();
    }

    void RebuildTable();
    const Pair* Lookup(std::string_view key);  // rebuilds once on a miss
    const Pair* Indexed(std::string_view key) const;
    engine::Component* CachedComponent(std::string_view key, const std::string& cacheName,
                                       const engine::Ref<engine::Object>& object, Finder find);

    std::vector<Pair> references_;
    std::string template_ = NONE;
    std::map<std::string, std::size_t, std::less<>> table_;  // key -> row index
    std::map<std::string, std::map<std::string, engine::Ref<engine::Component>>, std::less<>> cacheComponents_;
};

}  // namespace Morvant::Tools
