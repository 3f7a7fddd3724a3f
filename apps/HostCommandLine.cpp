/*
 * Turns the host's arguments into a run, help or refuse decision without printing or exiting, and
 * builds the usage text. A refusal carries its reason in `error`, and the caller acts on the
 * `action` it gets back.
 */
#include "apps/HostCommandLine.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "apps/HostSession.h"
#include "platform/core/HugePageHeap.h"

namespace Project {
namespace {

HostCommandLine Refused(std::string why) {
    HostCommandLine line;
    line.action = HostCommandLine::Action::Refuse;
    line.error = std::move(why);
    return line;
}

// The overload with an error code returns false for a missing or unreadable path instead of
// throwing.
bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

}  // namespace

HostCommandLine HostCommandLine::Parse(const std::vector<std::string>& args) {
    // Help is looked for before anything else, so it wins even where the rest would be refused, as
    // in "--seed --help".
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            HostCommandLine line;
            line.action = Action::Help;
            return line;
        }
    HostCommandLine line;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--seed") {
            if (i + 1 >= args.size()) return Refused("--seed takes a whole number");
            // Takes the next argument whatever it looks like, so "--seed -5" is a negative seed
            // and not an unknown option. If the option is repeated, the last one counts.
            const std::string& text = args[++i];
            char* end = nullptr;
            // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE
            // would refuse a good number.
            errno = 0;
            const long long seed = std::strtoll(text.c_str(), &end, 10);
            // Empty text needs its own test, as strtoll returns 0 for it with `end` at the
            // terminator. `*end` catches trailing characters as in "12x", and the range test
            // refuses 2147483648, which would not fit the int seed.
            if (text.empty() || *end || errno == ERANGE || seed < INT32_MIN || seed > INT32_MAX)
                return Refused("--seed takes a whole 32-bit number, not \"" + text + "\"");
            line.seed = static_cast<int>(seed);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is no option, because of the size test, and counts as a positional
            // argument.
            return Refused("unknown option \"" + arg + "\"");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty()) return Refused("no content folder given");
    // Tested before the general count, so that a second content folder gets a message of its own
    // instead of being taken for the module file.
    if (positional.size() == 2 && IsFolder(positional[1]))
        return Refused("a second folder \"" + positional[1] + "\": the host serves one content folder");
    if (positional.size() > 2) return Refused("too many arguments (\"" + positional[2] + "\")");
    line.action = Action::Run;
    // Taken as given: whether the folder exists is not checked here.
    line.contentFolder = positional[0];
    if (positional.size() == 2) line.moduleFile = positional[1];
    return line;
}

std::string HostCommandLine::Usage(const std::filesystem::path& dataFolder, int defaultSeed) {
    // A std::string, so that `+` can join it to the literals. The tunable, the picture's file
    // name, the default seed and the exit codes are inserted from their constants or arguments, so
    // the text follows when they change.
    const std::string tunable = engine::HugePageHeap::kTunable;
    return "usage: host CONTENT_FOLDER [MODULE_FILE] [--seed N]\n"
           "       host --help\n"
           "\n"
           "Serves CONTENT_FOLDER (e.g. content/sample) as the patch, signs in against the backend,\n"
           "downloads the patch, checks the signature of the hot-update module MODULE_FILE (by default\n"
           "the sample module built beside the host) and loads it, reports the sheets, effects and views,\n"
           "and fights the sample battle to its result.\n"
           "\n"
           "options:\n"
           "  --seed N        seeds the battle's random generator: N is a whole 32-bit number (default\n"
           "                  " + std::to_string(defaultSeed) + "); the same seed fights the same battle\n"
           "  --help, -h      prints this text and exits\n"
           "\n"
           "environment:\n"
           "  BG_BACKEND_URL  the backend to sign in to and download from; unset or empty, a local\n"
           "                  backend runs in-process on 127.0.0.1 at a port the system picks\n"
           "  GLIBC_TUNABLES  the host runs itself again with " + tunable + "=1 added, so that its heap\n"
           "                  sits on transparent huge pages; a value that names " + tunable + "\n"
           "                  is kept as it is\n"
           "  The module's public key is built in (CMake setting BG_MODULE_PUBLIC_KEY_FILE).\n"
           "\n"
           "output:\n"
           "  standard output  a line a step (content, backend, login road, module, sheets, effects,\n"
           "                   views), the battle's moments, its result, the path of its picture,\n"
           "                   the fighter table, and the module driver's journal\n"
           "  standard error   what failed: the step, its cause and the file or route\n"
           "  data folder      " + dataFolder.string() + " (emptied at every run): the served\n"
           "                   content, caches, preferences, and the battle's picture " + HostSession::kBattlePictureFile + "\n"
           "\n"
           "exit codes:\n"
           "  " + std::to_string(kSucceeded) + "  every step succeeded (or --help)\n"
           "  " + std::to_string(kStepFailed) + "  a step failed; standard error names it\n"
           "  " + std::to_string(kRefused) + "  the command line was refused (the reason, then this text, on standard error)\n";
}

}  // namespace Project
