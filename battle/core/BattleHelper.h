#pragma once

#include <array>
#include <string>
#include <vector>

#include "battle/core/BattleEnums.h"
#include "battle/core/ContainerPools.h"
#include "battle/core/SearchOptions.h"
#include "battle/core/ValueCombination.h"
#include "platform/ecs/Filter.h"

namespace ecs {
class World;
}  // namespace ecs

namespace Morvant::Utility {
class ExcelSheet;
}  // namespace Morvant::Utility

namespace Project::BattleModule {

class SharedData;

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
    // maximum was 0 (the ratio is undefined) or the fighter lacks the components.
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
};

}  // namespace Project::BattleModule
