// The effect updater's after-frame pass over 1000 playing effects that follow their masters,
// against a baseline that only moves the same transforms, and the heap allocations per pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "battle/view/BattleViewTypes.h"
#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/effects/EffectUpdater.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Prefabs.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions. Not inlined, so that the compiler
// does not pair their malloc and free with new and delete expressions.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Project::BattleModule::EffectManager;
using Project::BattleModule::EffectModule;

constexpr int kEffects = 1000;

constexpr const char* kFollower = R"({"name": "follower", "components": [{"type": "Project.BattleModule.EffectModule",
  "fields": {"lifeTime": -1, "controllableDatas": [{"effect": {"ref": "", "component": "Project.BattleModule.EffectModule"},
  "controlTarget": {"ref": "Part"}, "isFollowed": true}]}}], "children": [{"name": "Part"}]})";

struct Battlefield {
    std::shared_ptr<engine::ObjectTemplate> follower = engine::ObjectTemplate::FromJson(kFollower);
    EffectManager manager;
    std::vector<engine::Transform*> masters;
    std::vector<EffectModule*> effects;

    Battlefield() {
        manager.Inject({engine::GameObject::Create("WorldEffects")->transform(), nullptr});
        EffectModule* effectTemplate = engine::Prefabs::Of(*follower)->GetComponent<EffectModule>();
        for (int i = 0; i < kEffects; ++i) {
            engine::Transform* master = engine::GameObject::Create("Master")->transform();
            master->SetPosition({static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)});
            masters.push_back(master);
            effects.push_back(manager.PlayWorldEffect(effectTemplate, master, nullptr, glm::vec3(0, 1, 0), nullptr));
        }
        engine::Time::BeginFrame(1.0f / 60.0f);
    }
    ~Battlefield() { engine::Application::Reset(); }
};

void BM_UpdaterPass(benchmark::State& state) {
    Battlefield field;
    EffectManager::EffectUpdater* updater = field.manager.effectUpdater();
    updater->LateUpdate();  // the first pass settles the set
    long long before = allocations.load();
    for (auto _ : state) updater->LateUpdate();
    state.counters["allocations/pass"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kEffects);
}
BENCHMARK(BM_UpdaterPass)->Unit(benchmark::kMicrosecond);

// The baseline: the same follow moves written as a plain loop.
void BM_BaselineFollow(benchmark::State& state) {
    Battlefield field;
    std::vector<engine::Transform*> parts;
    for (EffectModule* effect : field.effects) parts.push_back(effect->transform()->Find("Part"));
    for (auto _ : state) {
        for (int i = 0; i < kEffects; ++i) {
            parts[static_cast<std::size_t>(i)]->SetPosition(field.masters[static_cast<std::size_t>(i)]->position() + glm::vec3(0, 1, 0));
            parts[static_cast<std::size_t>(i)]->SetRotation(field.masters[static_cast<std::size_t>(i)]->rotation());
            field.effects[static_cast<std::size_t>(i)]->timePosition += engine::Time::deltaTime();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEffects);
}
BENCHMARK(BM_BaselineFollow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Project::BattleModule::RegisterBattleViewTypes();  // this program's types, once, at its start
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
