// Grid A* of the terrain map on a 200 x 200 grid, open and maze-like: time per query, beside a
// breadth-first search over the same moves (the baseline), measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "battle/core/terrain/AStarSearch.h"
#include "battle/core/terrain/Cell.h"
#include "battle/core/terrain/TerrainMap.h"

namespace {

using AStar::Cell;
using AStar::Vector2Int;
using Grid = Project::BattleModule::TerrainMap::AStarGrid;

constexpr int kSize = 200;

// Walls on every fourth column with one gap, alternately at the top and the bottom: every path
// from one side to the other snakes through all of them.
void BuildMaze(Grid& grid) {
    for (int x = 3; x < kSize; x += 4) {
        const bool gapAtTop = (x / 4) % 2 == 0;
        for (int y = 0; y < kSize; ++y) grid.at(x, y).Blocked = gapAtTop ? y < kSize - 2 : y > 1;
    }
}

// Fixed queries: corner to corner and a few spread pairs on free cells.
std::vector<std::pair<Vector2Int, Vector2Int>> Queries(Grid& grid) {
    std::vector<std::pair<Vector2Int, Vector2Int>> out{{{0, 0}, {kSize - 1, kSize - 1}}};
    uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    while (out.size() < 8) {
        Vector2Int a{static_cast<int>(next() % kSize), static_cast<int>(next() % kSize)};
        Vector2Int b{static_cast<int>(next() % kSize), static_cast<int>(next() % kSize)};
        if (!grid[a].Blocked && !grid[b].Blocked) out.push_back({a, b});
    }
    return out;
}

// Breadth-first search with the A* move rules (unit steps, no diagonal beside a blocked
// straight neighbour); returns the path length in cells.
std::size_t BreadthFirst(Grid& grid, Vector2Int start, Vector2Int goal, std::vector<int>& parent,
                         std::deque<int>& queue) {
    const int w = grid.Width();
    const int h = grid.Height();
    parent.assign(static_cast<std::size_t>(w * h), -2);
    queue.clear();
    const int s = start.Y * w + start.X;
    const int g = goal.Y * w + goal.X;
    parent[static_cast<std::size_t>(s)] = -1;
    queue.push_back(s);
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        if (c == g) break;
        const int cx = c % w;
        const int cy = c / w;
        bool straightBlocked = false;
        for (std::size_t i = 0; i < AStar::PathingConstants::Directions.size(); ++i) {
            const auto step = AStar::PathingConstants::Directions[i];
            const int nx = cx + step.X;
            const int ny = cy + step.Y;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            if (grid.at(nx, ny).Blocked) {
                if (i < 4) straightBlocked = true;
                continue;
            }
            if (i >= 4 && straightBlocked) continue;
            const int n = ny * w + nx;
            if (parent[static_cast<std::size_t>(n)] != -2) continue;
            parent[static_cast<std::size_t>(n)] = c;
            queue.push_back(n);
        }
    }
    std::size_t length = 0;
    for (int c = g; c >= 0 && parent[static_cast<std::size_t>(c)] != -2; c = parent[static_cast<std::size_t>(c)]) ++length;
    return length;
}

template <class F>
double SecondsPerCall(int calls, F&& f) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / calls;
}

void RunAStar(benchmark::State& state, bool maze) {
    Grid grid(kSize, kSize);
    if (maze) BuildMaze(grid);
    const auto queries = Queries(grid);
    AStar::AStarSearch search(grid);
    std::vector<Cell*> path;
    path.reserve(kSize * kSize);
    std::vector<int> parent;
    std::deque<int> queue;

    std::size_t cells = 0;
    std::size_t query = 0;
    for (auto _ : state) {
        const auto& [from, to] = queries[query++ % queries.size()];
        path.clear();
        search.Find(from, to, path);
        cells += path.size();
        benchmark::DoNotOptimize(path.data());
    }
    const int calls = static_cast<int>(queries.size()) * 4;
    const double astar = SecondsPerCall(calls, [&](int i) {
        const auto& [from, to] = queries[static_cast<std::size_t>(i) % queries.size()];
        path.clear();
        search.Find(from, to, path);
        benchmark::DoNotOptimize(path.data());
    });
    const double bfs = SecondsPerCall(calls, [&](int i) {
        const auto& [from, to] = queries[static_cast<std::size_t>(i) % queries.size()];
        benchmark::DoNotOptimize(BreadthFirst(grid, from, to, parent, queue));
    });
    state.SetItemsProcessed(state.iterations());
    state.counters["path_cells"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
    state.counters["bfs_us"] = bfs * 1e6;
    state.counters["astar_vs_bfs"] = astar / bfs;
}

void BM_AStarOpen200(benchmark::State& state) { RunAStar(state, false); }
void BM_AStarMaze200(benchmark::State& state) { RunAStar(state, true); }

}  // namespace

BENCHMARK(BM_AStarOpen200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStarMaze200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
