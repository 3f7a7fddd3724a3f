/*
 * Ties fighters to the cells of a flat grid and collects the entities or filters that match a
 * query by kind, side and phase. CheckPositionCell moves a fighter's cell tag and stored index
 * along with its transform. CellFilters and the death searches walk the sides through
 * ForEachGroup, so their results share one order. RandomEntityFromCell draws from lists kept in a
 * single process-wide cache, which is emptied when the startup time differs from the one it was
 * filled at. Cells are numbered row by row, and the conversions in both directions depend on that.
 */
#include <map>
#include <tuple>

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleHelper.h"
#include "platform/core/FloatToInt.h"
#include "battle/core/SharedData.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// The per-tick cell cache, shared by every battle world of the run.
struct CellCacheKey {
    SearchCharacterOption characterOption;
    SearchPartyOption partyOption;
    Party selfParty;
    SearchPhaseSpace phaseSpace;
    int cellIndex;

    friend bool operator<(const CellCacheKey& a, const CellCacheKey& b) {
        // Each field that shapes the list has to take part here. Two queries that differ only in a
        // field left out would count as the same key and share one list.
        return std::tie(a.characterOption, a.partyOption, a.selfParty, a.phaseSpace, a.cellIndex) <
               std::tie(b.characterOption, b.partyOption, b.selfParty, b.phaseSpace, b.cellIndex);
    }
};

struct CellCache {
    // -1 stands for no tick, so the next query with a non-negative time starts the cache afresh.
    float time = -1.0f;
    std::map<CellCacheKey, IntList*> lists;

    CellCache() = default;
    CellCache(const CellCache&) = delete;
    CellCache& operator=(const CellCache&) = delete;
    // At exit the container pool may be gone already: what the cache still holds is freed here.
    ~CellCache() {
        for (auto& [key, list] : lists) delete list;
    }

    void Clear() {
        // The lists go back to the pool for reuse, so a list pointer taken from the cache must not
        // be kept across a Clear.
        for (auto& [key, list] : lists) IntListPool::Recycle(list);
        lists.clear();
    }
};

CellCache& Cache() {
    // Built on the first call and destroyed at exit, which is when the destructor above runs.
    static CellCache cache;
    return cache;
}

// The player troop combat array stands for the size of the grid. The other filter arrays are
// indexed under the same bound, so they must be at least as long.
int CellCount(const SharedData& shared) { return static_cast<int>(shared.playerTroopCombatFilter.size()); }

// The troop or hero arrays of one side: combat then affect.
struct SideArrays {
    // These point into SharedData and own nothing, so a SideArrays is good only while that object
    // lives.
    const SharedData::CellFilters* troopCombat;
    const SharedData::CellFilters* troopAffect;
    const SharedData::CellFilters* heroCombat;
    const SharedData::CellFilters* heroAffect;
};

SideArrays PlayerArrays(const SharedData& s) {
    // The values fill the fields by position. All four have the same type, so a swapped pair would
    // still compile and quietly return the wrong filters.
    return {&s.playerTroopCombatFilter, &s.playerTroopAffectFilter, &s.playerHeroCombatFilter, &s.playerHeroAffectFilter};
}
SideArrays EnemyArrays(const SharedData& s) {
    return {&s.enemyTroopCombatFilter, &s.enemyTroopAffectFilter, &s.enemyHeroCombatFilter, &s.enemyHeroAffectFilter};
}

bool WantsTroop(SearchCharacterOption o) { return o == SearchCharacterOption::Troop || o == SearchCharacterOption::Both; }
bool WantsHero(SearchCharacterOption o) { return o == SearchCharacterOption::Hero || o == SearchCharacterOption::Both; }
bool WantsAlly(SearchPartyOption o) { return o == SearchPartyOption::Ally || o == SearchPartyOption::Both; }
bool WantsOpponent(SearchPartyOption o) { return o == SearchPartyOption::Opponent || o == SearchPartyOption::Both; }
bool WantsCombat(SearchPhaseSpace o) { return o == SearchPhaseSpace::Combat || o == SearchPhaseSpace::All; }
bool WantsAffect(SearchPhaseSpace o) { return o == SearchPhaseSpace::Affect || o == SearchPhaseSpace::All; }

// Visits the groups of a query in order: kind (troop, hero), then group (ally, opponent); the
// visitor gets the side's arrays and whether it is the troop kind. Any selfParty other than
// Player and Enemy visits nothing.
template <class Visitor>
void ForEachGroup(const SharedData& s, SearchCharacterOption character, SearchPartyOption party, Party selfParty,
                  Visitor&& visit) {
    if (selfParty != Party::Player && selfParty != Party::Enemy) return;
    // Ally and opponent are relative to selfParty: for Party::Enemy, the enemy arrays are the own
    // side.
    const SideArrays own = selfParty == Party::Player ? PlayerArrays(s) : EnemyArrays(s);
    const SideArrays other = selfParty == Party::Player ? EnemyArrays(s) : PlayerArrays(s);
    for (const bool troop : {true, false}) {
        if (troop ? !WantsTroop(character) : !WantsHero(character)) continue;
        if (WantsAlly(party)) visit(own, troop, selfParty);
        // The visitor is told the party of the group itself, not that of the searcher.
        // FilterDeathCharacters picks its filter by it.
        if (WantsOpponent(party)) visit(other, troop, selfParty == Party::Player ? Party::Enemy : Party::Player);
    }
}

