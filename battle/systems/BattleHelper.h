#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "battle/core/BattleEnums.h"
#include "battle/core/BuffEnums.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/FighterTarget.h"
#include "battle/core/SearchOptions.h"
#include "battle/core/TroopFormation.h"
#include "battle/core/ValueCombination.h"
#include "foundation/sheets/ExcelSheet.h"
#include "platform/ecs/Filter.h"

namespace ecs {
class World;
template <class T>
class Pool;
}  // namespace ecs

namespace physics2d {
class Collider2D;
}  // namespace physics2d

namespace bt {
class BehaviorTree;
template <class K>
class TypedVariable;
struct IntKind;
struct ObjectKind;
}  // namespace bt

namespace Project::BattleModule {

class EffectModule;
class SharedData;
class SkinReference;
struct BuffMark;

namespace detail {
// Adds to a list (repeats kept), a fighter set or a std::set (repeats ignored).
template <class Results>
void AddResult(Results& results, int entity) {
    if constexpr (requires { results.push_back(entity); }) {
        results.push_back(entity);
    } else if constexpr (requires { results.Add(entity); }) {
        results.Add(entity);
    } else {
        results.insert(entity);
    }
}
}  // namespace detail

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

    // Position cells: 4 columns across x from -18 by 10 rows along z from -45, each 9 wide;
    // cell = column + 4 x row. The number of cells is the length of the per-cell filter arrays.
    static constexpr float TOTAL_WIDTH = 36.0f;
    static constexpr float HELF_WIDTH = 18.0f;
    static constexpr float TOTAL_HEIGHT = 90.0f;
    static constexpr float HELF_HEIGHT = 45.0f;
    static constexpr float CELL_SIZE = 9.0f;
    static constexpr int CELL_WIDTH_COUNT = 4;
    static constexpr int CELL_HEIGHT_COUNT = 10;
    // Filters of one cell a query may visit: troop then hero, ally then opponent, combat then affect.
    using CellFilterList = std::array<ecs::Filter*, 8>;

    // Moves the fighter's cell tag and FighterTransform.cellIndex to the cell of its position;
    // off the grid it is put back at the low corner of its old cell (cell 20 without one) and
    // keeps its tag. Only the cell index is tested, not the column and row apart.
    static void CheckPositionCell(const SharedData& sharedData, int entity);
    // Adds the matching fighters of one cell in the filters' order; nothing for a cell outside
    // the grid or a selfParty that is neither Player nor Enemy.
    template <class Results>
    static void FilterCharacters(const SharedData& sharedData, SearchCharacterOption characterOption,
                                 SearchPartyOption partyOption, Party selfParty, SearchPhaseSpace phaseSpace,
                                 Results& results, int cellIndex) {
        CellFilterList filters{};
        const int count = CellFilters(sharedData, characterOption, partyOption, selfParty, phaseSpace, cellIndex, filters);
        for (int i = 0; i < count; ++i)
            for (int entity : *filters[static_cast<std::size_t>(i)]) detail::AddResult(results, entity);
    }
    // The filters FilterCharacters walks, in order; returns their count.
    static int CellFilters(const SharedData& sharedData, SearchCharacterOption characterOption,
                           SearchPartyOption partyOption, Party selfParty, SearchPhaseSpace phaseSpace, int cellIndex,
                           CellFilterList& filters);
    // A random matching fighter of the cell, or -1. The matching list is taken once per key and
    // battle time and reused; every call draws anew from the engine's generator.
    static int RandomEntityFromCell(const SharedData& sharedData, SearchCharacterOption characterOption,
                                    SearchPartyOption partyOption, Party selfParty, SearchPhaseSpace phaseSpace,
                                    int cellIndex);
    // Empties the per-tick cell cache; a new battle starts with it empty.
    static void ClearPositionCellCache();
    // Appends the cells at Manhattan distance `distance` in visiting order; flip visits the
    // lower column and row of each pair first.
    static void GetCellsByManhattanDistance(int selfCellIndex, int distance, IntList& results, bool flip);
    static void TryAddByCellX(int x, int z, int dz, IntList& results, bool flip);
    static void TryAddOneCell(int x, int z, IntList& results);
    // Adds the matching fighters of every cell on the square ring at Chebyshev distance
    // `offset` (the cell itself for 0), columns then rows ascending.
    template <class Results>
    static void filterCharactersOffset(const SharedData& sharedData, SearchCharacterOption characterOption,
                                       SearchPartyOption partyOption, Party selfParty, SearchPhaseSpace phaseSpace,
                                       Results& results, int cellIndex, int offset) {
        if (offset == 0) {
            FilterCharacters(sharedData, characterOption, partyOption, selfParty, phaseSpace, results, cellIndex);
            return;
        }
        const int x = cellIndex % CELL_WIDTH_COUNT;
        const int z = cellIndex / CELL_WIDTH_COUNT;
        for (int c = x - offset; c <= x + offset; ++c) {
            if (c < 0 || c >= CELL_WIDTH_COUNT) continue;
            for (int r = z - offset; r <= z + offset; ++r) {
                if (r < 0 || r >= CELL_HEIGHT_COUNT) continue;
                if (r == z - offset || r == z + offset || c == x - offset || c == x + offset)
                    FilterCharacters(sharedData, characterOption, partyOption, selfParty, phaseSpace, results,
                                     r * CELL_WIDTH_COUNT + c);
            }
        }
    }
    // Appends the matching death-note entities: troop then hero, ally then opponent.
    static void FilterDeathCharacters(const SharedData& sharedData, SearchCharacterOption characterOption,
                                      SearchPartyOption partyOption, Party selfParty, IntList& results);
    // FilterDeathCharacters, then removes every entry of the whole list (earlier ones too)
    // whose death note is not of the wanted race; an entry without a death note never matches.
    static void SearchDeathNotes(const SharedData& sharedData, SearchCharacterOption characterOption,
                                 SearchPartyOption partyOption, Party selfParty, SearchRaceOption raceOption,
                                 IntList& results);

