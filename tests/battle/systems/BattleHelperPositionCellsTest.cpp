/*
 * Checks how fighters are filed into the 40 cells of the battlefield and found again.
 * CheckPositionCell derives a cell from the transform and moves the fighter's cell tag and filter
 * entries along with it; the searches then read those per-cell filters and never the positions. A
 * fighter that has moved is therefore found in its old cell until CheckPositionCell runs. The
 * later tests cover cell distances, the visiting order of the filters, the cached random pick and
 * the search among death notes, which uses no cells.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "PositionCellFixture.h"
#include "battle/core/ContainerPools.h"
#include "platform/core/Random.h"

namespace Project::BattleModule {
namespace {

using battletest::PositionCellTest;
using Ints = std::vector<int>;

TEST_F(PositionCellTest, CellOfAPosition) {
    struct Case {
        float x, z;
        int cell;
    };
    // The results fit a column of (x + 18) / 9 and a row of (z + 45) / 9, both cut toward zero,
    // with cell = row * 4 + column. For (0, 0) that is column 2, row 5, cell 22. Cutting toward
    // zero keeps x = -20 in column 0, while x = 20 gives column 4 and so cell 4, the start of the
    // next row.
    for (const Case c : {Case{-18.0f, -45.0f, 0}, {17.9f, 44.9f, 39}, {0.0f, 0.0f, 22}, {-20.0f, -45.0f, 0},
                         {-18.0f, -50.0f, 0}, {20.0f, -40.0f, 4}, {-0.1f, -45.0f, 1}}) {
        const int e = Place(c.x, c.z);
        EXPECT_EQ(CellOf(e), c.cell) << c.x << ", " << c.z;
        // Adds k + 1 and not k, so that holding the tag of cell 0 differs from holding no tag.
        int tagged = 0;
        for (int k = 0; k < 40; ++k)
            VisitPositionCell(k, [&]<class Tag>() { tagged += world.GetPool<Tag>().Has(e) ? k + 1 : 0; });
        EXPECT_EQ(tagged, c.cell + 1) << "exactly the tag of its cell";
    }
}

TEST_F(PositionCellTest, OffTheGridGoesBackToTheLowCornerOfItsCell) {
    const int e = PlaceInCell(5);
    auto* t = shared.FighterTransformPool->Get(e).transform.get();
    // z = 46 gives row 10, and 10 * 4 + 2 = 42 lies past the last cell, 39. The fighter returns to
    // column 1, row 1 of its old cell 5: x = -18 + 9, z = -45 + 9, with the height reset to 0 as
    // well.
    t->SetPosition({3.0f, 1.0f, 46.0f});
    BattleHelper::CheckPositionCell(shared, e);
    EXPECT_EQ(t->position(), glm::vec3(-9.0f, 0.0f, -36.0f));
    EXPECT_EQ(CellOf(e), 5);
    EXPECT_TRUE(shared.PositionCell_5_Pool->Has(e));

    // A fighter that never had a cell has no corner to return to. It is put at (-18, 0, 0) and
    // stays without a cell until the next check.
    const int fresh = Place(0.0f, 46.0f);
    EXPECT_EQ(shared.FighterTransformPool->Get(fresh).transform->position(), glm::vec3(-18.0f, 0.0f, 0.0f));
    EXPECT_EQ(CellOf(fresh), -1);
    // Placed again from there it lands in cell 20.
    BattleHelper::CheckPositionCell(shared, fresh);
    EXPECT_EQ(CellOf(fresh), 20);
}

// A hero is filed in both the hero and the character filters of its cell, so a move must update
// both. The last two checks show that the move adds no entry for a space or a party the fighter
// does not belong to.
TEST_F(PositionCellTest, MovingSwapsTheTagAndTheGridMembership) {
    const int e = PlaceInCell(3, {.party = Party::Enemy, .hero = true, .combat = true, .affect = false});
    EXPECT_TRUE(shared.enemyHeroCombatFilter[3]->Contains(e));
    EXPECT_TRUE(shared.enemyCharacterCombatFilter[3]->Contains(e));
    const glm::vec2 c = Centre(4);
    // Centre gives a point on the ground plane, so its y becomes the world's z.
    shared.FighterTransformPool->Get(e).transform->SetPosition({c.x, 0.0f, c.y});
    BattleHelper::CheckPositionCell(shared, e);
    EXPECT_FALSE(shared.PositionCell_3_Pool->Has(e));
    EXPECT_TRUE(shared.PositionCell_4_Pool->Has(e));
    for (const auto* array : {&shared.enemyHeroCombatFilter, &shared.enemyCharacterCombatFilter}) {
        EXPECT_FALSE((*array)[3]->Contains(e));
        EXPECT_TRUE((*array)[4]->Contains(e));
    }
    EXPECT_FALSE(shared.enemyHeroAffectFilter[4]->Contains(e));
    EXPECT_FALSE(shared.playerHeroCombatFilter[4]->Contains(e));
}

TEST(PositionCellGrid, CellsByManhattanDistance) {
    struct Case {
        int cell, distance;
        bool flip;
        Ints cells;
    };
    // Cell 17 is column 1, row 4. The order is row up, row down, column up, column down: 21, 13,
    // 18, 16; flip swaps the two of each couple. In a corner only one of each couple lies on the
    // grid, so flipping changes nothing for cell 0.
    for (const Case& c : {Case{17, 1, false, {21, 13, 18, 16}}, Case{17, 1, true, {13, 21, 16, 18}}, Case{17, 0, false, {17}},
                          Case{17, -1, false, {}}, Case{0, 2, false, {8, 5, 2}}, Case{0, 2, true, {8, 5, 2}},
                          Case{39, 1, false, {35, 38}}}) {
        // The cells are appended to what the list holds. The 99 stands for such an earlier entry
        // and is removed before comparing; had the list been cleared, a real cell would be lost
        // instead.
        Ints out{99};
        BattleHelper::GetCellsByManhattanDistance(c.cell, c.distance, out, c.flip);
        out.erase(out.begin());
        EXPECT_EQ(out, c.cells) << c.cell << " at " << c.distance << (c.flip ? " flipped" : "");
    }
}

TEST_F(PositionCellTest, RingOrderByChebyshevDistance) {
    std::vector<int> byCell(40, -1);
    // One fighter per cell, in the combat space alone. In both spaces each would be found twice,
    // and the result could not be read as a list of cells.
    for (int k = 0; k < 40; ++k) byCell[static_cast<std::size_t>(k)] = PlaceInCell(k, {.combat = true, .affect = false});
    const auto ring = [&](int cell, int offset) {
        Ints found;
        BattleHelper::filterCharactersOffset(shared, SearchCharacterOption::Both, SearchPartyOption::Ally, Party::Player,
                                             SearchPhaseSpace::All, found, cell, offset);
        Ints cells;
        for (int e : found) cells.push_back(CellOf(e));
        return cells;
    };
    // The ring is walked column by column, rows rising within each: 12, 16, 20 in column 0, then
    // 13 and 21 beside the centre, then 14, 18, 22.
    EXPECT_EQ(ring(17, 1), (Ints{12, 16, 20, 13, 21, 14, 18, 22}));
    EXPECT_EQ(ring(0, 1), (Ints{4, 1, 5}));
    EXPECT_EQ(ring(17, 0), (Ints{17}));
    EXPECT_EQ(ring(0, 2).size(), 5u);  // cells 8, 9, 10, 2, 6: only the in-grid part of the ring
}

TEST_F(PositionCellTest, FilterCharactersVisitsKindsGroupsAndSpacesInOrder) {
    const int allyTroop = PlaceInCell(9);
    const int allyHero = PlaceInCell(9, {.hero = true});
    const int enemyTroop = PlaceInCell(9, {.party = Party::Enemy});
    const int enemyHero = PlaceInCell(9, {.party = Party::Enemy, .hero = true, .combat = false});
    PlaceInCell(10);  // another cell

    Ints all;
    BattleHelper::FilterCharacters(shared, SearchCharacterOption::Both, SearchPartyOption::Both, Party::Player,
                                   SearchPhaseSpace::All, all, 9);
    // A list keeps the repeats of fighters in both spaces.
    EXPECT_EQ(all, (Ints{allyTroop, allyTroop, enemyTroop, enemyTroop, allyHero, allyHero, enemyHero}));

    std::set<int> set;
    BattleHelper::FilterCharacters(shared, SearchCharacterOption::Both, SearchPartyOption::Both, Party::Player,
                                   SearchPhaseSpace::All, set, 9);
    EXPECT_EQ(set.size(), 4u);
    Ints heroes;
    // Ally and opponent are relative to the party passed in: seen from the enemy party, the
    // player's hero is the opponent.
    BattleHelper::FilterCharacters(shared, SearchCharacterOption::Hero, SearchPartyOption::Opponent, Party::Enemy,
                                   SearchPhaseSpace::Combat, heroes, 9);
    EXPECT_EQ(heroes, Ints{allyHero});

    for (int cell : {-1, 40}) {
        Ints none;
        BattleHelper::FilterCharacters(shared, SearchCharacterOption::Both, SearchPartyOption::Both, Party::Player,
                                       SearchPhaseSpace::All, none, cell);
        EXPECT_TRUE(none.empty()) << cell;
    }
    Ints otherParty;
    BattleHelper::FilterCharacters(shared, SearchCharacterOption::Both, SearchPartyOption::Both, static_cast<Party>(2),
                                   SearchPhaseSpace::All, otherParty, 9);
    EXPECT_TRUE(otherParty.empty());
}

TEST_F(PositionCellTest, RandomEntityFromCellCachesItsListPerBattleTime) {
    // A fixed seed makes the draws repeatable from run to run.
    engine::Random::InitState(7);
    shared.timeSinceStartup = 0.1f;
    const auto draw = [&] {
        return BattleHelper::RandomEntityFromCell(shared, SearchCharacterOption::Troop, SearchPartyOption::Ally, Party::Player,
                                                  SearchPhaseSpace::Combat, 6);
    };
    // An empty result is cached too, which is why the fighter placed next stays unseen until the
    // clock changes.
    EXPECT_EQ(draw(), -1);
    const int first = PlaceInCell(6);
    EXPECT_EQ(draw(), -1) << "the list of this battle time was taken before the fighter came";
    shared.timeSinceStartup = 0.2f;
    EXPECT_EQ(draw(), first);
    const int second = PlaceInCell(6);
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) seen.insert(draw());
    EXPECT_EQ(seen, std::set<int>{first});
    shared.timeSinceStartup = 0.3f;
    // The set already holds the first fighter, so these draws only have to hit the second one
    // once.
    for (int i = 0; i < 40; ++i) seen.insert(draw());
    EXPECT_EQ(seen, (std::set<int>{first, second}));
    // A new battle empties the cache even when its clock reads the same time.
    BattleHelper::ClearPositionCellCache();
    // The clock still reads 0.3, so without the clearing the old list would go on offering the
    // first fighter, although it now stands in cell 38.
    shared.FighterTransformPool->Get(first).transform->SetPosition({0.0f, 0.0f, 40.0f});
    BattleHelper::CheckPositionCell(shared, first);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(draw(), second);
    // Clearing gives the cached list back to its pool.
    const std::size_t pooled = IntListPool::PooledCount();
    BattleHelper::ClearPositionCellCache();
    EXPECT_EQ(IntListPool::PooledCount(), pooled + 1);
}

TEST_F(PositionCellTest, DeathNotesByKindGroupAndRace) {
    // Builds a dead fighter from a death note and two tags alone, with no transform and no cell.
    const auto note = [&](Party party, bool hero, Race race) {
        const int e = world.NewEntity();
        shared.DeathNotePool->Add(e).race = race;
        if (party == Party::Player) shared.TagPlayerPartyPool->Add(e);
        else shared.TagEnemyPartyPool->Add(e);
        if (hero) shared.TagHeroPool->Add(e);
        else shared.TagTroopPool->Add(e);
        return e;
    };
    const int allyTroop = note(Party::Enemy, false, Race::wing);
    const int allyHero = note(Party::Enemy, true, Race::craft);
    const int opponentTroop = note(Party::Player, false, Race::wing);
    const int opponentHero = note(Party::Player, true, Race::shadow);

    Ints all;
    BattleHelper::FilterDeathCharacters(shared, SearchCharacterOption::Both, SearchPartyOption::Both, Party::Enemy, all);
    EXPECT_EQ(all, (Ints{allyTroop, opponentTroop, allyHero, opponentHero}));

    Ints wings{allyHero, -5};  // earlier entries are tested too; one without a death note never matches
    BattleHelper::SearchDeathNotes(shared, SearchCharacterOption::Both, SearchPartyOption::Both, Party::Enemy,
                                   SearchRaceOption::Wing, wings);
    EXPECT_EQ(wings, (Ints{allyTroop, opponentTroop}));
    Ints any{-5};
    BattleHelper::SearchDeathNotes(shared, SearchCharacterOption::Hero, SearchPartyOption::Opponent, Party::Enemy,
                                   SearchRaceOption::Any, any);
    // Any applies no race test, so -5 stays although it has no death note.
    EXPECT_EQ(any, (Ints{-5, opponentHero}));
    Ints beyond;
    BattleHelper::SearchDeathNotes(shared, SearchCharacterOption::Both, SearchPartyOption::Both, Party::Enemy,
                                   static_cast<SearchRaceOption>(5), beyond);
    EXPECT_TRUE(beyond.empty());
}

}  // namespace
}  // namespace Project::BattleModule
