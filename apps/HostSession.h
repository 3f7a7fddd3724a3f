#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

namespace Project {

// The headless host's run, step by step: the platform layer, the signed hot-update module with
// its driver, the content's sheets (asset service + parallel sheet loading), its effects, then
// frames.
// Every step writes what it did to `out` and a failure, naming the file, to `err`.
class HostSession {
public:
    struct Options {
        std::filesystem::path contentFolder;
        // The signed module bytes; empty: no module is loaded.
        std::filesystem::path moduleFile;
        // The persistent data folder (bundle cache, preferences, module files).
        std::filesystem::path dataFolder;
        float frameDelta = 1.0f / 30.0f;
        int driverFrames = 3;
        int maximumTask = 4;
        double stepTimeoutSeconds = 30.0;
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
    // Checks the content folder and starts the asset service on its catalog.
    bool OpenContent();
    bool LaunchModule();
    // After OpenContent: the sheets through the asset service and the parallel sheet loader.
    bool LoadSheets();
    // After OpenContent: plays the content's effect templates (label "effects") once each.
    bool PlayEffects();
    // After LaunchModule: the sample UI views, driven by their state machines, with a line per
    // change of the view stack.
    bool RunViews();
    // After LoadSheets: the module's sample battle, from its scene to its result and statistics.
    bool RunBattle();
    void RunDriverFrames();

private:
    // Runs frames at the fixed delta until done() holds; false after the step's time-out.
    bool RunFramesUntil(const std::function<bool()>& done);
    void PrintDriverJournal(const char* when);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    // Sheet asset name -> its file in the content folder.
    std::map<std::string, std::string> sheetFiles_;
    bool moduleLoaded_ = false;
};

}  // namespace Project
