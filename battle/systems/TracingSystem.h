#pragma once

#include <glm/vec3.hpp>

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 4. Turns the tracing requests of the tree phase into a Move toward the traced
// fighter, then toward the traced position (so a fighter with both heads for the position),
// through the terrain's path finding when asked and a terrain is loaded. A request whose
// fighter or traced fighter has no transform any more is dropped without a Move.
class TracingSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

private:
    void InitSystem() override;
    template <class Request>
    void Trace(int fighter, const Request& request, const engine::Transform* target);
    [[nodiscard]] glm::vec3 Destination(const glm::vec3& from, const glm::vec3& to, bool usePathFinding) const;

    ecs::Filter* tracingFighterFilter = nullptr;
    ecs::Filter* tracingPositionFilter = nullptr;
    ecs::Pool<FighterTransform>* fighterTransformPool = nullptr;
    ecs::Pool<TracingFighter>* tracingFighterPool = nullptr;
    ecs::Pool<TracingPosition>* tracingPositionPool = nullptr;
    ecs::Pool<Move>* movePool = nullptr;
};

}  // namespace Project::BattleModule
