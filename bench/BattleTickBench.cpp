// The whole battle: the sample content played by the host and the sample module, once with
// the sample armies (battle seconds per wall second) and with armies of 100 to 5,000 fighters
// (time per tick and fighter: trees, the 112 systems, physics; and the whole frames of a tick).
// The 5,000-fighter cost per fighter is reported as a ratio to the 500-fighter one, in pairs;
// each tick as a ratio to the same work written by hand over plain arrays; and the peak memory
// of each battle, with what each fighter past the 500-fighter battle adds to it, and its set-up
// (the battle scene's load to the battle's start).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HandWrittenBattle.h"
#include "apps/HostSession.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/Sha256.h"
#include "platform/core/HugePageHeap.h"
#include "platform/core/ProfilerRecorder.h"
#include "platform/net/EndpointPolicy.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    double battleTime = 0, wall = 0;
    // CPU seconds of the thread that runs the host (the battle runs on it), for the tick costs:
    // on a shared machine they vary far less than wall time.
    double cpu = 0;
    // CPU seconds of the running battle's frames, as the sample module measures them.
    double frameCpu = 0;
    // The battle world's share of it: trees, systems, physics and the view steps it drives.
    double worldCpu = 0;
    int ticks = 0;
    // The process's peak resident memory, in MiB.
    double peakRssMiB = 0;
    // The battle's set-up, from the battle scene's load to the battle's start: wall seconds and
    // the CPU seconds of the thread that runs it.
    double setUp = 0, setUpCpu = 0;
    // Per battle second: the ticks that ended in it and the CPU seconds of its frames.
    std::vector<double> ticksBySecond, frameCpuBySecond, worldCpuBySecond;
    bool ok = false;
};

// One folder per process, so benchmarks running side by side do not share their content.
const fs::path kRoot = fs::temp_directory_path() / ("battle-tick-bench-" + std::to_string(getpid()));

double ThreadCpuSeconds() { return static_cast<double>(engine::ProfilerCounters::ThreadCpuNanoseconds()) * 1e-9; }

void Replace(const fs::path& content, const std::string& address, const std::string& text) {
    std::ofstream(content / address, std::ios::binary) << text;
    std::ifstream in(content / "catalog.json");
    auto catalog = assets::ContentCatalog::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    for (auto& entry : catalog.entries) {
        if (entry.address != address) continue;
        entry.hash = assets::Sha256::Hex(text);
        entry.size = static_cast<std::int64_t>(text.size());
    }
    std::ofstream(content / "catalog.json", std::ios::binary) << catalog.ToJson();
}

// perSide 0: the sample armies and stage as they are.
Result Play(int perSide, int timeLimit) {
    fs::remove_all(kRoot);
    fs::create_directories(kRoot);
    const fs::path content = kRoot / "content";
    fs::copy(fs::path(BG_SOURCE_DIR) / "content/sample", content, fs::copy_options::recursive);
    if (perSide > 0) {
        const int heroes = 1, troops = (perSide - 2 * heroes) / 2;
        char army[2048];
        std::snprintf(army, sizeof army, R"({"sheet":"army","ids":["p1","p2","p3","p4","e1","e2","e3","e4"],
 "keys":[{"key":"stage_id","type":"string"},{"key":"side","type":"string"},{"key":"character_id","type":"string"},
         {"key":"count","type":"int"},{"key":"level","type":"int"},{"key":"outer_buffs","type":"string"}],
 "datas":[["1","player","1001","1","1",""],["1","player","1002","1","1",""],["1","player","2001","%d","1",""],
          ["1","player","2002","%d","1",""],["1","enemy","1003","1","1",""],["1","enemy","1004","1","1",""],
          ["1","enemy","2001","%d","1",""],["1","enemy","2002","%d","1",""]]})",
                      troops, perSide - 2 * heroes - troops, troops, perSide - 2 * heroes - troops);
        Replace(content, "sheets/army.json", army);
        Replace(content, "sheets/stage.json", R"({"sheet":"stage","ids":["1"],"keys":[{"key":"stage_type","type":"string"},
 {"key":"terrain_id","type":"int"},{"key":"name","type":"string"},{"key":"time_limit","type":"float"}],
 "datas":[["normal","1","Bench",")" + std::to_string(timeLimit) + R"("]]})");
    }
    Project::HostSession::Options options;
    options.contentFolder = content;
    options.moduleFile = BG_SAMPLE_MODULE_BYTES;
    options.dataFolder = kRoot / "data";
    options.battleTimeoutSeconds = 1200.0;
    // The host signs in against its local backend over plain HTTP on 127.0.0.1, which only
    // development builds allow; the benchmark runs in release.
    net::EndpointPolicy::OverrideDevelopmentBuild(true);
    std::ostringstream out, err;
    Result r;
    const double cpuStart = ThreadCpuSeconds();
    Project::HostSession session(options, out, err);
    r.ok = session.Run() == 0;
    r.cpu = ThreadCpuSeconds() - cpuStart;
    if (const engine::ValueTable* report = session.BattleReport().TryTable()) {
        const auto numbers = [report](const char* key) {
            std::vector<double> out;
            if (const engine::Value* list = report->get(key); list && list->TryList())
                for (const auto& v : *list->TryList()) out.push_back(v.NumberAsDouble());
            return out;
        };
        r.ticksBySecond = numbers("ticksBySecond");
        r.frameCpuBySecond = numbers("frameCpuBySecond");
        r.worldCpuBySecond = numbers("worldCpuBySecond");
        const auto number = [report](const char* key) {
            const engine::Value* v = report->get(key);
            return v && v->IsNumber() ? v->NumberAsDouble() : 0.0;
        };
        r.setUp = number("setupSeconds");
        r.setUpCpu = number("setupCpuSeconds");
    }
    const std::string text = out.str();
    const auto at = text.find("result: ");
    if (!r.ok || at == std::string::npos) {
        std::fprintf(stderr, "%s", err.str().c_str());
        r.ok = false;
        return r;
    }
    int frames = 0;
    char winner[16] = {};
    r.ok = std::sscanf(text.c_str() + at,
                       "result: %15s side won%*[^,], battle time %lf s, %d ticks, %d frames, wall time %lf s, battle frames cpu %lf s, battle world cpu %lf",
                       winner, &r.battleTime, &r.ticks, &frames, &r.wall, &r.frameCpu, &r.worldCpu) == 7 ||
           std::sscanf(text.c_str() + at,
                       "result: %15s side won, battle time %lf s, %d ticks, %d frames, wall time %lf s, battle frames cpu %lf s, battle world cpu %lf",
                       winner, &r.battleTime, &r.ticks, &frames, &r.wall, &r.frameCpu, &r.worldCpu) == 7;
    return r;
}

