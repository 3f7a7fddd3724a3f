/*
 * Checks how BattleHelper picks targets by three routes: circles and rectangles computed from
 * positions, the same shapes tested through shared physics triggers, and rules such as nearest
 * opponent that walk the grid of cells. The searches by shape add matches to an ordered
 * FighterSet, while a rule gives one entity or -1. The computed searches and the rules rely on
 * cell tags, so fighters are placed first and tagged afterwards. The physics searches also need
 * EnablePhysics once the fighters stand in place. Expected lists are compared in order, so the
 * order of the results is tested as well.
 */
#include "CombatFixture.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace combattest {
namespace {

using FighterSet = BattleHelper::FighterSet;

// The traits that the search options filter by. The defaults describe a player troop in the combat
// space only, without a radius, so a test names just what differs.
struct Kind {
    Party party = Party::Player;
    bool hero = false;
    bool combat = true;
    bool affect = false;
    bool worldBoss = false;
    float radius = 0.0f;
};

// The members of a result set in their order.
std::vector<int> Members(const FighterSet& set) { return set.ToVector(); }

class TargetSearchesTest : public CombatFixture {
protected:
    // A character with a view at (x, 0, z), tagged with its cell.
    int At(float x, float z, Kind kind = {}) {
        const int e = Fighter(kind.party, 1000.0f, 100.0f, 0.0f, kind.hero);
        if (kind.combat) shared().TagSpaceCombatPool->Add(e);
        if (kind.affect) shared().TagSpaceAffectPool->Add(e);
        if (kind.worldBoss) shared().TagWorldBossPool->Add(e);
        // A radius of 0 leaves the component out altogether, so most fighters here also test that
        // a missing radius counts as a point.
        if (kind.radius != 0.0f) shared().FighterRadiusPool->Add(e).value = kind.radius;
        AttachView(e)->transformCached()->SetPosition({x, 0.0f, z});
        // The cell follows from the position, so it is set last. A tag made before the move would
        // leave the fighter filed under the wrong cell.
        BattleHelper::CheckPositionCell(shared(), e);
        return e;
    }
    // A character at the centre of a cell, shifted by (dx, dz).
    int InCell(int cell, Kind kind = {}, float dx = 0.0f, float dz = 0.0f) {
        // The grid has four columns of cells 9 units wide, counted row by row. Cell 17 is column
        // 1, row 4, with its centre at x = -4.5, z = -4.5. A shift must stay below 4.5, or the
        // fighter ends up in a neighbouring cell.
        return At(static_cast<float>(cell % 4) * 9.0f - 13.5f + dx, static_cast<float>(cell / 4) * 9.0f - 40.5f + dz, kind);
    }

    std::vector<int> LogicCircle(glm::vec3 centre, float radius, float rotate = 0.0f, float clip = 360.0f,
                                 SearchCharacterOption character = SearchCharacterOption::Both,
                                 SearchPartyOption party = SearchPartyOption::Both, SearchPhaseSpace phase = SearchPhaseSpace::All,
                                 bool includeWorldBoss = true, Party self = Party::Player) {
        // The set starts empty, since the search only adds to it. The party in self matters when
        // the party option asks for allies or opponents.
        FighterSet results;
        BattleHelper::SearchCharactersByLogicCircle(ecs(), shared(), centre, radius, rotate, clip, character, party, self,
                                                    phase, includeWorldBoss, results);
        return Members(results);
    }
    std::vector<int> LogicRect(glm::vec3 position, float rotate, float width, float length) {
        FighterSet results;
        BattleHelper::SearchCharactersByLogicRect(ecs(), shared(), position, rotate, width, length,
                                                  SearchCharacterOption::Both, SearchPartyOption::Both, Party::Player,
                                                  SearchPhaseSpace::All, true, results);
        return Members(results);
    }
    int Find(int self, SpecifyTarget rule, bool includeWorldBoss = true, SearchPhaseSpace phase = SearchPhaseSpace::All) {
        // Tests add fighters between searches, and a cell list cached by an earlier search would
        // not contain them.
        BattleHelper::ClearPositionCellCache();
        return BattleHelper::FindSpecifyTarget(ecs(), shared(), self, rule, phase, includeWorldBoss);
    }

