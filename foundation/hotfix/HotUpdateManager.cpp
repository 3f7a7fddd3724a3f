/*
 * Holds the hot-update code module that the program currently uses, answers type queries and calls
 * into it, and loads the metadata images for AOT assemblies. The module, its name and its type
 * names form one snapshot behind a lock: readers copy the pointer and work without the lock, while
 * writers put a new snapshot in its place. Texts and images come through a replaceable loader,
 * with the asset service as the default. Metadata loading does not touch the snapshot, so the two
 * can proceed independently.
 */
#include "foundation/hotfix/HotUpdateManager.h"

#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "foundation/ReportingHooks.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/hotfix/ReflectedCall.h"
#include "foundation/serialize/JSON.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Errors.h"
#include "platform/module/AotMetadataImage.h"

namespace Project {
namespace {

// One immutable snapshot of the host; replaced as a whole.
struct HostState {
    std::shared_ptr<engine::CodeModule> module;
    std::string fullName;
    std::unordered_set<std::string> typeNames;
};

// The mutex guards both the state pointer and the loader. The state starts as an empty snapshot
// and is replaced only by other snapshots, never by null, so readers use it without a null test.
struct Host {
    std::shared_mutex mutex;
    std::shared_ptr<const HostState> state = std::make_shared<HostState>();
    TextAssetLoader loader;
};

Host& TheHost() {
    static Host host;
    return host;
}

// The lock covers only the pointer copy. A reader keeps its snapshot, and the module in it, alive
// even if another thread replaces the state meanwhile.
std::shared_ptr<const HostState> Snapshot() {
    Host& host = TheHost();
    std::shared_lock lock(host.mutex);
    return host.state;
}

void Replace(std::shared_ptr<const HostState> state) {
    Host& host = TheHost();
    std::unique_lock lock(host.mutex);
    host.state = std::move(state);
}

// The default loader: the text asset at the address through the asset service; a failed
// load ends the task with the load's error.
engine::Task<std::string> LoadTextAsset(std::string address) {
    // The error callback writes to this local by reference. That holds because the coroutine stays
    // suspended, with its locals alive, while it awaits the load.
    std::exception_ptr failure;
    engine::Task<std::shared_ptr<assets::TextAsset>> load = AssetManager::Instance()->LoadAssetAsync<assets::TextAsset>(
        address, {}, {}, [&failure](const std::exception_ptr& error) { failure = error; });
    const std::shared_ptr<assets::TextAsset> asset = co_await load;
    if (failure) std::rethrow_exception(failure);
    // No error and no asset together mean that the load ended without a usable text asset, so this
    // case gets an error of its own.
    if (!asset) throw std::runtime_error("the asset at \"" + address + "\" is not a text asset");
    co_return std::string(asset->bytes());
}

engine::Task<std::string> LoadText(std::string address) {
    TextAssetLoader loader;
    {
        // The loader is copied out so that the lock is not held while it runs or while the
        // coroutine is suspended. A loader that calls SetTextAssetLoader would otherwise deadlock.
        Host& host = TheHost();
        std::shared_lock lock(host.mutex);
        loader = host.loader;
    }
    engine::Task<std::string> load = loader ? loader(std::move(address)) : LoadTextAsset(std::move(address));
    co_return co_await load;
}

// Text that does not decode, a value that is not a list, and an item that is not a string all end
// in the same FormatError. An empty array is valid and gives no names.
std::vector<std::string> ParseList(const std::string& text) {
    bool success = false;
    engine::Value list;
    try {
        list = Morvant::Utility::JSON::JsonDecode(std::string_view(text), success);
    } catch (const std::exception&) {
        success = false;
    }
    const engine::ValueList* items = success ? list.TryList() : nullptr;
    if (!items) throw engine::FormatError("the metadata list is not a JSON array of strings");
    std::vector<std::string> names;
    for (const engine::Value& item : *items) {
        if (!item.IsString()) throw engine::FormatError("the metadata list is not a JSON array of strings");
        names.push_back(item.AsString());
    }
    return names;
}

// The table is indexed by the numeric code, so its order must follow the enum's values. Code 1
// gives "BAD_IMAGE"; code 8 lies past the eight entries and gives "8".
std::string ResultName(engine::LoadImageErrorCode code) {
    static constexpr const char* kNames[] = {
        "OK", "BAD_IMAGE", "NOT_IMPLEMENT", "AOT_ASSEMBLY_NOT_FIND", "HOMOLOGOUS_ONLY_SUPPORT_AOT_ASSEMBLY",
        "HOMOLOGOUS_ASSEMBLY_HAS_LOADED", "INVALID_HOMOLOGOUS_MODE", "PDB_BAD_FILE",
    };
    const auto value = static_cast<std::int32_t>(code);
    if (value >= 0 && value < static_cast<std::int32_t>(std::size(kNames))) return kNames[value];
    return std::to_string(value);
}

void ReportRefusedImage(engine::LoadImageErrorCode code) {
    ReportingHooks::Properties properties;
    properties.set("UserId", ReportingHooks::PlayerId());
    properties.set("Message", ResultName(code));
    ReportingHooks::TrackEvent(std::string(HotUpdateManager::kAotErrorEventName), properties);
}

}  // namespace

void HotUpdateManager::SetTextAssetLoader(TextAssetLoader loader) {
    Host& host = TheHost();
    std::unique_lock lock(host.mutex);
    host.loader = std::move(loader);
}

bool HotUpdateManager::IsHotfixReady() { return Snapshot()->module != nullptr; }

std::shared_ptr<engine::CodeModule> HotUpdateManager::HotfixAssembly() { return Snapshot()->module; }

void HotUpdateManager::SetHotfixAssembly(std::shared_ptr<engine::CodeModule> module) {
    Host& host = TheHost();
    std::unique_lock lock(host.mutex);
    // The copy is made under the exclusive lock, so a change by another thread cannot slip in
    // between reading and storing. Only the module differs in the new snapshot; the name and type
    // names carry over, whereas Record rebuilds all three.
    auto next = std::make_shared<HostState>(*host.state);
    next->module = std::move(module);
    host.state = std::move(next);
}

std::string HotUpdateManager::HotfixAssemblyFullName() { return Snapshot()->fullName; }

bool HotUpdateManager::ContainsType(std::string_view typeFullName) {
    return Snapshot()->typeNames.contains(std::string(typeFullName));
}

// Gives an empty list when there is no module. The entries point into the module's type table, and
// the returned list does not itself keep that module referenced.
std::vector<const engine::TypeInfo*> HotUpdateManager::GetSystemTypes() {
    auto state = Snapshot();
    return state->module ? state->module->types().Types() : std::vector<const engine::TypeInfo*>{};
}

engine::Value HotUpdateManager::Invoke(std::string_view typeFullName, std::string_view method,
                                       const engine::Value& instance, std::span<const engine::Value> arguments) {
    // One snapshot serves the whole call, so the checks and the invocation use the same module,
    // which stays referenced until the method returns.
    auto state = Snapshot();
    if (!state->module || !state->typeNames.contains(std::string(typeFullName))) return {};
    const engine::TypeInfo* type = state->module->types().Find(typeFullName);
    const engine::MethodInfo* found = type ? type->FindMethod(method) : nullptr;
    // A missing module, type or method gives an empty value and no error, so a caller cannot tell
    // it from a method that returned an empty value.
    if (!found) return {};
    return ReflectedCall::Invoke(*type, *found, instance, arguments);
}

engine::Task<void> HotUpdateManager::LoadMetadataForAOTAssembly(std::function<void()> onLoaded, LoadFailed onLoadFailed) {
    // Uses no member: the component may go away while the loads run.
    std::exception_ptr failure;
    std::vector<std::string> names;
    try {
        engine::Task<std::string> listLoad = LoadText(std::string(kAotDllListAddress));
        const std::string listText = co_await listLoad;
        names = ParseList(listText);
    } catch (...) {
        failure = std::current_exception();
    }
    // Images load one after another in list order. The first one that cannot be fetched stops the
    // loop, and images already handed to the runtime stay there.
    for (std::size_t i = 0; !failure && i < names.size(); ++i) {
        std::string image;
        try {
            std::string address = std::string(kAotImagePrefix) + names[i] + std::string(kAotImageSuffix);
            // The whole address is lowered, prefix and suffix included, not just the name from the
            // list.
            engine::Task<std::string> imageLoad = LoadText(engine::ToLowerAscii(std::move(address)));
            image = co_await imageLoad;
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        const auto code = engine::AotMetadataImage::LoadMetadataForAOTAssembly(
            std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()),
            engine::HomologousImageMode::SuperSet);
        // A refused image is only reported: the loop goes on, and onLoaded still runs if every
        // fetch succeeds.
        if (code != engine::LoadImageErrorCode::OK) ReportRefusedImage(code);
    }
    // The callbacks run outside the try blocks, so an exception thrown by one is not mistaken for
    // a failed load.
    if (failure) {
        if (onLoadFailed) onLoadFailed(failure);
        co_return;
    }
    if (onLoaded) onLoaded();
}

void HotUpdateManager::LoadHotfixAssembly(std::span<const std::uint8_t> bytes, std::function<void()> onLoaded) {
    // Load first: a refused module leaves the one in use in place.
    std::shared_ptr<engine::CodeModule> module = engine::CodeModule::Load(bytes);
    // Between this step and Record, other threads see a host without a module, and IsHotfixReady
    // returns false.
    Release();
    Record(std::move(module));
    if (onLoaded) onLoaded();
}

void HotUpdateManager::LoadHotfixAssemblyFromCurrentDomain(std::function<void()> onLoaded) {
    // The host is emptied before the search, so when no loaded module's name starts with "Hotfix"
    // it stays empty and onLoaded is not called. With several matches the first one listed is
    // used.
    Release();
    for (const auto& module : engine::CodeModule::Loaded()) {
        if (!module->simpleName().starts_with("Hotfix")) continue;
        Record(module);
        if (onLoaded) onLoaded();
        return;
    }
}

void HotUpdateManager::Release() { Replace(std::make_shared<HostState>()); }

// The module must not be null, since its name and types are read at once. The snapshot is filled
// completely before it is published, so no reader sees one module with another's type names.
void HotUpdateManager::Record(std::shared_ptr<engine::CodeModule> module) {
    auto next = std::make_shared<HostState>();
    next->fullName = module->fullName();
    for (const engine::TypeInfo* type : module->types().Types()) next->typeNames.insert(type->fullName);
    // Moved last, because the lines above still read through the pointer.
    next->module = std::move(module);
    Replace(std::move(next));
}

}  // namespace Project