// Play in a child process: every round starts from the same heap. Battles played one after
// another in one process leave its heap fragmented, and the later battles' fighters spread over
// it, each round slower than the one before.
Result PlayApart(int perSide, int timeLimit) {
    int channel[2];
    if (pipe(channel) != 0) return Play(perSide, timeLimit);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return Play(perSide, timeLimit);
    }
    if (child == 0) {
        close(channel[0]);
        Result r = Play(perSide, timeLimit);
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) == 0) r.peakRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        std::ostringstream text;
        text.precision(17);
        text << r.ok << ' ' << r.battleTime << ' ' << r.wall << ' ' << r.cpu << ' ' << r.frameCpu << ' ' << r.worldCpu << ' '
             << r.ticks << ' ' << r.peakRssMiB << ' ' << r.setUp << ' ' << r.setUpCpu;
        for (const auto* list : {&r.ticksBySecond, &r.frameCpuBySecond, &r.worldCpuBySecond}) {
            text << ' ' << list->size();
            for (double v : *list) text << ' ' << v;
        }
        const std::string bytes = text.str();
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = write(channel[1], bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Result r;
    std::istringstream text(bytes);
    text >> r.ok >> r.battleTime >> r.wall >> r.cpu >> r.frameCpu >> r.worldCpu >> r.ticks >> r.peakRssMiB >> r.setUp >> r.setUpCpu;
    for (auto* list : {&r.ticksBySecond, &r.frameCpuBySecond, &r.worldCpuBySecond}) {
        std::size_t n = 0;
        text >> n;
        list->resize(text ? n : 0);
        for (double& v : *list) text >> v;
    }
    r.ok = r.ok && text && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// Booting the host and setting up the armies is outside the tick, and so are the first seconds,
// while the fighters' models load (asynchronously, so how much of that lands in which frame
// varies): the cost of a tick is the CPU time of a 20 s battle's last ten seconds over the
// ticks in them. The battle is played a few times; the cost reported is the median of the
// rounds, with the cheapest beside it. tick_ms is the battle world's update (trees, the 112
// systems, physics, and the view steps the world drives); frames_ms adds everything else of
// the frames (animations, character players).
constexpr int kBattleSeconds = 20, kWarmSeconds = 10;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The sum of `values` over the seconds [from, to).
double Between(const std::vector<double>& values, int from, int to) {
    double sum = 0;
    for (int s = from; s < to && s < static_cast<int>(values.size()); ++s) sum += values[static_cast<std::size_t>(s)];
    return sum;
}

struct TickCost {
    double tick = 0, frames = 0, outside = 0;  // seconds
    double peakRssMiB = 0;
    double setUp = 0, setUpCpu = 0;  // seconds
    bool ok = false;
};

// One round: a battle of `fighters`, its ticks in the seconds after the warm-up.
TickCost PlayRound(int fighters) {
    const Result r = PlayApart(fighters / 2, kBattleSeconds);
    const double between = Between(r.ticksBySecond, kWarmSeconds, kBattleSeconds);
    TickCost cost;
    cost.ok = r.ok && between > 0;
    if (!cost.ok) return cost;
    cost.tick = Between(r.worldCpuBySecond, kWarmSeconds, kBattleSeconds) / between;
    cost.frames = Between(r.frameCpuBySecond, kWarmSeconds, kBattleSeconds) / between;
    cost.outside = r.cpu - r.frameCpu;
    cost.peakRssMiB = r.peakRssMiB;
    cost.setUp = r.setUp;
    cost.setUpCpu = r.setUpCpu;
    return cost;
}

// The hand-written battle of the same size: the CPU seconds of one tick over the same window of
// battle time (ticks 100 to 200 of 0.1 s), the median of a few rounds.
double FloorTick(int fighters) {
    constexpr int kWarmTicks = kWarmSeconds * 10, kTicks = kBattleSeconds * 10, kRounds = 5;
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        bench::HandWrittenBattle battle(fighters);
        for (int t = 0; t < kWarmTicks; ++t) battle.Tick();
        const double start = ThreadCpuSeconds();
        int alive = 0;
        for (int t = kWarmTicks; t < kTicks; ++t) alive += battle.Tick();
        rounds.push_back((ThreadCpuSeconds() - start) / (kTicks - kWarmTicks));
        benchmark::DoNotOptimize(alive);
    }
    return Median(rounds);
}

