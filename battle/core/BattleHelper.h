#pragma once

#include <string>
#include <vector>

#include "battle/core/BuffEnums.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/ValueCombination.h"

namespace ecs {
class World;
template <class T>
class Pool;
}  // namespace ecs

namespace Morvant::Utility {
class ExcelSheet;
}  // namespace Morvant::Utility

namespace Project::BattleModule {

class SharedData;
struct BuffMark;

// Static battle rules shared by systems, tasks and views. Main thread only: the process-wide
// fields below are shared by every battle world of the run.
class BattleHelper {
public:
    // Bounds of the move-speed buff factor, read from the "parameter" sheet on the first
    // move-speed query of the run; -1 means not read yet.
    static inline float moveSpeedMin = -1.0f;
    static inline float moveSpeedMax = -1.0f;

    // Attributes. The fighter must carry FighterProperty; a missing buff aggregate counts as 0.
    // Without FighterProperty the result is 0.
    static float GetFighterMaxHP(const SharedData& sharedData, int fighter, ValueCombination combination);
    static float GetFighterMaxHP(const SharedData& sharedData, int fighter, float baseHP, ValueCombination combination);
    static float GetFighterATK(const SharedData& sharedData, int fighter, ValueCombination combination);
    static float GetFighterATK(const SharedData& sharedData, int fighter, float baseATK, ValueCombination combination);
    static float GetFighterDEF(const SharedData& sharedData, int fighter, ValueCombination combination);
    static float GetFighterDEF(const SharedData& sharedData, int fighter, float baseDEF, ValueCombination combination);
    static float GetFighterMoveSpeed(const SharedData& sharedData, int fighter, ValueCombination combination);
    // Rescales FighterValue.currentHP when the HP-buff total changed from beforeIncrease to
    // afterIncrease, keeping the HP ratio; a result in (0, 1) becomes 1. Nothing when the old
    // maximum was not above 0 or not finite (the ratio is undefined) or the fighter lacks the
    // components.
    static void SetFighterHPVariation(const SharedData& sharedData, int fighter, float beforeIncrease,
                                      float afterIncrease);

    // Status tests: false for any id that is not alive (-1 included). A missing world throws
    // ecs::EcsError.
    static bool IsEntityCharacterAndAlive(const ecs::World* world, int entity);
    // Alive with a FighterTransform (dying fighters included).
    static bool IsEntityFighterAndAlive(const ecs::World* world, int entity);
    // Alive with TagDying.
    static bool IsEntityFighterAndDying(const ecs::World* world, int entity);
    static bool IsEntityCharacterAndAlive(const ecs::World& world, int entity) { return IsEntityCharacterAndAlive(&world, entity); }
    static bool IsEntityFighterAndAlive(const ecs::World& world, int entity) { return IsEntityFighterAndAlive(&world, entity); }
    static bool IsEntityFighterAndDying(const ecs::World& world, int entity) { return IsEntityFighterAndDying(&world, entity); }

    // Marks. The mark bits of the buff group and of the debuff group (BuffMarkStatus).
    static constexpr int BuffMarks = static_cast<int>(BuffMarkStatus::BuffStatus);
    static constexpr int DebuffMarks = static_cast<int>(BuffMarkStatus::DebuffSataus);
    // Debuff when the bits touch the debuff group, else Buff when they touch the buff group,
    // else None.
    static BuffEffectType GetBuffMarkEffectType(int value);
    // Whether a live fighter's BuffMark shares a bit with markValue (as a signed int, so bit 31
    // never counts). False for a dead entity, for no pool and for a fighter without marks.
    static bool HasAnyBuffMark(const ecs::World& world, const ecs::Pool<BuffMark>* buffMarkPool, int entity,
                               int markValue);

    // Outer bonuses. Folds the "base" and "skill" rows of the "property_addition" sheet listed in
    // propertyAdditions into the extras and skill bonuses, and lists the "base_unity" row ids in
    // propAddBuffs. Both lists and the sheet may be null; ids the sheet lacks are skipped.
    static void ParsePropertyAddition(const Morvant::Utility::ExcelSheet* propertyAdditionSheet,
                                      const std::vector<std::string>* propertyAdditions, const std::string& characterId,
                                      StringList* propAddBuffs, float& extraHP, float& extraATK, float& extraDEF,
                                      int& skill_01, int& skill_02, int& skill_03, int& skill_04);
    // Creates the buff requests of the fighter's outer buffs (FighterProperty.propAdd_buffs), one
    // request entity each, in list order. Rows without a definition, and definitions whose action
    // data is missing or of another kind, make nothing.
    static void ApplyOuterBuffToFighter(const SharedData& sharedData, ecs::World& world, int fighter);
};

}  // namespace Project::BattleModule
