/*
 * Turns the command line, build-time defaults and environment variables into session options, runs
 * one session and returns its result as the exit code. Help and a refused command line end before
 * a session exists.
 */
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "apps/HostCommandLine.h"
#include "apps/HostSession.h"
#include "platform/core/HugePageHeap.h"

#ifndef BG_SAMPLE_MODULE_BYTES
#define BG_SAMPLE_MODULE_BYTES ""
#endif
#ifndef BG_HOST_DATA_DIR
#define BG_HOST_DATA_DIR ""
#endif

// Headless host: host CONTENT_FOLDER [MODULE_FILE] [--seed N], or host --help.
int main(int argc, char** argv) {
    using Project::HostCommandLine;
    // Tests the first character: an empty build-time folder selects one under the system's
    // temporary directory.
    const std::filesystem::path dataFolder = *BG_HOST_DATA_DIR ? std::filesystem::path(BG_HOST_DATA_DIR)
                                                               : std::filesystem::temp_directory_path() / "battlegame-host";
    Project::HostSession::Options options;
    const HostCommandLine line = HostCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case HostCommandLine::Action::Help:
            // No option has been filled in yet, so the usage shows the session's default seed.
            std::cout << HostCommandLine::Usage(dataFolder, options.seed);
            return HostCommandLine::kSucceeded;
        case HostCommandLine::Action::Refuse:
            std::cerr << "host: " << line.error << "\n\n" << HostCommandLine::Usage(dataFolder, options.seed);
            return HostCommandLine::kRefused;
        case HostCommandLine::Action::Run:
            break;
    }
    // Comes after the switch, so --help and a refused line return without reaching it.
    engine::HugePageHeap::RunAgainWithHugePages(argv);
    options.contentFolder = line.contentFolder;
    // With neither an argument nor a build-time module the path stays empty, and OpenContent
    // refuses it.
    options.moduleFile = line.moduleFile.empty() ? std::filesystem::path(BG_SAMPLE_MODULE_BYTES) : line.moduleFile;
    // Tests whether a seed was given, not its value, so a seed of 0 replaces the default too.
    if (line.seed) options.seed = *line.seed;
    options.dataFolder = dataFolder;
    // BG_BACKEND_URL points the host at another backend; unset, the local one runs in-process.
    if (const char* backend = std::getenv("BG_BACKEND_URL"); backend && *backend) options.backendUrl = backend;
    // BG_BACKEND_CA_FILE names a PEM file of the certificates trusted for that backend.
    if (const char* ca = std::getenv("BG_BACKEND_CA_FILE"); ca && *ca) options.backendCaFile = ca;
    return Project::HostSession(options, std::cout, std::cerr).Run();
}