    // Target searches. Each adds the matching fighters to results (never clearing it) and uses
    // process-wide scratch containers, so no search may start inside another. A rotateAngle of
    // θ degrees turns the axis from +z to (sin θ, cos θ) in (x, z); the circle searches keep
    // what lies within clipAngle / 2 of it, the rectangle searches lay their length along it.
    using FighterSet = BehaviourTasks::FighterSet;
    // Through the physics engine: the shared trigger circle against the views' hit colliders.
    // No liveness test: the hit colliders of views not in use are switched off. Defined with
    // the systems, which see the fighter views.
    static void SearchCharactersByCircle(ecs::World& world, SharedData& sharedData, const glm::vec3& position,
                                         float radius, float rotateAngle, float clipAngle,
                                         SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                         Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                         FighterSet& results);
    static void SearchCharactersByRect(ecs::World& world, SharedData& sharedData, const glm::vec3& position,
                                       float rotateAngle, float width, float length,
                                       SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                       Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                       FighterSet& results);
    // By geometry over every alive character, in allCharactersFilter's order: a fighter whose
    // radius touches the area is inside.
    static void SearchCharactersByLogicCircle(ecs::World& world, SharedData& sharedData, const glm::vec3& center,
                                              float radius, float rotateAngle, float clipAngle,
                                              SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                              Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                              FighterSet& results);
    static void SearchCharactersByLogicRect(ecs::World& world, SharedData& sharedData, const glm::vec3& position,
                                            float rotateAngle, float width, float length,
                                            SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                            Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                            FighterSet& results);
    // One fighter by rule, looking outward through the position cells from the fighter's own;
    // -1 when none, or when selfEntity is not an alive fighter with a view on a cell. The opponent rules
    // draw at random per cell and, as specified, never skip the world boss. Defined with the
    // systems (the searching fighter's side is its view's).
    static int FindSpecifyTarget(ecs::World& world, SharedData& sharedData, int selfEntity, SpecifyTarget specifyTarget,
                                 SearchPhaseSpace phaseSpace, bool includeWorldBoss);
    // Option matching, in order: world boss, phase space, kind, party. filterOptions takes the
    // fighters owning the hit colliders (others are ignored; defined with the systems).
    static void filterOptions(const SharedData& sharedData, const std::vector<physics2d::Collider2D*>& colliders,
                              SearchCharacterOption characterOption, SearchPartyOption partyOption, Party selfParty,
                              SearchPhaseSpace phaseSpace, bool includeWorldBoss, FighterSet& results);
    static void filterOptionsWithoutCollider(const SharedData& sharedData, const IntList& entities,
                                             SearchCharacterOption characterOption, SearchPartyOption partyOption,
                                             Party selfParty, SearchPhaseSpace phaseSpace, bool includeWorldBoss,
                                             FighterSet& results);
    static bool MatchesOptions(const SharedData& sharedData, int entity, SearchCharacterOption characterOption,
                               SearchPartyOption partyOption, Party selfParty, SearchPhaseSpace phaseSpace,
                               bool includeWorldBoss);
    static bool CheckCharacterMatch(const SharedData& sharedData, int entity, SearchCharacterOption characterOption);
    // Needs a FighterProperty; selfParty other than Player or Enemy matches only Both.
    static bool CheckPartyMatch(const SharedData& sharedData, int entity, SearchPartyOption partyOption,
                                Party selfParty);
    static bool CheckPhaseMatch(const SharedData& sharedData, int entity, SearchPhaseSpace phaseSpace);
    // The angle in degrees between two directions, 0 when either is (nearly) zero.
    [[nodiscard]] static float Angle(glm::vec2 from, glm::vec2 to);
    // The search axis of a rotateAngle in degrees: (sin θ, cos θ) in (x, z).
    [[nodiscard]] static glm::vec2 SearchAxis(float rotateAngle);

