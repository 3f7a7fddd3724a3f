#pragma once

namespace ecs {
class World;
}  // namespace ecs

namespace physics2d {
class PhysicsWorld;
}  // namespace physics2d

namespace Project::BattleModule {

class FighterView;
class SharedData;

// What fighter views, their pool and the behaviour tasks use of the battle world. The battle
// world (the scene component that the tree variable "world" holds) implements it; its library
// sits above the presentation, so the presentation reaches it only through this interface.
class IBattleWorld {
public:
    virtual ~IBattleWorld() = default;

    [[nodiscard]] virtual ecs::World* GetEcsWorld() = 0;
    [[nodiscard]] virtual SharedData* GetSharedData() = 0;
    // The physics world of the fighters' push bodies.
    [[nodiscard]] virtual physics2d::PhysicsWorld* GetPhysicsWorld() = 0;
    // Bounds of the attack-speed factor.
    [[nodiscard]] virtual float ParametersAttackSpeedMin() const = 0;
    [[nodiscard]] virtual float ParametersAttackSpeedMax() const = 0;
    // While a battle runs, takes the view out of its update group.
    virtual void ClearSingleFighter(FighterView& view) = 0;

    // The fighter's attributes with every buff (ValueCombination All).
    [[nodiscard]] virtual float GetFighterATK(int entity) = 0;
    [[nodiscard]] virtual float GetFighterDEF(int entity) = 0;
    [[nodiscard]] virtual float GetFighterMaxHP(int entity) = 0;
    [[nodiscard]] virtual float GetFighterMoveSpeed(int entity) = 0;
};

}  // namespace Project::BattleModule
