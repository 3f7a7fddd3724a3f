// Target searches among 1,000 fighters, per query: the nearest-opponent rule over the position
// cells (each query in a new battle time, so it fills its cell lists, and again within one
// time, where queries share them) beside a scan of every fighter for the nearest opponent;
// the geometric circle search beside a bare walk over every fighter's position. Both
// baselines run in the same program and the ratios are reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "battle/core/BattleComponents.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/SharedData.h"
#include "battle/core/SharedFilters.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace {

using namespace Project;
using namespace Project::BattleModule;

// Even indices become players and odd ones enemies, so 500 on each side.
constexpr int kFighters = 1000;
constexpr int kSearchers = 64;

// Players on the near half of the field, enemies on the far half, as two armies line up: a
// searcher's nearest opponent is several rings away.
class Battlefield {
public:
    // The pools and filters in shared have to be set up before the first Add, which writes through
    // them.
    Battlefield() {
        SharedFilters::FetchPools(shared, world);
        SharedFilters::Build(shared, world);
        uint32_t seed = 2024;
        // The generator wraps at 32 bits; dropping the low 8 leaves 24, which a float holds
        // exactly. Divided by 2^24 they give 0 up to just below 1, and the same field each time.
        const auto next = [&seed] { return static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f; };
        for (int i = 0; i < kFighters; ++i) {
            const bool player = i % 2 == 0;
            const float x = -17.5f + 35.0f * next();
            // Players stand at z from -44.5 to -0.5 and enemies from 0.5 to 44.5, so the armies
            // never mix and at least one unit lies between them.
            const float z = player ? -44.5f + 44.0f * next() : 0.5f + 44.0f * next();
            // The index limit is 128 and only players pass, so 0, 2, ... 126 become the 64
            // searchers.
            fighters.push_back(Add(player ? Party::Player : Party::Enemy, {x, 0.0f, z}, i < 2 * kSearchers && player));
        }
        for (const int e : fighters)
            if (shared.FighterTransformPool->Get(e).view) searchers.push_back(e);
    }
    // ClearPositionCellCache takes neither world nor shared: what it clears is not held by this
    // field and would outlive it into the next one. The entities go before the objects because
    // their FighterTransform holds plain pointers to them.
    ~Battlefield() {
        BattleHelper::ClearPositionCellCache();
        world.DelAllEntities();
        for (engine::GameObject* object : objects) engine::Object::DestroyImmediate(object);
    }

    // The nearest living opponent in the combat space by a scan of every fighter.
    int ScanNearestOpponent(int self) const {
        const glm::vec3 p = shared.FighterTransformPool->Get(self).transform->position();
        const Party party = shared.FighterPropertyPool->Get(self).party;
        int best = -1;
        float bestSquared = 0.0f;
        for (const int e : *shared.allCharactersFilter) {
            // Skipping the own party also leaves out the searcher itself.
            if (shared.FighterPropertyPool->Get(e).party == party || !shared.TagSpaceCombatPool->Has(e)) continue;
            const glm::vec3 d = shared.FighterTransformPool->Get(e).transform->position() - p;
            // Height is ignored, and the root is not needed to compare: offsets 3 and 4 give 25,
            // which orders just as 5 would.
            const float squared = d.x * d.x + d.z * d.z;
            // The first candidate is taken whatever its distance; after that, of two equally near
            // ones the earlier in the filter stays.
            if (best == -1 || squared < bestSquared) {
                best = e;
                bestSquared = squared;
            }
        }
        return best;
    }

    ecs::World world{4096};
    SharedData shared;
    std::vector<int> fighters;
    std::vector<int> searchers;

private:
    // Builds one fighter: an entity with its components and the GameObject that carries its
    // position. The object is noted in objects, from which the destructor destroys it.
    int Add(Party party, glm::vec3 position, bool searcher) {
        const int e = world.NewEntity();
        engine::GameObject* object = engine::GameObject::Create("Fighter");
        objects.push_back(object);
        object->transform()->SetPosition(position);
        FighterTransform& transform = shared.FighterTransformPool->Add(e);
        transform.transform = object->transform();
        if (searcher) {
            // Only searchers get a view, and the constructor picks them out by it afterwards.
            auto* view = object->AddComponent<FighterView>();
            view->SetParty(party);
            transform.view = view;
        }
        shared.FighterPropertyPool->Add(e).party = party;
        shared.FighterRadiusPool->Add(e).value = 0.4f;
        // The tag has to agree with the party stored above: the scan reads only the stored one.
        if (party == Party::Player) {
            shared.TagPlayerPartyPool->Add(e);
        } else {
            shared.TagEnemyPartyPool->Add(e);
        }
        shared.TagCharacterPool->Add(e);
        shared.TagTroopPool->Add(e);
        shared.TagSpaceCombatPool->Add(e);
        // Comes after position, party and tags are set, since the call gets only the entity and
        // has to find the rest through shared.
        BattleHelper::CheckPositionCell(shared, e);
        return e;
    }

