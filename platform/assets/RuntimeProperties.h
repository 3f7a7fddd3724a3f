#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace assets {

// Named values that catalogs may use in their "base" as "{Name}" (for example
// "{Project.AssetManager.RuntimePath}"). Values are read afresh at every evaluation, so a
// changed value takes effect at the next lookup. Main thread.
class RuntimeProperties {
public:
    static void Set(std::string name, std::function<std::string()> getter);
    static void Remove(const std::string& name);
    // Replaces every "{Name}" of a set property; other text is kept as it is.
    [[nodiscard]] static std::string Evaluate(std::string_view text);
    static void Clear();
};

}  // namespace assets
