#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

// Every live registry, the built-in one first, for lookups by C++ type.
struct RegistryList {
    std::shared_mutex mutex;
    std::vector<const TypeRegistry*> registries;
};

RegistryList& Registries() {
    static RegistryList list;
    return list;
}

}  // namespace

TypeRegistry::TypeRegistry(std::string name) : name_(std::move(name)) {
    auto& list = Registries();
    std::unique_lock lock(list.mutex);
    list.registries.push_back(this);
}

TypeRegistry::~TypeRegistry() {
    auto& list = Registries();
    std::unique_lock lock(list.mutex);
    list.registries.erase(std::remove(list.registries.begin(), list.registries.end(), this), list.registries.end());
}

TypeRegistry& TypeRegistry::BuiltIn() {
    // Never destroyed, so static destructors elsewhere may still look types up.
    static TypeRegistry* builtIn = new TypeRegistry("BuiltIn");
    return *builtIn;
}

const TypeInfo& TypeRegistry::Add(TypeInfo info) {
    if (info.fullName.empty()) throw std::invalid_argument("a registered type needs a full name (TypeBuilder::Name)");
    std::unique_lock lock(mutex_);
    if (auto it = byCppType_.find(info.cppType); it != byCppType_.end() && info.cppType != std::type_index(typeid(void))) {
        if (it->second->fullName == info.fullName) return *it->second;
        throw std::invalid_argument("type '" + info.fullName + "' is already registered as '" + it->second->fullName + "'");
    }
    if (auto it = byName_.find(info.fullName); it != byName_.end())
        throw std::invalid_argument("the type name '" + info.fullName + "' is already taken");
    entries_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    const TypeInfo* entry = entries_.back().get();
    byName_.emplace(entry->fullName, entry);
    if (entry->cppType != std::type_index(typeid(void))) byCppType_.emplace(entry->cppType, entry);
    return *entry;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
    std::shared_lock lock(mutex_);
    auto it = byName_.find(std::string(fullName));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index cppType) const {
    std::shared_lock lock(mutex_);
    auto it = byCppType_.find(cppType);
    return it == byCppType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::shared_lock lock(mutex_);
    std::vector<const TypeInfo*> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.get());
    return out;
}

const TypeInfo* TypeRegistry::FindAnywhere(std::type_index cppType) {
    if (const TypeInfo* info = BuiltIn().Find(cppType)) return info;
    auto& list = Registries();
    std::shared_lock lock(list.mutex);
    for (const TypeRegistry* r : list.registries)
        if (const TypeInfo* info = r->Find(cppType)) return info;
    return nullptr;
}

bool TypeRegistry::IsSubclassOf(const TypeInfo& type, std::string_view ancestorFullName) const {
    const TypeInfo* current = &type;
    for (int depth = 0; current && depth < 64; ++depth) {
        if (current->fullName == ancestorFullName) return true;
        if (current->baseName.empty()) return false;
        const TypeInfo* next = Find(current->baseName);
        current = next ? next : BuiltIn().Find(current->baseName);
    }
    return false;
}

}  // namespace engine
