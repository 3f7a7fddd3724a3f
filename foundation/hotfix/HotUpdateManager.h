#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "foundation/hotfix/TextAssetLoader.h"
#include "platform/core/Task.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"
#include "platform/module/CodeModule.h"

namespace Project {

// The built-in side of the hot-update module: hands the ahead-of-time metadata images to the
// runtime, loads the module from its signed bytes, remembers it with the full names of its
// types and calls its methods by name.
//
// The host state (module, full name, type names) is class-wide and may be read from any
// thread while another thread replaces it: readers take one consistent snapshot.
class HotUpdateManager : public Singleton<HotUpdateManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.HotUpdateManager";
    static constexpr std::string_view kAotDllListAddress = "hotfix/strippedaot/aotdlllist.json";
    static constexpr std::string_view kAotImagePrefix = "hotfix/strippedaot/";
    static constexpr std::string_view kAotImageSuffix = ".bytes";
    static constexpr std::string_view kAotErrorEventName = "LoadMetadataForAOTAssembly Error";

    using LoadFailed = std::function<void(std::exception_ptr error)>;

    // Set by the login flow once the metadata images are handed over; never read here.
    bool isAOTLoaded = false;

    // Where the metadata list and images are loaded from; empty (the default) loads them as
    // text assets through AssetManager.
    static void SetTextAssetLoader(TextAssetLoader loader);

    [[nodiscard]] static bool IsHotfixReady();
    [[nodiscard]] static std::shared_ptr<engine::CodeModule> HotfixAssembly();
    // For the module itself: replaces the module in use, leaving the recorded names as they are.
    static void SetHotfixAssembly(std::shared_ptr<engine::CodeModule> module);
    // "" when none.
    [[nodiscard]] static std::string HotfixAssemblyFullName();
    // Whether the module's type-name set holds the name exactly.
    [[nodiscard]] static bool ContainsType(std::string_view typeFullName);
    // Every type of the loaded module (empty when none).
    [[nodiscard]] static std::vector<const engine::TypeInfo*> GetSystemTypes();
    // Calls the module type's method (class-wide when `instance` is absent) when a module is
    // loaded and holds the type; absent without calling anything otherwise or when the type
    // has no such method. The method's exceptions reach the caller.
    static engine::Value Invoke(std::string_view typeFullName, std::string_view method, const engine::Value& instance,
                                std::span<const engine::Value> arguments);

    // Loads the list "hotfix/strippedaot/aotdlllist.json" and hands every listed image to the
    // runtime in list order, one after the other. Exactly one callback in the end: onLoaded
    // after the last image, or onLoadFailed with the error of a failed load or of a list that
    // is not a JSON array of strings. A refused image sends one telemetry event and the
    // loading goes on.
    engine::Task<void> LoadMetadataForAOTAssembly(std::function<void()> onLoaded, LoadFailed onLoadFailed);
    // Verifies and loads the module from its signed bytes, then records it in place of the
    // current one and calls onLoaded. A refused or unloadable module throws
    // engine::ModuleLoadError and leaves the current module in place.
    void LoadHotfixAssembly(std::span<const std::uint8_t> bytes, std::function<void()> onLoaded = {});
    // Adopts the first loaded module whose simple name starts with "Hotfix"; without one the
    // host holds none and onLoaded is not called.
    void LoadHotfixAssemblyFromCurrentDomain(std::function<void()> onLoaded = {});
    // Forgets the module (it stays loaded in the process).
    void Release();

private:
    static void Record(std::shared_ptr<engine::CodeModule> module);
};

}  // namespace Project
