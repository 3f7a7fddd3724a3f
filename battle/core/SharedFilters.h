#pragma once

namespace ecs {
class Filter;
class World;
}  // namespace ecs

namespace Project::BattleModule {

class SharedData;

// The shared filters, the spatial filter grid and the cached pools of a battle's context, built
// once per ECS world right after the system list (whose systems may already hold some of the
// same filters: the world hands out one filter per include and exclude set).
class SharedFilters {
public:
    static constexpr int kCapacity = 512;

    // The six single filters, the twelve per-cell arrays (elements 0 to 39 in order) and the six
    // death filters, in that order: 492 requests.
    static void Build(SharedData& shared, ecs::World& world);
    // The 132 cached pools: declaration order, with the monitor and statistics pools fetched
    // right after the last buff request's.
    static void FetchPools(SharedData& shared, ecs::World& world);
    // The battle world's own filter: TagPlayerParty, TagHero, FighterTransform, no exclude.
    static ecs::Filter& PlayerHeroFilter(ecs::World& world);
};

}  // namespace Project::BattleModule
