#include "foundation/scene/ObjectReference.h"

#include <stdexcept>
#include <typeindex>

#include "platform/core/Errors.h"
#include "platform/core/TypeRegistry.h"

namespace Morvant::Tools {

namespace {

bool IsEngineObject(const engine::Value& v) {
    return v.IsObject() && v.AsObject().type == std::type_index(typeid(engine::ObjectLife));
}

// The list as an array of engine objects (absent entries are null objects); nullopt when an
// element is something else.
std::optional<ObjectReference::ObjectArray> ToObjectArray(const engine::ValueList& list) {
    ObjectReference::ObjectArray out;
    out.reserve(list.size());
    for (const engine::Value& e : list) {
        if (e.IsAbsent()) out.emplace_back(nullptr);
        else if (IsEngineObject(e)) out.emplace_back(engine::ObjectFromValue(e));
        else return std::nullopt;
    }
    return out;
}

engine::Value ToValue(const ObjectReference::ObjectArray& array) {
    engine::Value out = engine::Value::NewList();
    for (const auto& o : array) out.AsList()->push_back(engine::ObjectToValue(o.get()));
    return out;
}

}  // namespace

void ObjectReference::Pair::Reflect(engine::TypeBuilder<Pair>& type) {
    type.Name("Morvant.Tools.ObjectReference+Pair");
    type.Field("key", &Pair::key);
    type.Field("valueType", &Pair::valueType);
    type.Field("value", &Pair::value);
    type.Property(
        "arrayValue",
        engine::codec::Container(engine::FieldType::Kind::List, engine::FieldCodec<engine::Ref<engine::Object>>::TypeOf()),
        [](const Pair& p) { return p.arrayValue ? ToValue(*p.arrayValue) : engine::Value(); },
        [](Pair& p, const engine::Value& v) {
            if (v.IsAbsent()) {
                p.arrayValue.reset();
                return;
            }
            ObjectArray items;
            engine::FieldCodec<ObjectArray>::Set(items, v);
            p.arrayValue = std::move(items);
        });
}

void ObjectReference::Reflect(engine::TypeBuilder<ObjectReference>& type) {
    type.Name("Morvant.Tools.ObjectReference");
    type.Field("references", &ObjectReference::references_);
    type.Field("template", &ObjectReference::template_);
}

ObjectReference::ObjectReference() { RebuildTable(); }

void ObjectReference::RebuildTable() {
    table_.clear();
    for (std::size_t i = 0; i < references_.size(); ++i) {
        const std::string& key = references_[i].key;
        if (!key.empty()) table_.try_emplace(key, i);  // the first row of a key wins
    }
}

const ObjectReference::Pair* ObjectReference::Indexed(std::string_view key) const {
    auto it = table_.find(key);
    if (it == table_.end() || it->second >= references_.size()) return nullptr;
    const Pair& row = references_[it->second];
    return row.key == key ? &row : nullptr;  // rows edited behind the index count as a miss
}

const ObjectReference::Pair* ObjectReference::Lookup(std::string_view key) {
    if (const Pair* row = Indexed(key)) return row;
    RebuildTable();
    return Indexed(key);
}

engine::Value ObjectReference::Get(std::string_view key) {
    const Pair* row = Lookup(key);
    if (!row) return {};
    if (row->valueType == TYPE_OBJECT) return engine::ObjectToValue(row->value.get());
    if (row->valueType == TYPE_ARRAY && row->arrayValue) return ToValue(*row->arrayValue);
    return {};
}

engine::Ref<engine::Object> ObjectReference::GetObject(std::string_view key) {
    const Pair* row = Lookup(key);
    if (!row || row->valueType != TYPE_OBJECT) return nullptr;
    return row->value;
}

engine::Ref<engine::GameObject> ObjectReference::GetSceneObject(std::string_view key) {
    return GetObject(key).Cast<engine::GameObject>();
}

bool ObjectReference::TryGetSceneObject(std::string_view key, engine::Ref<engine::GameObject>& object) {
    object = nullptr;
    if (!Has(key)) return false;
    object = GetSceneObject(key);
    return object.IsAlive();
}

const ObjectReference::ObjectArray* ObjectReference::GetArray(std::string_view key) {
    const Pair* row = Lookup(key);
    if (!row || row->valueType != TYPE_ARRAY || !row->arrayValue) return nullptr;
    return &*row->arrayValue;
}

int32_t ObjectReference::GetArraySize(std::string_view key) {
    const ObjectArray* array = GetArray(key);
    return array ? static_cast<int32_t>(array->size()) : 0;
}

engine::Ref<engine::Object> ObjectReference::GetArrayObject(std::string_view key, int32_t index) {
    const ObjectArray* array = GetArray(key);
    if (!array) return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= array->size())
        throw std::out_of_range("ObjectReference: index " + std::to_string(index) + " outside the array of key \"" +
                                std::string(key) + "\"");
    return (*array)[static_cast<std::size_t>(index)];
}

