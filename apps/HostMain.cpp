#include <cstdio>
#include <filesystem>
#include <iostream>

#include "apps/HostSession.h"

#ifndef BG_SAMPLE_MODULE_BYTES
#define BG_SAMPLE_MODULE_BYTES ""
#endif
#ifndef BG_HOST_DATA_DIR
#define BG_HOST_DATA_DIR ""
#endif

// Headless host: host CONTENT_FOLDER [MODULE_FILE]
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: host CONTENT_FOLDER [MODULE_FILE]\n");
        return 2;
    }
    Project::HostSession::Options options;
    options.contentFolder = argv[1];
    options.moduleFile = argc == 3 ? argv[2] : BG_SAMPLE_MODULE_BYTES;
    options.dataFolder = *BG_HOST_DATA_DIR ? std::filesystem::path(BG_HOST_DATA_DIR)
                                           : std::filesystem::temp_directory_path() / "battlegame-host";
    return Project::HostSession(options, std::cout, std::cerr).Run();
}
