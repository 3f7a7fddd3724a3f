#pragma once

namespace ecs {
class World;
template <class T>
class Pool;
}  // namespace ecs

namespace Project::BattleModule {

struct FighterTransform;
struct UpdateHPVariation;

// An HP-buff change tags the fighter, so that the end of the pass rescales its current HP once.
struct HPVariationHook {
    void Init(ecs::World& world);
    void Touched(int fighter);

    ecs::Pool<UpdateHPVariation>* UpdateHPVariationPool = nullptr;
};

// An attack-speed change re-applies the motion speed of the fighter's view at once.
struct MotionSpeedHook {
    void Init(ecs::World& world);
    void Touched(int fighter);

    ecs::Pool<FighterTransform>* FighterTransformPool = nullptr;
};

}  // namespace Project::BattleModule
