#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Value.h"

namespace Project {

class FreshFolder;

// The headless host's run, step by step: the platform layer, the local backend serving the
// content, the login road (environment lookup, guest sign-in, session, catalogue, patch
// download, verified module, entry template), the module's driver, the content's sheets, its
// effects, the sample views and battle, then frames, the analytics flush at quit and the
// telemetry queue. Every step writes one line of what it did to `out` and a failure, naming
// the step, its cause and the file or route, to `err`.
class HostSession {
public:
    // The battle's picture, written into the data folder at the battle's end.
    static constexpr const char* kBattlePictureFile = "battle.png";

    struct Options {
        std::filesystem::path contentFolder;
        // The signed module bytes; empty: no module is loaded.
        std::filesystem::path moduleFile;
        // The persistent data folder (bundle cache, preferences, served content); emptied at
        // the start of every run.
        std::filesystem::path dataFolder;
        // The backend (environment service, sign-in, functions, content, telemetry); empty:
        // the local backend, started in-process on 127.0.0.1 over HTTPS with a certificate made
        // for the run, which the host trusts alone, and serving the content folder.
        std::string backendUrl;
        // A PEM file of the certificates trusted for an outside backend, in place of the
        // system's store; empty: the system's store.
        std::filesystem::path backendCaFile;
        float frameDelta = 1.0f / 30.0f;
        int driverFrames = 3;
        int maximumTask = 4;
        // A step fails when nothing in it has moved for this long. The login road waits at
        // least one bundle download and a retry's delay, so its own retries and error decide.
        double stepTimeoutSeconds = 30.0;
        // Whole-request limit of one bundle download; 0: the asset system's own.
        int bundleRequestTimeoutSeconds = 0;
        // Seeds the engine's random generator for the battle, so a run repeats exactly.
        int seed = 0x5EED;
        // Wall time the sample battle may take before the host gives up.
        double battleTimeoutSeconds = 300.0;
    };

    HostSession(Options options, std::ostream& out, std::ostream& err);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // All steps in order; 0 when every step succeeded, else 1.
    int Run();

    void StartPlatform();
    // Checks the content folder and its catalog, and writes the served content: every asset
    // labelled "Patch", plus the metadata list, the module and the entry template.
    bool OpenContent();
    // The login scene, run until the entry template is instantiated; then the module's driver.
    bool RunLogin();
    // Whether the entry template's instance ("HotfixEntry...") stands in the active scene.
    [[nodiscard]] static bool EntryInstantiated();
    // After OpenContent: the sheets through the asset service and the parallel sheet loader.
    bool LoadSheets();
    // After OpenContent: plays the content's effect templates (label "effects") once each.
    bool PlayEffects();
    // After LaunchModule: the sample UI views, driven by their state machines, with a line per
    // change of the view stack.
    bool RunViews();
    // After LoadSheets: the module's sample battle, from its scene to its result and statistics,
    // and its picture (kBattlePictureFile in the data folder).
    bool RunBattle();
    // The report the module gave at the battle's end (absent before): what the result lines
    // print, and per battle second its ticks and CPU time ("ticksBySecond", "worldCpuBySecond",
    // "frameCpuBySecond").
    [[nodiscard]] const engine::Value& BattleReport() const noexcept { return battleReport_; }
    // When the session was made, and when the sample battle started (after RunBattle: its
    // set-up's start plus the set-up time the module reports; absent without a battle).
    [[nodiscard]] std::chrono::steady_clock::time_point StartedAt() const noexcept { return startedAt_; }
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> BattleStartedAt() const noexcept { return battleStartedAt_; }
    void RunDriverFrames();

private:
    // How a step's frames follow each other: with a wait for the work outside the main thread
    // (workers, the backend, requests on the wire) between them, or back to back when frames
    // alone move the step (its end comes after so many frames of game time).
    enum class Pace { WaitForOutside, BackToBack };
    // Runs frames at the fixed delta until done() holds; false once nothing has moved for
    // quietSeconds (0: the step timeout). What moves is what progress() tells, when given.
    bool RunFramesUntil(const std::function<bool()>& done, const std::function<std::string()>& progress = {},
                        double quietSeconds = 0, Pace pace = Pace::WaitForOutside);
    // How long the login road may stand still before the host gives up on it.
    [[nodiscard]] double LoginQuietSeconds() const;
    void PrintDriverJournal(const char* when);
    // Quits (the analytics flush runs) and waits until the telemetry queue is empty.
    bool FlushAtQuit();
    [[nodiscard]] std::string BackendBase() const;

    Options options_;
    std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> battleStartedAt_;
    std::ostream& out_;
    std::ostream& err_;
    // Sheet asset name -> its file in the content folder.
    std::map<std::string, std::string> sheetFiles_;
    bool moduleLoaded_ = false;
    engine::Value battleReport_;
    std::filesystem::path servedFolder_;
    struct Road;
    std::unique_ptr<Road> road_;
    // The emptied data folder; what the last run left in it is deleted while this one goes on.
    std::unique_ptr<FreshFolder> freshData_;
    // Loads the web library ahead of the login road.
    std::thread webLibrary_;
};

}  // namespace Project
