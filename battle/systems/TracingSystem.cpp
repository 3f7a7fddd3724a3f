#include "battle/systems/TracingSystem.h"

#include <type_traits>

#include "battle/core/SharedData.h"
#include "battle/core/terrain/TerrainMap.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

void TracingSystem::InitSystem() {
    tracingFighterFilter = &world->Filter<FighterTransform, TracingFighter>().End();
    tracingPositionFilter = &world->Filter<FighterTransform, TracingPosition>().End();
    fighterTransformPool = &world->GetPool<FighterTransform>();
    tracingFighterPool = &world->GetPool<TracingFighter>();
    tracingPositionPool = &world->GetPool<TracingPosition>();
    movePool = &world->GetPool<Move>();
}

void TracingSystem::Run(ecs::Systems&) {
    for (const int fighter : *tracingFighterFilter) {
        if (!tracingFighterPool->Has(fighter)) continue;
        const TracingFighter& request = tracingFighterPool->Get(fighter);
        const engine::Transform* target = nullptr;
        if (fighterTransformPool->Has(request.fighter)) target = fighterTransformPool->Get(request.fighter).transform.get();
        if (target != nullptr) Trace(fighter, request, target);
        tracingFighterPool->Del(fighter);
    }
    for (const int fighter : *tracingPositionFilter) {
        if (!tracingPositionPool->Has(fighter)) continue;
        Trace(fighter, tracingPositionPool->Get(fighter), nullptr);
        tracingPositionPool->Del(fighter);
    }
}

template <class Request>
void TracingSystem::Trace(int fighter, const Request& request, const engine::Transform* target) {
    const engine::Transform* self = fighterTransformPool->Get(fighter).transform.get();
    if (self == nullptr) return;
    glm::vec3 to;
    if constexpr (std::is_same_v<Request, TracingPosition>) {
        to = request.position;
    } else {
        to = target->position();
    }
    Move& move = movePool->Has(fighter) ? movePool->Get(fighter) : movePool->Add(fighter);
    move.moveCount = sharedData->updateSeparateCount;
    move.useManualSpeed = request.useManualSpeed;
    move.manualSpeed = request.manualSpeed;
    move.autoMoveMotion = request.autoMoveMotion;
    move.destination = Destination(self->position(), to, request.usePathFinding);
}

glm::vec3 TracingSystem::Destination(const glm::vec3& from, const glm::vec3& to, bool usePathFinding) const {
    TerrainMap* terrain = sharedData->terrainMap.get();
    if (!usePathFinding || terrain == nullptr || !terrain->grid) return to;
    return terrain->MoveTowards(from, to);
}

}  // namespace Project::BattleModule
