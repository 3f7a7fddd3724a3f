/*
 * Takes a headless run from platform setup through content, login, sheets, effects, views and
 * battle to the quit, and stops at the first step that fails. The content is first copied into a
 * served folder with a rewritten catalogue; the login road fetches that, and the sheets and
 * effects are then asked for by label through the asset system. Steps that wait for such work do
 * so in RunFramesUntil, which keeps running frames until a condition holds or time runs out. The
 * map sheetFiles_, filled while the content is opened, lets the sheet step name files in its
 * messages.
 */
#include "apps/HostSession.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <ostream>
#include <thread>
#include <vector>

#include "apps/EffectReport.h"
#include "apps/FreshFolder.h"
#include "apps/HostJavaSide.h"
#include "apps/ProgramTypes.h"
#include "apps/SheetReport.h"
#include "foundation/assets/AssetManager.h"
#include "foundation/hotfix/HotUpdateManager.h"
#include "foundation/hotfix/HotfixHelper.h"
#include "foundation/lifecycle/Driver.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "foundation/sheets/ExcelSheetPreloadList.h"
#include "foundation/sheets/LoadExcelHelper.h"
#include "login/LoginContentUpdate.h"
#include "login/LoginHotfixEntry.h"
#include "login/PlayFabManager.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/net/WebRequestDriver.h"
#include "services/telemetry/ApplicationInsights.h"
#include "ui/AudioManager.h"
#include "ui/CanvasCoordinator.h"
#include "ui/LocalizationManager.h"

namespace Project {

namespace {

constexpr const char* kSheetLabel = "sheets";
constexpr const char* kEffectLabel = "effects";
// The catalogue read from the content folder; the rewritten one is served under another name,
// catalog_cached.json.
constexpr const char* kCatalogFile = "catalog.json";
constexpr const char* kAotListAddress = "hotfix/strippedaot/aotdlllist.json";
// The entry template: the module's adaptor on a common behaviour, so the module's code runs as
// soon as the template is instantiated.
constexpr const char* kEntryTemplate = R"({"name": "HotfixEntry", "components": [{"type": "Project.CommonBehaviour",
  "fields": {"behaviourName": "Project.Sample.RecordingAdaptor", "intValues": [1]}}]})";