bool RaceMatches(SearchRaceOption option, Race race) {
    switch (option) {
        case SearchRaceOption::Any: return true;
        case SearchRaceOption::Craft: return race == Race::craft;
        case SearchRaceOption::Shadow: return race == Race::shadow;
        case SearchRaceOption::Brute: return race == Race::brute;
        case SearchRaceOption::Wing: return race == Race::wing;
    }
    return false;
}

}  // namespace

// Works out the cell under the fighter and, if it changed, swaps the cell tag and the stored index
// together. A fighter without a transform is left as it is.
void BattleHelper::CheckPositionCell(const SharedData& sharedData, int entity) {
    FighterTransform& fighter = sharedData.FighterTransformPool->Get(entity);
    engine::Transform* transform = fighter.transform.get();
    if (!transform) return;
    const glm::vec3 p = transform->position();
    // The half extents shift the origin to the grid's low corner, so x = -HELF_WIDTH falls in
    // column 0.
    const int column = engine::TruncateToInt((p.x + HELF_WIDTH) / CELL_SIZE);
    const int row = engine::TruncateToInt((p.z + HELF_HEIGHT) / CELL_SIZE);
    // With 10 cells to a row, column 3 of row 2 is cell 23, and 23 % 10 and 23 / 10 give the
    // column and row back.
    const int k = column + CELL_WIDTH_COUNT * row;
    const int cells = CellCount(sharedData);
    const int old = fighter.cellIndex;
    if (k < 0 || k >= cells) {
        // An index off the grid sends the fighter back to its last valid cell, or to the middle
        // index if it has none. The new position is that cell's low corner at height 0, the
        // reverse of the formula above. Tags and cellIndex stay as they were until a later call.
        const int back = old >= 0 && old < cells ? old : cells / 2;
        transform->SetPosition({static_cast<float>(back % CELL_WIDTH_COUNT) * CELL_SIZE - HELF_WIDTH, 0.0f,
                                static_cast<float>(back / CELL_WIDTH_COUNT) * CELL_SIZE - HELF_HEIGHT});
        return;
    }
    // A fighter that stays in its cell costs no pool work.
    if (k == old) return;
    ecs::World& world = sharedData.FighterTransformPool->GetWorld();
    // The old tag goes before the new one is added, so the fighter doesn't count in two cells. An
    // index outside the grid means there is no tag to remove. The visitor turns the run-time index
    // into the tag type that selects the pool.
    if (old >= 0 && old < cells) VisitPositionCell(old, [&]<class Tag>() { world.GetPool<Tag>().Del(entity); });
    VisitPositionCell(k, [&]<class Tag>() {
        auto& pool = world.GetPool<Tag>();
        if (!pool.Has(entity)) pool.Add(entity);
    });
    // The next call finds the tag to remove through this index, so it must change only together
    // with the tags.
    fighter.cellIndex = k;
}

// Writes the matching filters from slot 0 on and returns how many there are; later slots keep
// their old contents. A cell outside the grid gives 0. With both kinds, both sides and all phases
// there are 2 * 2 * 2 = 8 entries, so the list must have room for 8.
int BattleHelper::CellFilters(const SharedData& sharedData, SearchCharacterOption characterOption,
                              SearchPartyOption partyOption, Party selfParty, SearchPhaseSpace phaseSpace, int cellIndex,
                              CellFilterList& filters) {
    if (cellIndex < 0 || cellIndex >= CellCount(sharedData)) return 0;
    const auto cell = static_cast<std::size_t>(cellIndex);
    int count = 0;
    ForEachGroup(sharedData, characterOption, partyOption, selfParty, [&](const SideArrays& side, bool troop, Party) {
        // Combat comes before affect within a group, so a full query starts with own troops in
        // combat, own troops in affect, then the other side's troops.
        if (WantsCombat(phaseSpace)) filters[static_cast<std::size_t>(count++)] = (*(troop ? side.troopCombat : side.heroCombat))[cell];
        if (WantsAffect(phaseSpace)) filters[static_cast<std::size_t>(count++)] = (*(troop ? side.troopAffect : side.heroAffect))[cell];
    });
    return count;
}

