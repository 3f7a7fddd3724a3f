/*
 * Tests the host's command line at two levels. The first three tests call HostCommandLine::Parse
 * and Usage directly and look at the action, the fields and the text; the last runs the built
 * program through a shell and checks its exit code and what it prints. RunHost joins both output
 * streams into one string, so the order of reason and usage can be checked too.
 */
#include "apps/HostCommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace Project {
namespace {

namespace fs = std::filesystem;
using Action = HostCommandLine::Action;

TEST(HostCommandLineTest, ReadsFolderModuleAndSeed) {
    testsupport::TempFolder temp("host-command-line-test");
    const std::string folder = temp.path().string();
    const std::string module = (temp.path() / "module.bytes").string();
    // An absent option leaves the seed empty, which keeps it apart from any given number. The
    // option may stand before, between or after the names, and both ends of the int range are
    // accepted.
    struct Case {
        std::vector<std::string> args;
        std::string module;
        std::optional<int> seed;
    } cases[] = {
        {{folder}, "", std::nullopt},
        {{folder, module}, module, std::nullopt},
        {{"--seed", "7", folder}, "", 7},
        {{folder, "--seed", "-2147483648", module}, module, INT32_MIN},
        {{folder, "--seed", "2147483647"}, "", INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const HostCommandLine line = HostCommandLine::Parse(c.args);
        ASSERT_EQ(line.action, Action::Run) << line.error;
        EXPECT_EQ(line.contentFolder, fs::path(folder));
        EXPECT_EQ(line.moduleFile, fs::path(c.module));
        EXPECT_EQ(line.seed, c.seed);
    }
}

TEST(HostCommandLineTest, HelpWinsAndBadArgumentsAreRefused) {
    testsupport::TempFolder temp("host-command-line-test");
    const std::string folder = temp.path().string();
    const std::string other = (temp.path() / "other").string();
    // This path must be a real directory: a case below reports it as a second folder, while the
    // test above accepts a second name with nothing at it as the module file.
    fs::create_directories(other);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {folder, "--help"}, {"--bogus", "--help"}}) {
        EXPECT_EQ(HostCommandLine::Parse(args).action, Action::Help) << testing::PrintToString(args);
    }
    // error is a part of the expected message; an empty one marks the case that must be accepted.
    // The seeds 2147483648 and -2147483649 lie one step outside the int range and must be refused,
    // not wrapped.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "no content folder given"},
        {{"--seed", "7"}, "no content folder given"},
        {{folder, "--bogus"}, "unknown option \"--bogus\""},
        {{"-"}, ""},
        {{folder, other}, "a second folder \"" + other + "\""},
        {{folder, "a.bytes", "b"}, "too many arguments (\"b\")"},
        {{folder, "--seed"}, "--seed takes a whole number"},
        {{folder, "--seed", "seven"}, "not \"seven\""},
        {{folder, "--seed", "7x"}, "not \"7x\""},
        {{folder, "--seed", ""}, "not \"\""},
        {{folder, "--seed", "2147483648"}, "not \"2147483648\""},
        {{folder, "--seed", "-2147483649"}, "not \"-2147483649\""},
        {{folder, "--seed", "99999999999999999999"}, "not \"99999999999999999999\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const HostCommandLine line = HostCommandLine::Parse(c.args);
        if (c.error.empty()) {
            // A lone "-" is a name, not an option.
            EXPECT_EQ(line.action, Action::Run);
            continue;
        }
        EXPECT_EQ(line.action, Action::Refuse);
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
}

TEST(HostCommandLineTest, UsageNamesArgumentsEnvironmentOutputAndExitCodes) {
    // The parts are matched literally, one of them across a line break and its indent, so
    // re-wrapping the usage text fails this test.
    const std::string usage = HostCommandLine::Usage("/data/host", 24301);
    for (const char* part : {"usage: host CONTENT_FOLDER [MODULE_FILE] [--seed N]", "--help", "(default\n                  24301)",
                             "BG_BACKEND_URL", "GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", "BG_MODULE_PUBLIC_KEY_FILE",
                             "standard output", "standard error", "/data/host (emptied at every run)", "battle.png",
                             "  0  every step succeeded", "  1  a step failed", "  2  the command line was refused"})
        EXPECT_NE(usage.find(part), std::string::npos) << part << "\n" << usage;
}

struct ProgramRun {
    // Stays or becomes -1 when no pipe could be opened or the process did not exit normally, so it
    // matches no expected code.
    int code = -1;
    std::string output;  // standard output and error together
};

// The arguments go into the shell command as they are, so callers must quote paths themselves.
ProgramRun RunHost(const std::string& arguments) {
    ProgramRun run;
    const std::string command = std::string("'") + BG_HOST_PROGRAM + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads to the end of the output before pclose waits for the process, and appends by length
    // because the buffer has no terminating zero.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The program itself: the usage on --help with 0, on a refusal after the reason with 2.
TEST(HostCommandLineTest, ProgramPrintsUsageAndExitsWithItsCodes) {
    const ProgramRun help = RunHost("--help");
    EXPECT_EQ(help.code, 0) << help.output;
    // rfind from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(help.output.rfind("usage: host CONTENT_FOLDER", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("exit codes:"), std::string::npos) << help.output;

    const std::string source = std::string("'") + BG_SOURCE_DIR + "/content/sample'";
    // An unknown option without and with a folder, two folders, and no arguments at all.
    for (const std::string& arguments : {std::string("--bogus"), source + " --bogus", source + " " + source, std::string()}) {
        SCOPED_TRACE(arguments);
        const ProgramRun refused = RunHost(arguments);
        EXPECT_EQ(refused.code, 2) << refused.output;
        EXPECT_EQ(refused.output.rfind("host: ", 0), 0u) << refused.output;
        EXPECT_NE(refused.output.find("\n\nusage: host CONTENT_FOLDER"), std::string::npos) << refused.output;
        EXPECT_EQ(refused.output.find("platform: "), std::string::npos) << "the host ran: " << refused.output;
    }
}

}  // namespace
}  // namespace Project
