#include <cstdio>
#include <filesystem>

#include "platform/core/Debug.h"

// Headless host: runs the sample content.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: host CONTENT_FOLDER\n");
        return 2;
    }
    std::filesystem::path content(argv[1]);
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "host: content folder not found: %s\n", content.string().c_str());
        return 1;
    }
    engine::Debug::Log("host: content " + content.string());
    return 0;
}