    // The shared triggers, as set-up makes them, and the fighters' hit colliders switched on.
    void EnablePhysics() {
        // One circle and one box serve all the physics searches. They start switched off and are
        // kept by handle, which the search resolves again when it runs.
        physics2d::Collider2D* circle = battle->physics.CreateCircleCollider();
        physics2d::Collider2D* box = battle->physics.CreateBoxCollider();
        for (physics2d::Collider2D* trigger : {circle, box}) {
            trigger->SetIsTrigger(true);
            trigger->SetEnabled(false);
        }
        shared().circleTemp = circle->handle();
        shared().boxTemp = box->handle();
        for (FighterView* view : pool->UsingFighters()) {
            // The views were placed through their transforms, so after the colliders are released
            // and switched on, the physics positions have to be brought up to date. Only views in
            // use at this moment are covered, which is why this is called after the fighters are
            // placed.
            view->isForceDisableColliders = false;
            view->EnableHitCollider(true);
            view->SyncPhysicPosition();
        }
    }
    std::vector<int> PhysicsCircle(glm::vec3 centre, float radius, float rotate, float clip) {
        FighterSet results;
        BattleHelper::SearchCharactersByCircle(ecs(), shared(), centre, radius, rotate, clip, SearchCharacterOption::Both,
                                               SearchPartyOption::Both, Party::Player, SearchPhaseSpace::All, true, results);
        // The trigger may be on only during the search itself; left on, it would take part in
        // later overlap tests.
        EXPECT_FALSE(battle->physics.GetCollider(shared().circleTemp)->enabled());
        return Members(results);
    }
    std::vector<int> PhysicsRect(glm::vec3 position, float rotate, float width, float length) {
        FighterSet results;
        BattleHelper::SearchCharactersByRect(ecs(), shared(), position, rotate, width, length, SearchCharacterOption::Both,
                                             SearchPartyOption::Both, Party::Player, SearchPhaseSpace::All, true, results);
        EXPECT_FALSE(battle->physics.GetCollider(shared().boxTemp)->enabled());
        return Members(results);
    }
};

TEST_F(TargetSearchesTest, LogicCircleTakesTouchingFightersWithinTheCone) {
    const int centre = At(0.0f, 0.0f);
    const int ahead = At(0.0f, 3.0f, {.radius = 1.0f});  // its edge touches a circle of radius 2
    const int behind = At(0.0f, -1.5f);
    const int right = At(1.5f, 0.0f);
    // Its edge lies 2.95 - 0.9 = 2.05 from the centre, just outside a radius of 2 and just inside
    // the 2.06 used below.
    const int far = At(0.0f, -2.95f, {.radius = 0.9f});
    EXPECT_EQ(LogicCircle({0, 0, 0}, 2.0f), (std::vector<int>{centre, ahead, behind, right}));
    // A rotation of 0 looks along +z and 90 along +x, and the cone spreads half its angle to
    // either side, here 45 degrees. A fighter exactly at the centre has no direction and counts as
    // inside every cone tried here.
    EXPECT_EQ(LogicCircle({0, 0, 0}, 2.0f, 0.0f, 90.0f), (std::vector<int>{centre, ahead}));
    EXPECT_EQ(LogicCircle({0, 0, 0}, 2.0f, 90.0f, 90.0f), (std::vector<int>{centre, right}));
    EXPECT_EQ(LogicCircle({0, 0, 0}, 2.0f, 180.0f, 10.0f), (std::vector<int>{centre, behind}));
    EXPECT_EQ(LogicCircle({0, 0, 0}, 2.06f, 180.0f, 10.0f), (std::vector<int>{centre, behind, far}));

    // Results are added to, never cleared.
    FighterSet results;
    // The 99 belongs to no fighter and only marks what was in the set before the search.
    results.Add(99);
    BattleHelper::SearchCharactersByLogicCircle(ecs(), shared(), {0, 0, 3}, 0.5f, 0.0f, 360.0f, SearchCharacterOption::Both,
                                                SearchPartyOption::Both, Party::Player, SearchPhaseSpace::All, true, results);
    EXPECT_EQ(Members(results), (std::vector<int>{99, ahead}));
}

TEST_F(TargetSearchesTest, LogicRectTakesFightersWhoseCircleTouchesIt) {
    // The rectangle is centred on its position, so a length of 10 reaches from z = -5 to 5 and a
    // width of 2 from x = -1 to 1. A fighter at x = 1.0 is on the border and still counts.
    const int inside = At(0.0f, 4.9f);
    const int border = At(1.0f, 0.0f);
    const int outside = At(1.01f, 1.5f);  // 0.01 beyond the side
    // The centre is 0.5 outside, but the radius of 0.5 brings the edge exactly to the side at x =
    // 1. Turned by 90 degrees, the rectangle ends at z = -1 and the edge at z = -1.5 misses it.
    const int touching = At(1.5f, -2.0f, {.radius = 0.5f});
    const int across = At(4.9f, 0.5f);
    (void)outside;
    // Width 2 across x, length 10 along z.
    EXPECT_EQ(LogicRect({0, 0, 0}, 0.0f, 2.0f, 10.0f), (std::vector<int>{inside, border, touching}));
    // Turned by 90 degrees the length lies along x.
    EXPECT_EQ(LogicRect({0, 0, 0}, 90.0f, 2.0f, 10.0f), (std::vector<int>{border, across}));
    // This centre lies past x = 18, the right edge of the four columns, and the search finds
    // nobody.
    EXPECT_TRUE(LogicRect({20, 0, 20}, 0.0f, 2.0f, 10.0f).empty());
}

TEST_F(TargetSearchesTest, OptionsFilterByWorldBossPhaseKindAndParty) {
    const int troop = At(0.0f, 0.0f);
    // Phase spaces are spread so that each filter leaves a different set: the hero is in Affect
    // only, the enemy in both, and the troop and the boss in Combat only.
    const int hero = At(0.5f, 0.0f, {.hero = true, .combat = false, .affect = true});
    const int enemy = At(1.0f, 0.0f, {.party = Party::Enemy, .combat = true, .affect = true});
    const int boss = At(1.5f, 0.0f, {.party = Party::Enemy, .hero = true, .worldBoss = true});
    ecs().GetPool<TagDying>().Add(troop);  // dying fighters are still found
    using C = SearchCharacterOption;
    using P = SearchPartyOption;
    using S = SearchPhaseSpace;
    // The fighters stand within 1.5 of the centre and the radius is 5, so distance plays no part
    // and only the options decide. Ally and Opponent are read relative to self, so an enemy
    // searcher gets the player's fighters as opponents. An option value outside the enum matches
    // nobody.
    struct Case {
        C character;
        P party;
        S phase;
        bool includeWorldBoss;
        Party self;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{C::Both, P::Both, S::All, true, Party::Player, {troop, hero, enemy, boss}},
                          Case{C::Both, P::Both, S::All, false, Party::Player, {troop, hero, enemy}},
                          Case{C::Troop, P::Both, S::All, true, Party::Player, {troop, enemy}},
                          Case{C::Hero, P::Both, S::All, true, Party::Player, {hero, boss}},
                          Case{C::Both, P::Both, S::Combat, true, Party::Player, {troop, enemy, boss}},
                          Case{C::Both, P::Both, S::Affect, true, Party::Player, {hero, enemy}},
                          Case{C::Both, P::Ally, S::All, true, Party::Player, {troop, hero}},
                          Case{C::Both, P::Opponent, S::All, true, Party::Player, {enemy, boss}},
                          Case{C::Both, P::Opponent, S::All, true, Party::Enemy, {troop, hero}},
                          Case{C::Both, static_cast<P>(7), S::All, true, Party::Player, {}},
                          Case{static_cast<C>(7), P::Both, S::All, true, Party::Player, {}}}) {
        EXPECT_EQ(LogicCircle({0, 0, 0}, 5.0f, 0.0f, 360.0f, c.character, c.party, c.phase, c.includeWorldBoss, c.self),
                  c.expected)
            << static_cast<int>(c.character) << " " << static_cast<int>(c.party) << " " << static_cast<int>(c.phase);
    }
    // Without a FighterProperty even Both rejects: the party test reads it.
    shared().FighterPropertyPool->Del(enemy);
    EXPECT_EQ(LogicCircle({0, 0, 0}, 5.0f), (std::vector<int>{troop, hero, boss}));
}

