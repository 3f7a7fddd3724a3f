// The host's start-up: the process floor (`host --help` run to its end, beside /bin/true in the
// same run) and the host's start to the battle's start on a copy of the sample content. The
// second runs this program again as a child that plays the host's part (the same libraries,
// static initialisers and huge-page restart, then the host's session): from the moment the
// child is spawned to the moment the battle starts, split into the process's own start (to the
// session's start) and the session's steps (to the battle's start, whose last part is the
// battle's own set-up as the sample module measures it). Medians of several runs, with the
// fastest and slowest beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apps/HostSession.h"
#include "platform/core/HugePageHeap.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kChildFlag = "--start-up-child";

// One folder per process, so benchmarks running side by side do not share their content.
const fs::path kRoot = fs::temp_directory_path() / ("start-up-bench-" + std::to_string(getpid()));

struct Spread {
    double median = 0, min = 0, max = 0;
};

Spread SpreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

void Report(benchmark::State& state, const std::string& name, const Spread& s) {
    state.counters[name + "_ms"] = s.median * 1e3;
    state.counters[name + "_min_ms"] = s.min * 1e3;
    state.counters[name + "_max_ms"] = s.max * 1e3;
}

// Spawns a program with its output dropped (it inherits every descriptor not marked
// close-on-exec); its id, or -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : child;
}

bool Succeeded(pid_t child) {
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Wall seconds of one run of a program to its end; negative when it fails.
double RunSeconds(const std::vector<std::string>& args) {
    const auto start = Clock::now();
    const pid_t child = Spawn(args);
    const bool ok = Succeeded(child);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return ok ? seconds : -1;
}

void BM_ProcessFloor(benchmark::State& state) {
    constexpr int kRuns = 21;
    std::vector<double> host, baseline;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            // In turn, so both see the same machine.
            const double h = RunSeconds({BG_HOST_PROGRAM, "--help"});
            const double b = RunSeconds({"/bin/true"});
            if (h < 0 || b < 0) return state.SkipWithError("host --help or /bin/true failed");
            host.push_back(h);
            baseline.push_back(b);
        }
    }
    const Spread h = SpreadOf(host), b = SpreadOf(baseline);
    Report(state, "host_help", h);
    Report(state, "true", b);
    state.counters["ratio_to_true"] = b.median > 0 ? h.median / b.median : 0;
}
BENCHMARK(BM_ProcessFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// What a child tells its parent: whether the host's run succeeded, and the session's and the
// battle's start on the steady clock (one clock for every process of the machine).
struct ChildResult {
    bool ok = false;
    Clock::rep sessionStart = 0, battleStart = 0;
    double setUp = 0;
};

// The child's part: the host's session on the content, as the host program runs it.
int RunChild(int argc, char** argv) {
    if (argc != 5) return 2;
    engine::HugePageHeap::RunAgainWithHugePages(argv);
    Project::HostSession::Options options;
    options.contentFolder = argv[2];
    options.dataFolder = argv[3];
    options.moduleFile = BG_SAMPLE_MODULE_BYTES;
    const int channel = std::atoi(argv[4]);
    std::ostringstream out, err;
    ChildResult r;
    {
        Project::HostSession session(options, out, err);
        r.ok = session.Run() == 0 && session.BattleStartedAt().has_value();
        r.sessionStart = session.StartedAt().time_since_epoch().count();
        if (r.ok) r.battleStart = session.BattleStartedAt()->time_since_epoch().count();
        if (const engine::ValueTable* report = session.BattleReport().TryTable())
            if (const engine::Value* setUp = report->get("setupSeconds"); setUp && setUp->IsNumber())
                r.setUp = setUp->NumberAsDouble();
    }
    if (!r.ok) std::fprintf(stderr, "%s", err.str().c_str());
    const std::string line = std::to_string(r.ok) + ' ' + std::to_string(r.sessionStart) + ' ' +
                             std::to_string(r.battleStart) + ' ' + std::to_string(r.setUp) + '\n';
    const bool sent = write(channel, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(channel);
    return r.ok && sent ? 0 : 1;
}

struct StartUp {
    bool ok = false;
    double toSession = 0, toBattle = 0, setUp = 0;  // seconds from the spawn
};

StartUp PlayChild(const fs::path& content, const fs::path& data) {
    StartUp s;
    int channel[2];
    if (pipe(channel) != 0) return s;
    fcntl(channel[0], F_SETFD, FD_CLOEXEC);
    const auto start = Clock::now();
    const pid_t child =
        Spawn({"/proc/self/exe", kChildFlag, content.string(), data.string(), std::to_string(channel[1])});
    close(channel[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    const bool exited = Succeeded(child);
    ChildResult r;
    std::istringstream in(text);
    in >> r.ok >> r.sessionStart >> r.battleStart >> r.setUp;
    s.ok = exited && in && r.ok;
    const auto since = [&](Clock::rep ticks) {
        return std::chrono::duration<double>(Clock::time_point(Clock::duration(ticks)) - start).count();
    };
    s.toSession = since(r.sessionStart);
    s.toBattle = since(r.battleStart);
    s.setUp = r.setUp;
    return s;
}

void BM_StartToBattle(benchmark::State& state) {
    constexpr int kRuns = 7;
    fs::remove_all(kRoot);
    fs::create_directories(kRoot);
    const fs::path content = kRoot / "content";
    fs::copy(fs::path(BG_SOURCE_DIR) / "content/sample", content, fs::copy_options::recursive);
    std::vector<double> toBattle, toSession, session, setUp;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const StartUp s = PlayChild(content, kRoot / "data");
            if (!s.ok) return state.SkipWithError("the host's run did not reach the battle");
            toBattle.push_back(s.toBattle);
            toSession.push_back(s.toSession);
            session.push_back(s.toBattle - s.toSession);
            setUp.push_back(s.setUp);
        }
    }
    Report(state, "start_to_battle", SpreadOf(toBattle));
    Report(state, "start_to_session", SpreadOf(toSession));
    Report(state, "session_to_battle", SpreadOf(session));
    Report(state, "battle_setup", SpreadOf(setUp));
}
BENCHMARK(BM_StartToBattle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(kRoot, ignored);
    return 0;
}