std::vector<engine::Ref<engine::GameObject>> ObjectReference::GetSceneObjectArray(std::string_view key) {
    std::vector<engine::Ref<engine::GameObject>> out(static_cast<std::size_t>(GetArraySize(key)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = GetArrayObject(key, static_cast<int32_t>(i)).Cast<engine::GameObject>();
    return out;
}

bool ObjectReference::Has(std::string_view key) { return Lookup(key) != nullptr; }

bool ObjectReference::IsNullValue(std::string_view key) const {
    const Pair* row = Indexed(key);
    if (!row) return true;
    if (row->valueType == TYPE_OBJECT) return !row->value.IsAlive();
    if (row->valueType == TYPE_ARRAY) return !row->arrayValue.has_value();
    return false;
}

bool ObjectReference::IsObject(std::string_view key) const {
    const Pair* row = Indexed(key);
    return !IsNullValue(key) && row->valueType == TYPE_OBJECT;
}

engine::Component* ObjectReference::CachedComponent(std::string_view key, const std::string& cacheName,
                                                    const engine::Ref<engine::Object>& object, Finder find) {
    auto perKey = cacheComponents_.find(key);
    if (perKey != cacheComponents_.end()) {
        auto hit = perKey->second.find(cacheName);
        if (hit != perKey->second.end()) {
            if (engine::Component* alive = hit->second.get()) return alive;
            perKey->second.erase(hit);  // a destroyed component is looked up again
        }
    }
    engine::GameObject* go = object.Cast<engine::GameObject>().get();
    if (!go) return nullptr;
    engine::Component* found = find(*go);
    if (!found) return nullptr;
    if (perKey == cacheComponents_.end()) perKey = cacheComponents_.emplace(std::string(key), decltype(perKey->second){}).first;
    perKey->second[cacheName] = engine::Ref<engine::Component>(found);
    return found;
}

void ObjectReference::Add(std::string_view key, const engine::Value& value) {
    const bool isObject = IsEngineObject(value);
    if (!value.IsAbsent() && !isObject && !value.IsList()) return;
    RebuildTable();
    if (auto it = table_.find(key); it != table_.end()) {
        Pair& row = references_[it->second];
        if (isObject) {
            row.valueType = TYPE_OBJECT;
            row.value = engine::Ref<engine::Object>(engine::ObjectFromValue(value));
        } else if (value.IsList()) {
            row.valueType = TYPE_ARRAY;
            row.arrayValue = ToObjectArray(*value.AsList());
        }
    } else {
        Pair row;
        row.key = std::string(key);
        if (value.IsList()) {
            auto array = ToObjectArray(*value.AsList());
            if (!array) throw engine::TypeMismatchError("ObjectReference: the array under \"" + row.key + "\" holds values that are not engine objects");
            row.valueType = TYPE_ARRAY;
            row.arrayValue = std::move(array);
        } else {
            row.valueType = TYPE_OBJECT;
            if (isObject) row.value = engine::Ref<engine::Object>(engine::ObjectFromValue(value));
        }
        references_.push_back(std::move(row));
        if (!key.empty()) table_.try_emplace(std::string(key), references_.size() - 1);
    }
    if (auto cached = cacheComponents_.find(key); cached != cacheComponents_.end()) cacheComponents_.erase(cached);
}

void ObjectReference::Clear() {
    references_.clear();
    table_.clear();
    cacheComponents_.clear();
}

}  // namespace Morvant::Tools