TEST_F(TargetSearchesTest, PhysicsSearchesFindHitCollidersThroughTheSharedTriggers) {
    const int ahead = At(0.0f, 2.0f);
    const int right = At(2.0f, 0.0f);
    const int away = At(8.0f, 8.0f);
    // About 1.41 from the centre, so it would be among the hits of the circles of radius 2 if its
    // view were still in use.
    const int parked = At(1.0f, 1.0f);
    // The fighters are in place by now, as the call needs, and the recycling that follows has to
    // switch off colliders that were really on.
    EnablePhysics();
    // A view not in use has its physics switched off.
    pool->Recycle(shared().FighterTransformPool->Get(parked).view.get(), false);
    // A collider of no fighter is ignored.
    battle->physics.CreateCircleCollider()->SetPosition({0.0f, 1.0f});

    EXPECT_EQ(PhysicsCircle({0, 0, 0}, 2.0f, 0.0f, 360.0f), (std::vector<int>{ahead, right}));
    EXPECT_EQ(PhysicsCircle({0, 0, 0}, 2.0f, 0.0f, 90.0f), (std::vector<int>{ahead}));
    EXPECT_EQ(PhysicsCircle({0, 0, 0}, 2.0f, 90.0f, 90.0f), (std::vector<int>{right}));
    EXPECT_TRUE(PhysicsCircle({0, 0, -9}, 2.0f, 0.0f, 360.0f).empty());
    // Width 1 across, length 6 along the axis.
    EXPECT_EQ(PhysicsRect({0, 0, 0}, 0.0f, 1.0f, 6.0f), (std::vector<int>{ahead}));
    // Turned by 90 degrees the length lies along x, from -3 to 3, so the fighter at x = 2 is hit
    // and the one at z = 2 is not.
    EXPECT_EQ(PhysicsRect({0, 0, 0}, 90.0f, 1.0f, 6.0f), (std::vector<int>{right}));
    EXPECT_EQ(PhysicsRect({8, 0, 8}, 45.0f, 1.0f, 1.0f), (std::vector<int>{away}));
}

