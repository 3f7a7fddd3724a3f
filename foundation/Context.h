#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Value.h"

namespace Project {

// A string-keyed bag of values.
class Context {
public:
    virtual ~Context() = default;

    // Adds a value under a new key; throws std::invalid_argument when the key is present
    // (the bag is left unchanged).
    void Set(const std::string& key, engine::Value value);
    // The value under the key; throws std::out_of_range when it is absent.
    [[nodiscard]] const engine::Value& Get(const std::string& key) const;
    // The value under the key when present (a stored null included), else the default.
    [[nodiscard]] engine::Value GetOrDefault(const std::string& key, engine::Value defaultValue) const;
    [[nodiscard]] bool Has(const std::string& key) const;

protected:
    std::unordered_map<std::string, engine::Value> context;
};

}  // namespace Project