// Picks a random entity among those matching in the cell, or returns -1 if there are none. The
// list is built on the first such query and reused while the time stays the same, so changes made
// after that don't show in it until the time moves on.
int BattleHelper::RandomEntityFromCell(const SharedData& sharedData, SearchCharacterOption characterOption,
                                       SearchPartyOption partyOption, Party selfParty, SearchPhaseSpace phaseSpace,
                                       int cellIndex) {
    CellCache& cache = Cache();
    // Any difference counts, not only a later time, so a clock that starts again also drops the
    // old lists.
    if (cache.time != sharedData.timeSinceStartup) {
        cache.Clear();
        cache.time = sharedData.timeSinceStartup;
    }
    const CellCacheKey key{characterOption, partyOption, selfParty, phaseSpace, cellIndex};
    // A reference to the map's slot: a new key starts as null, and the assignment below stores the
    // list in the cache itself.
    IntList*& list = cache.lists[key];
    if (list == nullptr) {
        list = IntListPool::Allocate();
        // An empty result is cached as well, so asking again about an empty cell doesn't filter
        // again.
        FilterCharacters(sharedData, characterOption, partyOption, selfParty, phaseSpace, *list, cellIndex);
    }
    if (list->empty()) return -1;
    return (*list)[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list->size())))];
}

void BattleHelper::ClearPositionCellCache() {
    CellCache& cache = Cache();
    cache.Clear();
    cache.time = -1.0f;
}

// Appends the cells exactly `distance` steps away, not those nearer. For distance 1 the order is z
// + 1, z - 1, x + 1, x - 1, and flip reverses each pair. Distance 0 gives the cell itself and a
// negative distance nothing. Cells off the grid are left out, and results is not cleared first.
void BattleHelper::GetCellsByManhattanDistance(int selfCellIndex, int distance, IntList& results, bool flip) {
    if (distance < 0) return;
    const int x = selfCellIndex % CELL_WIDTH_COUNT;
    const int z = selfCellIndex / CELL_WIDTH_COUNT;
    for (int i = 0; i <= distance; ++i) {
        const int dz = distance - i;
        // The steps left after moving i columns are spent on rows. At i = 0 the columns x + i and
        // x - i are the same, so it is visited once to avoid duplicates.
        if (i == 0) {
            TryAddByCellX(x, z, dz, results, flip);
        } else if (!flip) {
            TryAddByCellX(x + i, z, dz, results, flip);
            TryAddByCellX(x - i, z, dz, results, flip);
        } else {
            TryAddByCellX(x - i, z, dz, results, flip);
            TryAddByCellX(x + i, z, dz, results, flip);
        }
    }
}

void BattleHelper::TryAddByCellX(int x, int z, int dz, IntList& results, bool flip) {
    // The column must be checked before it is folded into an index: column -1 of row 2 would
    // otherwise become the last cell of row 1.
    if (x < 0 || x >= CELL_WIDTH_COUNT) return;
    // With no rows to move, both directions meet in one cell, which must be added once.
    if (dz == 0) {
        TryAddOneCell(x, z, results);
    } else if (!flip) {
        TryAddOneCell(x, z + dz, results);
        TryAddOneCell(x, z - dz, results);
    } else {
        TryAddOneCell(x, z - dz, results);
        TryAddOneCell(x, z + dz, results);
    }
}

void BattleHelper::TryAddOneCell(int x, int z, IntList& results) {
    if (z < 0 || z >= CELL_HEIGHT_COUNT) return;
    results.push_back(z * CELL_WIDTH_COUNT + x);
}

// Appends the dead of each requested group, leaving earlier entries in place. A filter that is
// null adds nothing.
void BattleHelper::FilterDeathCharacters(const SharedData& sharedData, SearchCharacterOption characterOption,
                                         SearchPartyOption partyOption, Party selfParty, IntList& results) {
    ForEachGroup(sharedData, characterOption, partyOption, selfParty, [&](const SideArrays&, bool troop, Party groupParty) {
        const bool player = groupParty == Party::Player;
        const ecs::Filter* filter = troop ? (player ? sharedData.deathPlayerTroopFilter : sharedData.deathEnemyTroopFilter)
                                          : (player ? sharedData.deathPlayerHeroFilter : sharedData.deathEnemyHeroFilter);
        if (filter)
            for (int entity : *filter) results.push_back(entity);
    });
}

// Collects the dead and then narrows them by race. With an option other than Any, the race test
// runs over the whole of results, including entries the caller had put there, and drops entities
// without a death note.
void BattleHelper::SearchDeathNotes(const SharedData& sharedData, SearchCharacterOption characterOption,
                                    SearchPartyOption partyOption, Party selfParty, SearchRaceOption raceOption,
                                    IntList& results) {
    FilterDeathCharacters(sharedData, characterOption, partyOption, selfParty, results);
    if (raceOption == SearchRaceOption::Any) return;
    // Going backwards, an erase shifts only entries already checked. The test comes before the
    // decrement, so a size of 3 visits 2, 1, 0 and the unsigned index never wraps inside the body.
    for (std::size_t i = results.size(); i-- > 0;) {
        const int entity = results[i];
        const bool keep = sharedData.DeathNotePool->Has(entity) &&
                          RaceMatches(raceOption, sharedData.DeathNotePool->Get(entity).race);
        if (!keep) results.erase(results.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace Project::BattleModule