TEST_F(TargetSearchesTest, RuleSearchNeedsAnAliveFighterOnACellAndAKnownRule) {
    const int self = InCell(17);
    const int ally = InCell(17, {}, 1.0f);
    // This hit shows that the set-up works, so each -1 below comes from the changed rule, searcher
    // or cell.
    EXPECT_EQ(Find(self, SpecifyTarget::NearestAlly), ally);
    EXPECT_EQ(Find(self, SpecifyTarget::None), -1);
    EXPECT_EQ(Find(self, static_cast<SpecifyTarget>(10)), -1);
    EXPECT_EQ(Find(-1, SpecifyTarget::Self), -1);
    // An index of -1 means that the fighter stands on no cell. Every rule then gives up, even
    // Self, which would not need to look at any other cell.
    shared().FighterTransformPool->Get(self).cellIndex = -1;
    for (int rule = 1; rule <= 9; ++rule) EXPECT_EQ(Find(self, static_cast<SpecifyTarget>(rule)), -1) << rule;
}

TEST_F(TargetSearchesTest, SelfNeedsThePhaseSpaceAndHonoursTheWorldBossSwitch) {
    // In Combat but not in Affect: All accepts membership in either space, while asking for Affect
    // alone turns the fighter down. The boss switch applies to the searcher as well.
    const int self = InCell(5, {.combat = true, .affect = false, .worldBoss = true});
    EXPECT_EQ(Find(self, SpecifyTarget::Self, true, SearchPhaseSpace::Combat), self);
    EXPECT_EQ(Find(self, SpecifyTarget::Self, true, SearchPhaseSpace::All), self);
    EXPECT_EQ(Find(self, SpecifyTarget::Self, true, SearchPhaseSpace::Affect), -1);
    EXPECT_EQ(Find(self, SpecifyTarget::Self, false, SearchPhaseSpace::Combat), -1);
}

TEST_F(TargetSearchesTest, OpponentRulesWalkManhattanDistancesTowardTheFarEndFirst) {
    const Kind enemy{.party = Party::Enemy};
    const int player = InCell(17);            // column 1, row 4
    const int north = InCell(21, enemy);      // distance 1, listed first for a player
    InCell(13, enemy);                        // distance 1, listed second
    const int enemySelf = InCell(6, enemy);   // distance 4
    const int up = InCell(10);                // distance 1 from cell 6, second for an enemy
    const int down = InCell(2);               // distance 1 from cell 6, first for an enemy (flipped)
    (void)up;
    // Two enemies are one cell away, so the order in which the cells are listed decides. A player
    // looks toward higher rows first, and for an enemy this is flipped, which is why cell 2 wins
    // in the next check.
    EXPECT_EQ(Find(player, SpecifyTarget::NearestOpponent), north);
    EXPECT_EQ(Find(enemySelf, SpecifyTarget::NearestOpponent), down);
    EXPECT_EQ(Find(player, SpecifyTarget::FarthestOpponent), enemySelf);
    // These two rules draw world bosses whatever the switch says.
    const int boss = InCell(37, {.party = Party::Enemy, .hero = true, .worldBoss = true});  // distance 5
    EXPECT_EQ(Find(player, SpecifyTarget::FarthestOpponent, false), boss);
    // None of the opponents here is tagged for Affect, so the phase filter leaves nobody.
    EXPECT_EQ(Find(player, SpecifyTarget::NearestOpponent, true, SearchPhaseSpace::Affect), -1);
}

