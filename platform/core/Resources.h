#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Text resources built into the application, by name. A resource is registered in code, or
// read from the resource folder as <name>.txt, <name>.xml, <name>.json or <name>.bytes (first
// found). Names are relative paths of letters, digits, "_", "-", "." and "/" without "..".
class Resources {
public:
    static void RegisterText(std::string name, std::string text);
    static void Unregister(const std::string& name);
    // Folder of resource files; empty (the default) reads files from nowhere.
    static void SetFolder(std::string folder);
    // The text, or none when there is no such resource (or the name is not a safe one).
    [[nodiscard]] static std::optional<std::string> LoadText(std::string_view name);
    static void Reset();
};

}  // namespace engine
