#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Project {

// The host program's command line: host CONTENT_FOLDER [MODULE_FILE] [--seed N], or --help.
struct HostCommandLine {
    // Exit codes of the host program.
    static constexpr int kSucceeded = 0;
    static constexpr int kStepFailed = 1;
    static constexpr int kRefused = 2;

    enum class Action { Run, Help, Refuse };
    Action action = Action::Refuse;
    std::filesystem::path contentFolder;
    // Empty: the sample module built beside the host.
    std::filesystem::path moduleFile;
    std::optional<int> seed;
    // Why the command line was refused.
    std::string error;

    // The arguments after the program's name. --help anywhere asks for the usage; an unknown
    // option, a missing or malformed seed, a second folder or a third argument is refused.
    [[nodiscard]] static HostCommandLine Parse(const std::vector<std::string>& args);
    // What --help prints: the arguments, the environment the host reads, what it prints and
    // writes (the data folder given), and the exit codes.
    [[nodiscard]] static std::string Usage(const std::filesystem::path& dataFolder, int defaultSeed);
};

}  // namespace Project
