#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Contender {
    const char* name;
    std::function<void()> run;
};

// Runs every contender once per iteration, in an order that rotates, so that all of them see
// the same machine state. The first contender is ours: its time is the reported one, and the
// counter x_<name> of each other is our median time over its median (below 1: ours is faster).
inline void RunInterleaved(benchmark::State& state, const std::vector<Contender>& contenders) {
    std::vector<std::vector<double>> samples(contenders.size());
    std::size_t round = 0;
    for (auto _ : state) {
        double ours = 0;
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            const std::size_t c = (k + round) % contenders.size();
            const auto start = std::chrono::steady_clock::now();
            contenders[c].run();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            samples[c].push_back(seconds);
            if (c == 0) ours = seconds;
        }
        ++round;
        state.SetIterationTime(ours);
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double oursMedian = median(samples[0]);
    for (std::size_t c = 1; c < contenders.size(); ++c)
        state.counters[std::string("x_") + contenders[c].name] = oursMedian / median(samples[c]);
}

}  // namespace bench
