#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "apps/HostSession.h"
#include "platform/core/HugePageHeap.h"

#ifndef BG_SAMPLE_MODULE_BYTES
#define BG_SAMPLE_MODULE_BYTES ""
#endif
#ifndef BG_HOST_DATA_DIR
#define BG_HOST_DATA_DIR ""
#endif

namespace {

int Usage() {
    std::fprintf(stderr, "usage: host CONTENT_FOLDER [MODULE_FILE] [--seed N]\n");
    return 2;
}

}  // namespace

// Headless host: host CONTENT_FOLDER [MODULE_FILE] [--seed N]
int main(int argc, char** argv) {
    engine::HugePageHeap::RunAgainWithHugePages(argv);
    Project::HostSession::Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0) {
            if (i + 1 >= argc) return Usage();
            char* end = nullptr;
            const long seed = std::strtol(argv[++i], &end, 10);
            if (!*argv[i] || *end || seed < INT32_MIN || seed > INT32_MAX) {
                std::fprintf(stderr, "host: --seed takes a whole number, not \"%s\"\n", argv[i]);
                return 2;
            }
            options.seed = static_cast<int>(seed);
        } else {
            positional.emplace_back(argv[i]);
        }
    }
    if (positional.empty() || positional.size() > 2) return Usage();
    options.contentFolder = positional[0];
    options.moduleFile = positional.size() == 2 ? positional[1] : BG_SAMPLE_MODULE_BYTES;
    options.dataFolder = *BG_HOST_DATA_DIR ? std::filesystem::path(BG_HOST_DATA_DIR)
                                           : std::filesystem::temp_directory_path() / "battlegame-host";
    // BG_BACKEND_URL points the host at another backend; unset, the local one runs in-process.
    if (const char* backend = std::getenv("BG_BACKEND_URL"); backend && *backend) options.backendUrl = backend;
    // BG_BACKEND_CA_FILE names a PEM file of the certificates trusted for that backend.
    if (const char* ca = std::getenv("BG_BACKEND_CA_FILE"); ca && *ca) options.backendCaFile = ca;
    return Project::HostSession(options, std::cout, std::cerr).Run();
}