    // Model ids: the character id, or "<character id>_<skin id>"; skin "1001" is the plain one.
    static std::string CombineModelId(const std::string& characterId, const std::string& skinId);
    // Splits at the first "_"; without one the skin id is empty.
    static void ParseModelId(const std::string& modelId, std::string& characterId, std::string& skinId);
    // The skin's replacement of an effect template for the fighter (a summoned or emitted one
    // takes the skin of the first fighter of its chain). False, and no reference, without a
    // skin reference, a FighterTransform or a replacement that is an effect. Defined with the
    // systems, which see the views and effects.
    static bool TryGetEffectSkinReference(const SharedData& sharedData, int entity, SkinReference* skinReference,
                                          EffectModule* effectTemplate, EffectModule*& reference);

    // The tree's variable of that name, created when missing. A variable of the name but of
    // another kind throws engine::TypeMismatchError.
    static std::shared_ptr<bt::TypedVariable<bt::ObjectKind>> EnsureGetVariableObject(bt::BehaviorTree& tree,
                                                                                      const std::string& name);
    static std::shared_ptr<bt::TypedVariable<bt::IntKind>> EnsureGetVariableInt(bt::BehaviorTree& tree,
                                                                                const std::string& name);

    // Sorts by each string's value, ascending or descending; equal values end in any order. A
    // string missing from the map throws std::out_of_range and leaves the list as it was.
    static void SortList(StringList& list, const StringIntDictionary& values, bool isIncrease);

    // The chance that a thinnable effect plays, from the number of characters (by default the
    // characters of the battle) along the thinning curve; 1 while no curve is set.
    static float GetEffectProbability(const SharedData& sharedData);
    static float GetEffectProbability(const SharedData& sharedData, int characterCount);

    // Troop formations of the "troop_level" sheet.
    // The first row of the sheet's "group_id" group of the character with that "level", or null.
    static const Morvant::Utility::ExcelSheet::Row* FindCharacterLevelRow(const Morvant::Utility::ExcelSheet& sheet,
                                                                          const std::string& characterId, int level);
    // The row's "formation" by name or number, `one` when it parses as neither. Throws
    // std::runtime_error without the sheet or the row.
    static TroopFormation LookTroopFormation(const std::string& troopId, int level);
    static int LookTroopCharacterCount(const std::string& troopId, int level);
    static int LookTroopCharacterCount(TroopFormation formation);
    // Offsets (across x, along z) of the members, in standing order; (0, 0) for every member
    // of a count that is not 1, 3, 5, 7 or 9.
    static std::vector<glm::ivec2> GetTroopFormationOffsetIndice(int troopCount);
    // The offsets as ground vectors, rows 1.414 apart.
    static std::vector<glm::vec3> GetPlayerTroopFormationRelativesByCount(const std::string& troopId, int troopCount);

    // Debug drawing for the current frame (layer 0, every camera), with the unlit cube.
    static void initializeDraw(const glm::vec4& colour);
    static void DrawLine(const glm::vec3& start, const glm::vec3& end, float size, const glm::vec4& colour);
    static void DrawBox(const glm::vec3& position, const glm::vec3& eulerAngles, const glm::vec3& size,
                        const glm::vec4& colour);
};

}  // namespace Project::BattleModule
