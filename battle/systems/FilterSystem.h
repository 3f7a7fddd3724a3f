#pragma once

#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

// A system that walks one filter (by default Walked and AlsoIncluded) once per run, after an
// optional pass of its own, and visits each entity of
// the walk that still holds Walked when its turn comes: entities present when the walk starts are
// visited once, and one that lost the component meanwhile (destroyed by an earlier visit) is
// passed over.
template <class Walked, class... AlsoIncluded>
class FilterSystem : public BattleSystem {
public:
    void Run(ecs::Systems&) override {
        BeforeWalk();
        for (const int entity : *filter) {
            if (walkedPool->Has(entity)) Visit(entity, walkedPool->Get(entity));
        }
    }

protected:
    // The walked filter; a system whose filter also excludes components builds its own.
    virtual ecs::Filter& MakeFilter() { return world->template Filter<Walked, AlsoIncluded...>().End(); }
    // Caches the pools the visits use besides the walked one.
    virtual void InitPools() {}
    virtual void BeforeWalk() {}
    virtual void Visit(int entity, Walked& component) = 0;

    ecs::Filter* filter = nullptr;
    ecs::Pool<Walked>* walkedPool = nullptr;

private:
    void InitSystem() final {
        filter = &MakeFilter();
        walkedPool = &world->template GetPool<Walked>();
        InitPools();
    }
};

}  // namespace Project::BattleModule
