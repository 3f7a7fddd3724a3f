#pragma once

#include <vector>

#include "platform/ecs/Filter.h"
#include "platform/ecs/PoolBase.h"
#include "platform/ecs/World.h"

namespace ecs {

// Collects a filter's include and exclude sets; End() returns the world's filter for them.
class FilterBuilder {
public:
    explicit FilterBuilder(World& world) : world_(&world) {}

    template <class... Components>
    FilterBuilder& Include() {
        (include_.push_back(&world_->GetPool<Components>()), ...);
        return *this;
    }
    template <class... Components>
    FilterBuilder& Exclude() {
        (exclude_.push_back(&world_->GetPool<Components>()), ...);
        return *this;
    }
    // The filter of these sets, made on first request with room for capacity entities. Throws
    // EcsError for an empty include set or a type both included and excluded.
    Filter& End(int capacity = 512) { return world_->FindOrMakeFilter(include_, exclude_, capacity); }

private:
    World* world_;
    std::vector<PoolBase*> include_;
    std::vector<PoolBase*> exclude_;
};

template <class... Included>
FilterBuilder World::Filter() {
    FilterBuilder builder(*this);
    builder.Include<Included...>();
    return builder;
}

}  // namespace ecs
