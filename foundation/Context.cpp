#include "foundation/Context.h"

#include <stdexcept>

namespace Project {

void Context::Set(const std::string& key, engine::Value value) {
    if (!context.try_emplace(key, std::move(value)).second) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    }
}

const engine::Value& Context::Get(const std::string& key) const {
    auto found = context.find(key);
    if (found == context.end()) {
        throw std::out_of_range("The given key '" + key + "' was not present in the dictionary.");
    }
    return found->second;
}

engine::Value Context::GetOrDefault(const std::string& key, engine::Value defaultValue) const {
    auto found = context.find(key);
    return found == context.end() ? defaultValue : found->second;
}

bool Context::Has(const std::string& key) const { return context.contains(key); }

}  // namespace Project