// Peak memory by army size, as measured so far in this run.
std::map<int, double> peakRssBySize;

void BM_WholeTick(benchmark::State& state) {
    constexpr int kRounds = 5;
    const int fighters = static_cast<int>(state.range(0));
    std::vector<double> ticks, frames, peaks, setUps, setUpCpus;
    double outside = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const TickCost cost = PlayRound(fighters);
            if (!cost.ok) return state.SkipWithError("the battle did not run");
            ticks.push_back(cost.tick);
            frames.push_back(cost.frames);
            peaks.push_back(cost.peakRssMiB);
            setUps.push_back(cost.setUp);
            setUpCpus.push_back(cost.setUpCpu);
            outside = cost.outside;
        }
    }
    const double tick = Median(ticks);
    state.counters["tick_ms"] = tick * 1e3;
    state.counters["tick_min_ms"] = *std::min_element(ticks.begin(), ticks.end()) * 1e3;
    state.counters["us_per_fighter"] = tick / fighters * 1e6;
    state.counters["frames_ms"] = Median(frames) * 1e3;
    state.counters["outside_battle_s"] = outside;
    state.counters["setup_ms"] = Median(setUps) * 1e3;
    state.counters["setup_cpu_ms"] = Median(setUpCpus) * 1e3;
    const double floor = FloorTick(fighters);
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ratio_to_floor"] = floor > 0 ? tick / floor : 0;
    const double peak = Median(peaks);
    peakRssBySize[fighters] = peak;
    state.counters["peak_rss_mib"] = peak;
    if (const auto base = peakRssBySize.find(500); base != peakRssBySize.end() && fighters > 500)
        state.counters["kib_per_added_fighter"] = (peak - base->second) * 1024.0 / (fighters - 500);
}
BENCHMARK(BM_WholeTick)->Arg(100)->Arg(500)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The cost per fighter at 5,000 against that at 500. The machine is shared, and how much of
// its last-level cache the others leave free moves the smaller battle's cost (whose fighters fit
// in it) far more than the larger one's: the two are played in turn, each pair close in time,
// and the ratio reported is the median of the pairs' ratios.
void BM_PerFighterGrowth(benchmark::State& state) {
    constexpr int kPairs = 5, kSmall = 500, kLarge = 5000;
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            const TickCost small = PlayRound(kSmall), large = PlayRound(kLarge);
            if (!small.ok || !large.ok || small.tick <= 0) return state.SkipWithError("the battle did not run");
            ratios.push_back((large.tick / kLarge) / (small.tick / kSmall));
        }
    }
    state.counters["ratio_5000_to_500"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_PerFighterGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SampleBattle(benchmark::State& state) {
    Result r;
    for (auto _ : state) r = PlayApart(0, 0);
    if (!r.ok || r.wall <= 0) return state.SkipWithError("the sample battle did not run");
    state.counters["battle_s_per_wall_s"] = r.battleTime / r.wall;
    state.counters["battle_s_per_cpu_s"] = r.battleTime / r.cpu;
    state.counters["battle_s"] = r.battleTime;
}
BENCHMARK(BM_SampleBattle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // As the host does: the battle's heap on huge pages.
    engine::HugePageHeap::RunAgainWithHugePages(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(kRoot, ignored);
    return 0;
}