    std::vector<engine::GameObject*> objects;
};

// Mean over all calls, which must be more than zero. The index is handed to f so that each call
// can take another query.
template <class F>
double SecondsPerCall(int calls, F&& f) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / calls;
}

int NearestByCells(Battlefield& field, int self) {
    return BattleHelper::FindSpecifyTarget(field.world, field.shared, self, SpecifyTarget::NearestOpponent,
                                           SearchPhaseSpace::Combat, true);
}

// The framework's loop gives the reported time of the cell search. The ratio comes from two
// further passes, both timed by SecondsPerCall over the same searchers, so that its two sides are
// measured alike.
void RunNearestOpponent(benchmark::State& state, bool newTimeEachQuery) {
    Battlefield field;
    // Wraps around the searchers: with 64 of them, query 64 is the first one again.
    const auto searcher = [&](int i) { return field.searchers[static_cast<std::size_t>(i) % field.searchers.size()]; };
    int query = 0;
    int found = 0;
    for (auto _ : state) {
        if (newTimeEachQuery) field.shared.timeSinceStartup += 0.1f;
        const int target = NearestByCells(field, searcher(query++));
        found += target != -1;
        benchmark::DoNotOptimize(target);
    }
    const int calls = 2000;
    const double cells = SecondsPerCall(calls, [&](int i) {
        // Must match the step in the loop above, or the ratio would describe another case than the
        // reported time.
        if (newTimeEachQuery) field.shared.timeSinceStartup += 0.1f;
        benchmark::DoNotOptimize(NearestByCells(field, searcher(i)));
    });
    // The scan uses neither cells nor time, so time need not move here.
    const double scan = SecondsPerCall(calls, [&](int i) { benchmark::DoNotOptimize(field.ScanNearestOpponent(searcher(i))); });
    state.SetItemsProcessed(state.iterations());
    // The share of queries that found a target, from 0 to 1.
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["scan_us"] = scan * 1e6;
    // Below 1 the cells are faster than the scan.
    state.counters["cells_vs_scan"] = cells / scan;
}

void BM_NearestOpponentByCellsNewTick(benchmark::State& state) { RunNearestOpponent(state, true); }
void BM_NearestOpponentByCellsSameTick(benchmark::State& state) { RunNearestOpponent(state, false); }

void BM_LogicCircleSearch(benchmark::State& state) {
    Battlefield field;
    BattleHelper::FighterSet results;
    const auto centre = [&](int i) {
        // 37 shares no factor with 1000, so 1000 queries in a row visit each fighter once: query
        // 28 gives 1036, hence index 36. The centres alternate between the two armies.
        const int e = field.fighters[static_cast<std::size_t>(i * 37) % field.fighters.size()];
        return field.shared.FighterTransformPool->Get(e).transform->position();
    };
    const auto search = [&](int i) {
        // The set is reused between searches; without this the count would include earlier finds.
        results.Clear();
        BattleHelper::SearchCharactersByLogicCircle(field.world, field.shared, centre(i), 5.0f, 0.0f, 360.0f,
                                                    SearchCharacterOption::Both, SearchPartyOption::Opponent,
                                                    Party::Player, SearchPhaseSpace::Combat, true, results);
        return results.Count();
    };
    // Reads every position and does no filtering or collecting. The sum is returned so that the
    // compiler cannot drop the walk.
    const auto walk = [&](int i) {
        const glm::vec3 c = centre(i);
        float sum = 0.0f;
        for (const int e : *field.shared.allCharactersFilter) {
            const glm::vec3 p = field.shared.FighterTransformPool->Get(e).transform->position();
            sum += (p.x - c.x) * (p.x - c.x) + (p.z - c.z) * (p.z - c.z);
        }
        return sum;
    };
    int query = 0;
    std::size_t found = 0;
    for (auto _ : state) found += search(query++);
    const int calls = 2000;
    const double circle = SecondsPerCall(calls, [&](int i) { benchmark::DoNotOptimize(search(i)); });
    const double scan = SecondsPerCall(calls, [&](int i) { benchmark::DoNotOptimize(walk(i)); });
    state.SetItemsProcessed(state.iterations());
    // Here the mean number of fighters per search, which can exceed 1, unlike the share in the
    // nearest-opponent runs.
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["walk_us"] = scan * 1e6;
    state.counters["circle_vs_walk"] = circle / scan;
}

}  // namespace

// No manual time is needed: the baselines run after the framework's loop, outside what it times.
BENCHMARK(BM_NearestOpponentByCellsNewTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestOpponentByCellsSameTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogicCircleSearch)->Unit(benchmark::kMicrosecond);

// The benchmarks run one after another in one process, which is why each Battlefield has to clear
// the shared cell cache when it ends.
BENCHMARK_MAIN();
