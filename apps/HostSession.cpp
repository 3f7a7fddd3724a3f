#include "apps/HostSession.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <ostream>
#include <thread>
#include <vector>

#include "apps/EffectReport.h"
#include "apps/HostBackend.h"
#include "apps/SheetReport.h"
#include "battle/tasks/BattleTaskTypes.h"
#include "battle/view/BattleViewTypes.h"
#include "battle/world/BattleWorldTypes.h"
#include "foundation/FoundationTypes.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/hotfix/HotUpdateManager.h"
#include "foundation/hotfix/HotfixHelper.h"
#include "foundation/lifecycle/Driver.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "foundation/sheets/ExcelSheetPreloadList.h"
#include "foundation/sheets/LoadExcelHelper.h"
#include "login/LoginTypes.h"
#include "login/PlayFabManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/PlayerPrefs.h"
#include "services/ServiceTypes.h"
#include "services/telemetry/ApplicationInsights.h"
#include "ui/AudioManager.h"
#include "ui/CanvasCoordinator.h"
#include "ui/LocalizationManager.h"
#include "ui/UiShellTypes.h"

namespace Project {

namespace {

constexpr const char* kSheetLabel = "sheets";
constexpr const char* kEffectLabel = "effects";
constexpr const char* kCatalogFile = "catalog.json";

bool ReadBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// The asset name the asset system gives an address: its last segment without the extension.
std::string AssetName(const std::string& address) {
    std::string name = address.substr(address.rfind('/') + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

HostSession::HostSession(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

HostSession::~HostSession() {
    assets::Addressables::Reset();
    engine::Application::Reset();
}

int HostSession::Run() {
    StartPlatform();
    if (!HostBackend(out_, err_).Run(options_.stepTimeoutSeconds)) return 1;
    if (!OpenContent()) return 1;
    if (!LaunchModule()) return 1;
    if (!LoadSheets()) return 1;
    if (!PlayEffects()) return 1;
    if (!RunViews()) return 1;
    if (!RunBattle()) return 1;
    RunDriverFrames();
    return 0;
}

void HostSession::StartPlatform() {
    engine::MainThreadQueue::SetMainThread();
    ApplicationInsights::InstallFoundationSink();
    PlayFabManager::InstallFoundationPlayerId();
    CanvasCoordinator::InstallFoundationScreenFitRate();
    LocalizationManager::InstallFoundationLookup();
    AudioManager::InstallFoundationAudio();
    RegisterFoundationTypes();
    BattleModule::RegisterBattleViewTypes();
    BattleModule::RegisterBattleWorldTypes();
    BattleModule::BehaviourTasks::RegisterBattleTaskTypes();
    RegisterUiShellTypes();
    RegisterServiceTypes();
    RegisterLoginTypes();
    engine::Application::SetIsEditor(false);
    std::error_code ignored;
    std::filesystem::create_directories(options_.dataFolder, ignored);
    engine::Application::SetPersistentDataPath(options_.dataFolder.string());
    engine::PlayerPrefs::SetDefaultFolder(options_.dataFolder.string());
    out_ << "platform: headless " << engine::Application::PlatformName(engine::Application::platform())
         << ", data folder " << options_.dataFolder.string() << '\n';
}

bool HostSession::LaunchModule() {
    if (options_.moduleFile.empty()) {
        out_ << "module: none configured\n";
        return true;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(options_.moduleFile, bytes)) {
        err_ << "host: cannot read module " << options_.moduleFile.string() << '\n';
        return false;
    }
    try {
        Morvant::LifeCycle::Driver::LaunchWithHotfix(bytes, std::string(Morvant::LifeCycle::Driver::HOTFIX_DRIVER_NAME),
                                                    {}, {});
    } catch (const std::exception& e) {
        err_ << "host: module " << options_.moduleFile.string() << " refused: " << e.what() << '\n';
        return false;
    }
    moduleLoaded_ = true;
    out_ << "module: \"" << HotUpdateManager::HotfixAssemblyFullName() << "\" verified and loaded from "
         << options_.moduleFile.filename().string() << ", " << HotUpdateManager::GetSystemTypes().size()
         << " types; driver \"" << Morvant::LifeCycle::Driver::HOTFIX_DRIVER_NAME << "\" launched\n";
    return true;
}

bool HostSession::OpenContent() {
    std::error_code error;
    if (!std::filesystem::is_directory(options_.contentFolder, error)) {
        err_ << "host: content folder not found: " << options_.contentFolder.string() << '\n';
        return false;
    }
    const std::filesystem::path catalog = options_.contentFolder / kCatalogFile;
    if (!std::filesystem::is_regular_file(catalog, error)) {
        err_ << "host: content catalog not found: " << catalog.string() << '\n';
        return false;
    }
    assets::AddressablesSettings settings;
    settings.cacheFolder = options_.dataFolder / "bundle-cache";
    settings.builtInCatalogPath = catalog;
    assets::Addressables::Configure(settings);
    // The asset service ignores a failed start-up; the host stops here and says why.
    auto init = assets::Addressables::InitializeAsync();
    init.WaitForCompletion();
    const bool initialized = init.Status() == assets::AsyncOperationStatus::Succeeded;
    const std::string why = initialized ? std::string() : engine::ExceptionMessage(init.OperationException());
    assets::Addressables::Release(init);
    if (!initialized || !assets::Addressables::IsInitialized()) {
        err_ << "host: content catalog refused: " << why << '\n';
        return false;
    }
    AssetManager::Instance();  // the asset service on the initialised asset system
    auto locations = assets::Addressables::LoadResourceLocationsAsync(kSheetLabel, assets::AssetKind::TextAsset);
    locations.WaitForCompletion();
    for (const auto& location : locations.Result()) {
        sheetFiles_[AssetName(location.primaryKey)] = location.primaryKey;
    }
    assets::Addressables::Release(locations);
    return true;
}

bool HostSession::LoadSheets() {
    const std::filesystem::path catalog = options_.contentFolder / kCatalogFile;

    std::string loadError;
    auto loadAssets = AssetManager::Instance()->LoadAssetsAsync<assets::TextAsset>(
        kSheetLabel, {}, {}, [&loadError](const std::exception_ptr& error) { loadError = error ? engine::ExceptionMessage(error) : "unknown error"; });
    if (!RunFramesUntil([&] { return loadAssets.IsCompleted(); })) {
        err_ << "host: loading the sheets of " << catalog.string() << " timed out\n";
        return false;
    }
    const auto sheetAssets = std::move(loadAssets).Result();
    if (!loadError.empty() || sheetAssets.empty()) {
        err_ << "host: cannot load the sheets of " << catalog.string() << ": "
             << (loadError.empty() ? "no asset is labelled \"sheets\"" : loadError) << '\n';
        return false;
    }

    auto* preload = engine::GameObject::Create("SheetPreload")->AddComponent<ExcelSheetPreloadList>();
    preload->preloadList.assign(sheetAssets.begin(), sheetAssets.end());
    ExcelSheetManager* manager = ExcelSheetManager::Instance();
    LoadExcelHelper helper;
    auto parse = helper.PrasePreloadListAsync(manager, preload, options_.maximumTask);
    if (!RunFramesUntil([&] { return parse.IsCompleted(); })) {
        err_ << "host: parsing the sheets of " << catalog.string() << " timed out\n";
        return false;
    }
    const LoadExcelHelper::Result result = std::move(parse).Result();
    for (const auto& failure : result.failures) {
        const auto file = sheetFiles_.find(failure.sheetAssetName);
        err_ << "host: " << (options_.contentFolder / (file != sheetFiles_.end() ? file->second : failure.sheetAssetName)).string()
             << ": " << failure.message << '\n';
    }
    if (!result.succeeded()) return false;

    // Filing order follows the parse tasks' ends: report in file order.
    std::vector<std::pair<std::string, ExcelSheetManager::SheetPtr>> sheets;
    for (const auto& [assetName, sheet] : manager->allDataSheets()) {
        const auto file = sheetFiles_.find(assetName);
        const std::string path = file != sheetFiles_.end() ? file->second : assetName;
        sheets.emplace_back(std::filesystem::path(path).filename().string(), sheet);
    }
    std::sort(sheets.begin(), sheets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out_ << "sheets: " << sheets.size() << " loaded in parallel (at most " << options_.maximumTask
         << " parses at once)\n";
    for (const auto& [fileName, sheet] : sheets) WriteSheetLine(out_, *sheet, fileName);
    return true;
}

bool HostSession::PlayEffects() {
    std::string loadError;
    auto load = AssetManager::Instance()->LoadAssetsAsync<engine::ObjectTemplate>(
        kEffectLabel, {}, {}, [&loadError](const std::exception_ptr& error) { loadError = error ? engine::ExceptionMessage(error) : "unknown error"; });
    if (!RunFramesUntil([&] { return load.IsCompleted(); })) {
        err_ << "host: loading the effects timed out\n";
        return false;
    }
    const auto templates = std::move(load).Result();
    if (!loadError.empty()) {
        err_ << "host: cannot load the effects: " << loadError << '\n';
        return false;
    }
    if (templates.empty()) {
        out_ << "effects: none in the content\n";
        return true;
    }
    return ReportEffects(templates, [this](const std::function<bool()>& done) { return RunFramesUntil(done); }, out_, err_);
}

void HostSession::RunDriverFrames() {
    if (!moduleLoaded_) return;
    PrintDriverJournal("through loading and the battle");
    HotfixHelper::Invoke(Morvant::LifeCycle::Driver::HOTFIX_DRIVER_NAME, "ClearJournal");
    for (int i = 0; i < options_.driverFrames; ++i) engine::Application::RunFrame(options_.frameDelta);
    engine::Application::SendPause(true);
    engine::Application::SendPause(false);
    engine::Application::Quit();
    out_ << "frames: " << options_.driverFrames << " at " << options_.frameDelta << " s, then pause, resume, quit\n";
    PrintDriverJournal("after the frames");
}

void HostSession::PrintDriverJournal(const char* when) {
    const engine::Value journal = HotfixHelper::Invoke(Morvant::LifeCycle::Driver::HOTFIX_DRIVER_NAME, "Journal");
    out_ << "driver journal " << when << ":";
    const engine::ValueList* entries = journal.TryList();
    if (entries == nullptr || entries->empty()) {
        out_ << " (empty)\n";
        return;
    }
    // Calls per entry, in the order each was first seen.
    std::vector<std::pair<std::string, int>> counts;
    for (const engine::Value& value : *entries) {
        const std::string* entry = value.TryString();
        const std::string name = entry ? *entry : std::string("?");
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
        if (found == counts.end()) counts.emplace_back(name, 1);
        else ++found->second;
    }
    for (std::size_t i = 0; i < counts.size(); ++i)
        out_ << (i ? ", " : " ") << counts[i].first << (counts[i].second > 1 ? " x" + std::to_string(counts[i].second) : "");
    out_ << '\n';
}

bool HostSession::RunFramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(options_.stepTimeoutSeconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::Application::RunFrame(options_.frameDelta);
        // Workers need wall time; frames stay at their fixed delta.
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace Project
