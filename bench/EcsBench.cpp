// ECS speed and memory: filter walks beside plain arrays, entity churn, bytes per entity.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/ecs/World.h"

// Live heap bytes of the whole program, so the memory figure is what the pools really allocate.
namespace {
std::atomic<long long> liveHeapBytes{0};
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    liveHeapBytes.fetch_add(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    liveHeapBytes.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }

namespace {

struct Position {
    float x = 0, y = 0, z = 0;
};
struct Velocity {
    float x = 0, y = 0, z = 0;
};
struct Mass {
    float inverse = 1;
};

constexpr float kStep = 0.016f;
constexpr double kRawBytesPerEntity = sizeof(Position) + sizeof(Velocity) + sizeof(Mass);

void FillWorld(ecs::World& world, int count) {
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& masses = world.GetPool<Mass>();
    for (int i = 0; i < count; ++i) {
        const int entity = world.NewEntity();
        positions.Add(entity) = {static_cast<float>(i), 0, 0};
        velocities.Add(entity) = {1, 2, 3};
        masses.Add(entity).inverse = 0.5f;
    }
}

// Reads Velocity and Mass, writes Position, for every entity of a three-component filter.
void BM_FilterWalk(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ecs::World world;
    FillWorld(world, count);
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& masses = world.GetPool<Mass>();
    ecs::Filter& filter = world.Filter<Position, Velocity, Mass>().End();
    for (auto _ : state) {
        for (int entity : filter) {
            Position& position = positions.Get(entity);
            const Velocity& velocity = velocities.Get(entity);
            const float factor = masses.Get(entity).inverse * kStep;
            position.x += velocity.x * factor;
            position.y += velocity.y * factor;
            position.z += velocity.z * factor;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FilterWalk)->Arg(1000)->Arg(10000)->Arg(100000);

// The same loop over plain arrays of the same structs.
void BM_PlainArrayWalk(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Position> positions(count);
    std::vector<Velocity> velocities(count, Velocity{1, 2, 3});
    std::vector<Mass> masses(count, Mass{0.5f});
    for (std::size_t i = 0; i < count; ++i) positions[i].x = static_cast<float>(i);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            Position& position = positions[i];
            const Velocity& velocity = velocities[i];
            const float factor = masses[i].inverse * kStep;
            position.x += velocity.x * factor;
            position.y += velocity.y * factor;
            position.z += velocity.z * factor;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(count));
}
BENCHMARK(BM_PlainArrayWalk)->Arg(1000)->Arg(10000)->Arg(100000);

// One operation: a new entity gets three components (entering a filter) and is deleted again.
void BM_EntityChurn(benchmark::State& state) {
    ecs::World world;
    FillWorld(world, 10000);
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& masses = world.GetPool<Mass>();
    ecs::Filter& filter = world.Filter<Position, Velocity, Mass>().End();
    for (auto _ : state) {
        const int entity = world.NewEntity();
        positions.Add(entity).x = 1;
        velocities.Add(entity).y = 2;
        masses.Add(entity).inverse = 3;
        world.DelEntity(entity);
    }
    benchmark::DoNotOptimize(filter.GetEntitiesCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntityChurn);

// Heap bytes of a world of 100,000 entities with the three components, per entity, beside the
// raw size of the structs and the budget of twice (raw + 16 bytes).
void BM_WorldMemory(benchmark::State& state) {
    constexpr int kEntities = 100000;
    double worldBytes = 0;
    double withFilterBytes = 0;
    for (auto _ : state) {
        const long long before = liveHeapBytes.load();
        {
            ecs::World world;
            FillWorld(world, kEntities);
            worldBytes = static_cast<double>(liveHeapBytes.load() - before);
            benchmark::DoNotOptimize(world.Filter<Position, Velocity, Mass>().End().GetEntitiesCount());
            withFilterBytes = static_cast<double>(liveHeapBytes.load() - before);
        }
    }
    state.counters["bytes_per_entity"] = worldBytes / kEntities;
    state.counters["with_filter_per_entity"] = withFilterBytes / kEntities;
    state.counters["raw_struct_bytes"] = kRawBytesPerEntity;
    state.counters["budget_per_entity"] = 2 * (kRawBytesPerEntity + 16);
}
BENCHMARK(BM_WorldMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