TEST_F(TargetSearchesTest, OpponentRulesNeverLookBeyondDistanceNine) {
    const int player = InCell(0);
    const int lone = InCell(39, {.party = Party::Enemy});  // distance 3 + 9
    // The only opponent is 12 cells away by columns plus rows, so both rules end their walk
    // without reaching it.
    EXPECT_EQ(Find(player, SpecifyTarget::NearestOpponent), -1);
    EXPECT_EQ(Find(player, SpecifyTarget::FarthestOpponent), -1);
    EXPECT_EQ(Find(player, SpecifyTarget::NearestXOpponent), lone) << "the ring rules reach every cell";
}

TEST_F(TargetSearchesTest, AllyRulesTakeTheFirstRingThenTheEdgeDistance) {
    const int self = InCell(17);
    // The shift moves it from the centre of cell 18 toward self but leaves it in that cell, at x =
    // 0.5.
    const int near = InCell(18, {}, -4.0f);                 // 5 away, ring 1
    const int east = InCell(17, {}, 4.0f);                  // 4 away, ring 0
    const int west = InCell(17, {}, -4.0f);                 // 4 away, ring 0, added later
    EXPECT_EQ(Find(self, SpecifyTarget::NearestAlly), east) << "ring 0 wins; the first added keeps a tie";
    // Its centre is 4.4 away, farther than the 4 of the others, but the radius is taken off first
    // and 3.4 wins.
    const int wide = InCell(17, {.radius = 1.0f}, 0.0f, 4.4f);  // edge 3.4
    EXPECT_EQ(Find(self, SpecifyTarget::NearestAlly), wide);
    // Only 1 away, so it becomes the nearest ally as soon as the switch lets world bosses in.
    const int boss = InCell(17, {.worldBoss = true}, 1.0f);
    EXPECT_EQ(Find(self, SpecifyTarget::NearestAlly, false), wide);
    EXPECT_EQ(Find(self, SpecifyTarget::NearestAlly, true), boss);
    EXPECT_EQ(Find(self, SpecifyTarget::FarthestAlly), near) << "ring 1 is the outermost with members";
    const int top = InCell(37);  // ring 5
    EXPECT_EQ(Find(self, SpecifyTarget::FarthestAlly), top);
    (void)west;
    // Alone on the field: nobody.
    EXPECT_EQ(Find(InCell(0, {.party = Party::Enemy}), SpecifyTarget::NearestAlly), -1);
}

TEST_F(TargetSearchesTest, AxisRulesCompareOneCoordinate) {
    const int self = InCell(17);
    const int side = InCell(18, {.party = Party::Enemy});   // 9 across, 0 along
    const int front = InCell(21, {.party = Party::Enemy});  // 0 across, 9 along
    // Only the difference along x counts. The fighter in front is 9 units off along z but 0 along
    // x, so it beats the one at the side; the Z rules turn this around.
    EXPECT_EQ(Find(self, SpecifyTarget::NearestXOpponent), front);
    EXPECT_EQ(Find(self, SpecifyTarget::FarthestXOpponent), side);
    EXPECT_EQ(Find(self, SpecifyTarget::NearestZOpponent), side);
    EXPECT_EQ(Find(self, SpecifyTarget::FarthestZOpponent), front);
    // Equal distances: the first member of the ring in cell order (columns, then rows) stays.
    const int back = InCell(13, {.party = Party::Enemy});  // 0 across, like `front`
    // Both are 0 away along x. Cell 13 comes before cell 21 in the walk, so it wins although its
    // fighter was added last.
    EXPECT_EQ(Find(self, SpecifyTarget::NearestXOpponent), back);
}

}  // namespace
}  // namespace combattest
