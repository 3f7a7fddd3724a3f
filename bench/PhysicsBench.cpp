#include "platform/physics2d/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBodies = 1000;
constexpr int kColumns = 40;
// Circles of radius 0.5 on a 0.9 grid: each overlaps its row and column neighbours.
constexpr float kSpacing = 0.9f;

struct Crowd {
    physics2d::PhysicsWorld world;
    std::vector<physics2d::Rigidbody2D*> bodies;
    std::vector<glm::vec2> places;

    Crowd() {
        for (int i = 0; i < kBodies; ++i) {
            const glm::vec2 place{static_cast<float>(i % kColumns) * kSpacing, static_cast<float>(i / kColumns) * kSpacing};
            physics2d::Rigidbody2D* body = world.CreateBody(physics2d::RigidbodyType2D::Dynamic, place);
            world.CreateCircleCollider(body->handle())->SetRadius(0.5f);
            world.CreateCircleCollider(body->handle())->SetIsTrigger(true);  // the hit collider
            bodies.push_back(body);
            places.push_back(place);
        }
    }

    // Back to the packed grid, as the battle puts bodies at the fighters before a step.
    void Reset() {
        for (int i = 0; i < kBodies; ++i) {
            bodies[i]->SetPosition(places[i]);
            bodies[i]->SetVelocity({0, 0});
        }
    }
};

void BM_StepCrowd(benchmark::State& state) {
    Crowd crowd;
    crowd.world.Simulate(0.05f);  // contacts exist from the first step on
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Reset();
        state.ResumeTiming();
        crowd.world.Simulate(0.05f);
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_StepCrowd)->Unit(benchmark::kMicrosecond);

void BM_OverlapCircleInCrowd(benchmark::State& state) {
    Crowd crowd;
    physics2d::CircleCollider2D* search = crowd.world.CreateCircleCollider();
    search->SetIsTrigger(true);
    search->SetRadius(3.0f);
    search->SetPosition({18, 11});
    std::vector<physics2d::Collider2D*> results;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search->OverlapCollider(physics2d::ContactFilter2D::NoFilter(), results));
    }
    state.counters["found"] = static_cast<double>(results.size());
}
BENCHMARK(BM_OverlapCircleInCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