// The whole file in one read (the module is megabytes; a character at a time costs a second in
// debug builds).
bool ReadBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes) {
    // Opening at the end makes tellg give the file's size; a failed tellg gives -1, which is
    // refused below.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // A short read sets the stream's fail state, so a file that shrank after it was measured
    // counts as unreadable. An empty file succeeds with no bytes.
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Between two frames: up to a millisecond for workers and the backend, less when a request's
// socket has something for the next frame first.
void WaitForOutsideWork() {
    auto& web = net::WebRequestDriver::Instance();
    if (web.ActiveCount() > 0) web.Wait(1);
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The asset name the asset system gives an address: its last segment without the extension.
std::string AssetName(const std::string& address) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole address is kept.
    // "hotfix/strippedaot/aotdlllist.json" becomes "aotdlllist.json" here and "aotdlllist" after
    // the next line.
    std::string name = address.substr(address.rfind('/') + 1);
    // Cuts at the last dot only, so "a.b.json" gives "a.b"; a name whose only dot comes first,
    // such as ".json", stays whole.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

// The order matters: the login needs the folder OpenContent prepared, and the later steps need
// what the login brought in. A failed step returns 1 at once, which skips the driver frames and
// the flush; the destructor still stops the backend and resets the shared settings.
int HostSession::Run() {
    StartPlatform();
    if (!OpenContent()) return 1;
    if (!RunLogin()) return 1;
    if (!LoadSheets()) return 1;
    if (!PlayEffects()) return 1;
    if (!RunViews()) return 1;
    if (!RunBattle()) return 1;
    // Ends by quitting the application, so it has to come before the flush, which waits for the
    // analytics and telemetry still to be sent.
    RunDriverFrames();
    return FlushAtQuit() ? 0 : 1;
}

// Prepares the process-wide state the later steps rely on. The library thread started here is
// joined in the destructor, and the joinable test keeps a second call from assigning over a
// running thread, which would terminate the program.
void HostSession::StartPlatform() {
    // The login road's first request would wait for the web library to load: it loads now,
    // while the platform and the content are made ready.
    if (!webLibrary_.joinable()) webLibrary_ = std::thread(&net::WebRequestDriver::PreloadLibrary);
    // The thread that calls Run becomes the main thread; RunFramesUntil later runs the frames on
    // it.
    engine::MainThreadQueue::SetMainThread();
    InstallHostJavaSide();
    ApplicationInsights::InstallFoundationSink();
    PlayFabManager::InstallFoundationPlayerId();
    CanvasCoordinator::InstallFoundationScreenFitRate();
    LocalizationManager::InstallFoundationLookup();
    AudioManager::InstallFoundationAudio();
    RegisterProgramTypes();  // before the first scene; nothing registers types on first use
    engine::Application::SetIsEditor(false);
    // A fresh data folder every run: no stored catalogue, cache, sign-in or preference.
    freshData_ = std::make_unique<FreshFolder>(options_.dataFolder);
    // Set once the fresh folder has been made. The served content and the login's bundle cache go
    // under the same folder later.
    engine::Application::SetPersistentDataPath(options_.dataFolder.string());
    engine::PlayerPrefs::SetDefaultFolder(options_.dataFolder.string());
    out_ << "platform: headless " << engine::Application::PlatformName(engine::Application::platform())
         << ", data folder " << options_.dataFolder.string() << '\n';
}

// Checks the content folder, the catalogue and the module before anything is written, each with
// its own message, then builds the folder to serve: a copy of the content, three added files and a
// new catalogue. The path checks take an error code, so a missing path gives false instead of an
// exception.
bool HostSession::OpenContent() {
    std::error_code error;
    if (!std::filesystem::is_directory(options_.contentFolder, error)) {
        err_ << "host: content folder not found: " << options_.contentFolder.string() << '\n';
        return false;
    }
    const std::filesystem::path catalogFile = options_.contentFolder / kCatalogFile;
    if (!std::filesystem::is_regular_file(catalogFile, error)) {
        err_ << "host: content catalog not found: " << catalogFile.string() << '\n';
        return false;
    }
    std::vector<std::uint8_t> text;
    assets::ContentCatalog catalog;
    try {
        // Throwing here sends an unreadable file through the same refusal message as a malformed
        // one.
        if (!ReadBytes(catalogFile, text)) throw std::runtime_error("cannot be read");
        catalog = assets::ContentCatalog::Parse(std::string(text.begin(), text.end()));
    } catch (const std::exception& e) {
        err_ << "host: content catalog refused: " << catalogFile.string() << ": " << e.what() << '\n';
        return false;
    }
    std::vector<std::uint8_t> module;
    if (options_.moduleFile.empty() || !ReadBytes(options_.moduleFile, module)) {
        err_ << "host: cannot read module " << options_.moduleFile.string() << '\n';
        return false;
    }
    // The served content: the folder's assets and the hot-update files, all in the patch.
    servedFolder_ = options_.dataFolder / "served";
    std::filesystem::copy(options_.contentFolder, servedFolder_, std::filesystem::copy_options::recursive, error);
    // Writes one extra file and lists it in the catalogue. The address doubles as the path below
    // the served folder, and the hash and size come from the same bytes that are written, so the
    // entry matches its file. The parent folders are made first because an output stream does not
    // create them.
    auto add = [&](const std::string& address, assets::AssetKind kind, const std::string& bytes) {
        std::filesystem::create_directories((servedFolder_ / address).parent_path(), error);
        std::ofstream(servedFolder_ / address, std::ios::binary) << bytes;
        catalog.entries.push_back({address, kind, address, assets::Sha256::Hex(bytes), static_cast<std::int64_t>(bytes.size()), {}});
    };
    add(kAotListAddress, assets::AssetKind::TextAsset, "[]");
    add(LoginHotfixEntry::kHotfixAddress, assets::AssetKind::TextAsset, std::string(module.begin(), module.end()));
    add(LoginHotfixEntry::kEntryAddress, assets::AssetKind::ObjectTemplate, kEntryTemplate);
    // Runs after the three additions so that they carry the patch label too. An address ending in
    // "units.json" is filed under "units"; if two addresses share an asset name, the later entry's
    // file is kept.
    for (auto& entry : catalog.entries) {
        entry.labels.emplace_back(LoginContentUpdate::kPatchLabel);
        sheetFiles_[AssetName(entry.address)] = entry.file;
    }
    catalog.id = "remote";
    // Names AssetManager::RuntimePath instead of a fixed address; RunLogin clears that path before
    // it creates the login scene.
    catalog.base = "{Project.AssetManager.RuntimePath}";
    // The stream is a temporary, closed at the end of this statement, so the check below sees the
    // finished file.
    std::ofstream(servedFolder_ / "catalog_cached.json", std::ios::binary) << catalog.ToJson();
    if (!std::filesystem::is_regular_file(servedFolder_ / "catalog_cached.json", error)) {
        err_ << "host: cannot write the served content to " << servedFolder_.string() << '\n';
        return false;
    }
    out_ << "content: " << catalog.entries.size() << " assets of " << options_.contentFolder.string() << " served as the \""
         << LoginContentUpdate::kPatchLabel << "\" patch, with " << kAotListAddress << ", " << LoginHotfixEntry::kHotfixAddress
         << " (" << options_.moduleFile.filename().string() << ") and " << LoginHotfixEntry::kEntryAddress << '\n';
    return true;
}

// Loads the labelled assets, parses them in parallel tasks and prints one line per sheet. Both
// stages wait by running frames, and a timeout, a load error, an empty label or a failed parse
// ends the step with a message.
bool HostSession::LoadSheets() {
    const std::filesystem::path catalog = options_.contentFolder / kCatalogFile;

    std::string loadError;
    // A failed load reports through the callback, not the result. A null error still gets a text,
    // because a non-empty loadError is what marks the failure below.
    auto loadAssets = AssetManager::Instance()->LoadAssetsAsync<assets::TextAsset>(
        kSheetLabel, {}, {}, [&loadError](const std::exception_ptr& error) { loadError = error ? engine::ExceptionMessage(error) : "unknown error"; });
    if (!RunFramesUntil([&] { return loadAssets.IsCompleted(); })) {
        err_ << "host: loading the sheets of " << catalog.string() << " timed out\n";
        return false;
    }
    // Result is taken from the moved task, so it can be read once, and only after the wait above
    // has seen the task completed.
    const auto sheetAssets = std::move(loadAssets).Result();
    // Sheets are required, so an empty list is a failure here, unlike in PlayEffects.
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
    // Prints each failure before returning, so one run shows all the sheets that did not parse. A
    // failure knows only its asset name; sheetFiles_ turns that back into a file, and an unknown
    // name is printed as it is.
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

// Hands the loaded templates to ReportEffects together with a function that runs frames, so the
// report can advance game time without knowing the session. The 0 passed as quiet time selects the
// ordinary step timeout.
bool HostSession::PlayEffects() {
    std::string loadError;
    auto load = AssetManager::Instance()->LoadAssetsAsync<engine::ObjectTemplate>(
        kEffectLabel, {}, {}, [&loadError](const std::exception_ptr& error) { loadError = error ? engine::ExceptionMessage(error) : "unknown error"; });
    if (!RunFramesUntil([&] { return load.IsCompleted(); })) {
        err_ << "host: loading the effects timed out\n";
        return false;
    }
    const auto templates = std::move(load).Result();
    // Tested before the empty list, so that a failed load which gave no templates is not reported
    // as content without effects.
    if (!loadError.empty()) {
        err_ << "host: cannot load the effects: " << loadError << '\n';
        return false;
    }
    if (templates.empty()) {
        out_ << "effects: none in the content\n";
        return true;
    }
    // The effects play in game time: their frames need no wait between them.
    return ReportEffects(templates, [this](const std::function<bool()>& done) { return RunFramesUntil(done, {}, 0, Pace::BackToBack); },
                         out_, err_);
}

// Prints the module's journal in two parts, before and after a fixed run of frames. Does nothing
// unless the login launched the module's driver.
void HostSession::RunDriverFrames() {
    if (!moduleLoaded_) return;
    PrintDriverJournal("through loading and the battle");
    // Without this the second report would count the calls of the first one again.
    HotfixHelper::Invoke(Morvant::LifeCycle::Driver::HOTFIX_DRIVER_NAME, "ClearJournal");
    for (int i = 0; i < options_.driverFrames; ++i) engine::Application::RunFrame(options_.frameDelta);
    engine::Application::SendPause(true);
    engine::Application::SendPause(false);
    engine::Application::Quit();
    out_ << "frames: " << options_.driverFrames << " at " << options_.frameDelta << " s, then pause, resume, quit\n";
    // Comes after the quit so that what the driver recorded for pause, resume and quit is
    // included.
    PrintDriverJournal("after the frames");
}

// Fetches the journal from the module and prints it condensed: the entries A, A, B, A come out as
// "A x3, B". How calls of different kinds were interleaved is lost.
void HostSession::PrintDriverJournal(const char* when) {
    const engine::Value journal = HotfixHelper::Invoke(Morvant::LifeCycle::Driver::HOTFIX_DRIVER_NAME, "Journal");
    out_ << "driver journal " << when << ":";
    // A value that is not a list gives a null pointer and is printed like an empty journal.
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
        // The linear search over a vector keeps first-seen order, which a map keyed by name would
        // not.
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
        if (found == counts.end()) counts.emplace_back(name, 1);
        else ++found->second;
    }
    for (std::size_t i = 0; i < counts.size(); ++i)
        out_ << (i ? ", " : " ") << counts[i].first << (counts[i].second > 1 ? " x" + std::to_string(counts[i].second) : "");
    out_ << '\n';
}

// Returns true once done holds and false when the quiet time has passed. Without a progress
// function that time limits the whole wait; with one, each change of its text starts it anew, so
// with 10 s of quiet a change at 8 s moves the deadline to 18 s. The condition may be called twice
// between two frames, so it must bear repeated calls.
bool HostSession::RunFramesUntil(const std::function<bool()>& done, const std::function<std::string()>& progress,
                                 double quietSeconds, Pace pace) {
    using Clock = std::chrono::steady_clock;
    // Zero or a negative number selects the session's step timeout. The limit is wall time on a
    // steady clock, independent of the game time that frames add.
    const auto quiet = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(quietSeconds > 0 ? quietSeconds : options_.stepTimeoutSeconds));
    std::string seen = progress ? progress() : std::string();
    auto deadline = Clock::now() + quiet;
    while (!done()) {
        if (progress) {
            std::string now = progress();
            if (now != seen) {
                seen = std::move(now);
                deadline = Clock::now() + quiet;
            }
        }
        // Checked after done, so a condition met during a late frame still counts as success. A
        // frame that is already running is not interrupted.
        if (Clock::now() > deadline) return false;
        engine::Application::RunFrame(options_.frameDelta);
        // Workers need wall time; frames stay at their fixed delta.
        if (pace == Pace::WaitForOutside && !done()) WaitForOutsideWork();
    }
    return true;
}

}  // namespace Project
