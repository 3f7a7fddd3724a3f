/*
 * Runs the attack timer, tracing and movement systems on hand-made components and checks timers,
 * positions, motions and cells. RunAt(n) runs one slot of the system order, while Tick goes
 * through the whole order. A TracingFighter or TracingPosition request becomes a Move in slot 4,
 * and slot 5 turns that Move into a step of the transform, the view and the physics segment. A
 * time step is 0.1 s, so a step covers a tenth of the speed. Tests of a single slot fill in by
 * hand what the slots before it would have produced.
 */
#include <glm/geometric.hpp>

#include "CombatFixture.h"
#include "battle/core/terrain/TerrainMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace combattest {
namespace {

class MovementSystemsTest : public CombatFixture {
protected:
    // A troop with a view standing at (x, 0, z), on both phase spaces.
    int Standing(float x, float z, Party party = Party::Player) {
        const int e = Fighter(party);
        shared().TagSpaceCombatPool->Add(e);
        FighterView* view = AttachView(e);
        view->transformCached()->SetPosition({x, 0.0f, z});
        return e;
    }
    glm::vec3 Position(int e) { return shared().FighterTransformPool->Get(e).transform->position(); }
    FighterView* View(int e) { return shared().FighterTransformPool->Get(e).view.get(); }
    Move& MoveOf(int e) { return ecs().GetPool<Move>().Get(e); }
    // Enters the chain at slot 5 by writing the Move that a tracing request would otherwise have
    // produced. The default count of 1 allows a single step.
    Move& GiveMove(int e, glm::vec3 destination, float manualSpeed, int count = 1) {
        Move& move = ecs().GetPool<Move>().Add(e);
        move.destination = destination;
        move.useManualSpeed = true;
        move.manualSpeed = manualSpeed;
        move.moveCount = count;
        return move;
    }
    // Speed 5 makes each step 0.5 long. Path finding and the automatic Move motion keep their
    // defaults unless the caller sets them on the returned request.
    TracingPosition& TracePosition(int e, glm::vec3 position) {
        TracingPosition& request = ecs().GetPool<TracingPosition>().Add(e);
        request.position = position;
        request.useManualSpeed = true;
        request.manualSpeed = 5.0f;
        return request;
    }
    // A terrain of width x height cells of size 1 around the origin with the given blocked cells.
    TerrainMap* Terrain(int width, std::vector<int> blocks, int height = 1) {
        // Size, cell size and blocks are filled in before Initialize, which takes no arguments. A
        // block is a cell index counted row by row, so with width 3 index 4 is column 1, row 1. A
        // later call replaces the map that the systems read.
        auto* map = engine::GameObject::Create("Terrain")->AddComponent<TerrainMap>();
        map->mapSize = {width, height};
        map->cellSize = 1.0f;
        map->blocks = std::move(blocks);
        map->Initialize();
        shared().terrainMap = map;
        return map;
    }
};

TEST_F(MovementSystemsTest, AttackIntervalRunsAtTheBoundedAttackSpeed) {
    // The buffs scale the 0.1 s that is taken off. Increases of 1.0 and 0.5 would pass the upper
    // bound, so the speed is 2 and 0.2 goes; -0.5 and -0.3 fall below the lower bound, so 0.5 x
    // 0.1 = 0.05 goes; 0.25 alone is within bounds and takes 0.125.
    struct Case {
        bool buffed;
        float inner, outer;
        float expected;
    };
    // Bounds 0.5 and 2; deltaTime 0.1.
    for (const Case c : {Case{false, 0.0f, 0.0f, -0.1f}, Case{true, 1.0f, 0.5f, -0.2f}, Case{true, -0.5f, -0.3f, -0.05f},
                         Case{true, 0.25f, 0.0f, -0.125f}}) {
        // Fighters of earlier cases stay alive and keep counting down, so each case reads only a
        // fighter of its own.
        const int e = Fighter();
        ecs().GetPool<AttackInterval>().Add(e).time = 0.0f;
        if (c.buffed) {
            auto& buff = Buff<BuffIncreaseAttackSpeed>(e);
            buff.resultIncrease_inner = c.inner;
            buff.resultIncrease_outer = c.outer;
        }
        RunAt(3);
        EXPECT_FLOAT_EQ(ecs().GetPool<AttackInterval>().Get(e).time, c.expected) << c.inner << " + " << c.outer;
        RunAt(3);
        EXPECT_FLOAT_EQ(ecs().GetPool<AttackInterval>().Get(e).time, 2.0f * c.expected) << "no lower bound";
    }
}

TEST_F(MovementSystemsTest, AnAttackStartsItsFullIntervalAtTheEndOfTheTick) {
    const int e = Standing(0.0f, 0.0f);
    shared().FighterPropertyPool->Get(e).atkInterval = 1.5f;
    // The leftover -0.3 tells the possible orders apart. Adding the interval to the running time
    // would give 1.1, and resetting before the tick's countdown would give 1.4; only a reset after
    // the countdown gives exactly 1.5.
    ecs().GetPool<AttackInterval>().Add(e).time = -0.3f;
    ecs().GetPool<SwitchOnceMotion>().Add(e).motion = CharacterMotion::Attack;
    Tick();
    EXPECT_FLOAT_EQ(ecs().GetPool<AttackInterval>().Get(e).time, 1.5f);
    EXPECT_EQ(View(e)->fighterMotion(), CharacterMotion::Attack);
    EXPECT_FALSE(Has<SwitchOnceMotion>(e));
    Tick();
    EXPECT_FLOAT_EQ(ecs().GetPool<AttackInterval>().Get(e).time, 1.4f);

    // Other motions leave the interval alone.
    ecs().GetPool<SwitchOnceMotion>().Add(e).motion = CharacterMotion::Skill_01;
    Tick();
    EXPECT_FLOAT_EQ(ecs().GetPool<AttackInterval>().Get(e).time, 1.3f);
    EXPECT_EQ(View(e)->fighterMotion(), CharacterMotion::Skill_01);
}

TEST_F(MovementSystemsTest, AStepReachesOrHeadsForTheDestinationOnTheGround) {
    // The step is cut to the distance left, so 0.5 toward a point 0.3 away ends on the point. A
    // negative speed backs away. Height is left out of the direction, so a goal straight above
    // counts as distance zero and must not produce a division by zero.
    struct Case {
        glm::vec3 start, destination;
        float speed;
        glm::vec3 expected;
    };
    // Speed x 0.1 s per step.
    for (const Case c : {Case{{0, 0, 0}, {0.3f, 0, 0}, 5.0f, {0.3f, 0, 0}},     // arrives exactly
                         Case{{0, 0, 0}, {1.0f, 0, 0}, 5.0f, {0.5f, 0, 0}},     // half-way
                         Case{{0, 0, 0}, {0, 0, 1.0f}, -5.0f, {0, 0, -0.5f}},   // away from it
                         Case{{1, 0, 1}, {1, 2.0f, 1}, 5.0f, {1, 0, 1}},        // along y only
                         Case{{0, 0, 0}, {0, 0, 0}, 5.0f, {0, 0, 0}}}) {        // there already
        const int e = Standing(c.start.x, c.start.z);
        GiveMove(e, c.destination, c.speed);
        RunAt(5);
        const glm::vec3 p = Position(e);
        EXPECT_NEAR(p.x, c.expected.x, 1e-6f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-6f);
    }
}

TEST_F(MovementSystemsTest, AStepTurnsTheFighterAndHandsTheSegmentToPhysicsAndSmoothing) {
    const int e = Standing(0.0f, 0.0f);
    FighterView* view = View(e);
    // The goal is 5 away, so the unit direction is (-0.8, 0, 0.6), and speed 10 x 0.1 s gives a
    // step of length 1 that ends at that very point.
    GiveMove(e, {-4.0f, 0.0f, 3.0f}, 10.0f, 3).autoMoveMotion = true;
    RunAt(5);
    EXPECT_FALSE(view->fighterFacingRight());
    EXPECT_EQ(view->fighterMotion(), CharacterMotion::Move);
    EXPECT_TRUE(view->isPhysicMoveFlag);
    EXPECT_EQ(view->physicMoveFrom, glm::vec3(0.0f));
    EXPECT_NEAR(view->physicMoveTo.x, -0.8f, 1e-6f);
    EXPECT_NEAR(view->physicMoveTo.z, 0.6f, 1e-6f);
    const glm::vec3 heading = view->direction->forward();
    EXPECT_NEAR(heading.x, -0.8f, 1e-5f);
    EXPECT_NEAR(heading.z, 0.6f, 1e-5f);
    EXPECT_EQ(MoveOf(e).moveCount, 2);

    // To the right turns it; straight along z keeps the facing.
    MoveOf(e).destination = {5.0f, 0.0f, 0.6f};
    RunAt(5);
    EXPECT_TRUE(view->fighterFacingRight());
    view->SetFacing(false);
    // Taking the goal's x from the current position leaves no sideways part. The facing was turned
    // by hand just before, so any rewrite of it would show.
    MoveOf(e).destination = {Position(e).x, 0.0f, 9.0f};
    RunAt(5);
    EXPECT_FALSE(view->fighterFacingRight());
}

TEST_F(MovementSystemsTest, AMoveLastsItsCountThenOnlyAMoveMotionFallsBackToIdle) {
    shared().updateSeparateCount = 3;
    const int walker = Standing(0.0f, 0.0f);
    const int attacker = Standing(5.0f, 0.0f);
    for (const int e : {walker, attacker}) TracePosition(e, {0.0f, 0.0f, 30.0f}).autoMoveMotion = e == walker;
    View(attacker)->SwitchMotion(CharacterMotion::Attack);
    // Three steps of 0.5 use up the count, yet the Move is still there afterwards. The fourth tick
    // removes it without a step, and only then does the motion fall back.
    Tick(3);
    EXPECT_NEAR(Position(walker).z, 1.5f, 1e-5f);
    EXPECT_EQ(View(walker)->fighterMotion(), CharacterMotion::Move);
    ASSERT_TRUE(Has<Move>(walker));
    Tick();
    EXPECT_FALSE(Has<Move>(walker));
    EXPECT_FALSE(Has<Move>(attacker));
    EXPECT_NEAR(Position(walker).z, 1.5f, 1e-5f);
    EXPECT_EQ(View(walker)->fighterMotion(), CharacterMotion::Idle);
    EXPECT_EQ(View(attacker)->fighterMotion(), CharacterMotion::Attack);
}

TEST_F(MovementSystemsTest, MoveSpeedComesFromTheFighterUnlessTheRequestGivesOne) {
    BattleHelper::moveSpeedMin = 0.5f;
    BattleHelper::moveSpeedMax = 2.0f;
    const int e = Standing(0.0f, 0.0f);
    shared().FighterPropertyPool->Get(e).moveSpeed = 4.0f;
    // 4.0 raised by half is 6.0, within the bounds, and 6.0 x 0.1 s = 0.6. The 99 in the Move must
    // be ignored while its manual flag is off.
    Buff<BuffIncreaseMoveSpeed>(e).resultIncrease_inner = 0.5f;
    GiveMove(e, {10.0f, 0.0f, 0.0f}, 99.0f).useManualSpeed = false;
    RunAt(5);
    EXPECT_NEAR(Position(e).x, 0.6f, 1e-6f);
}

TEST_F(MovementSystemsTest, TracingRequestsBecomeAMoveAndAreConsumed) {
    shared().updateSeparateCount = 2;
    const int chaser = Standing(0.0f, 0.0f);
    const int target = Standing(6.0f, 8.0f, Party::Enemy);
    TracingFighter& request = ecs().GetPool<TracingFighter>().Add(chaser);
    request.fighter = target;
    request.useManualSpeed = true;
    request.manualSpeed = 3.0f;
    request.autoMoveMotion = true;
    RunAt(4);
    EXPECT_FALSE(Has<TracingFighter>(chaser));
    const Move& move = MoveOf(chaser);
    EXPECT_EQ(move.destination, glm::vec3(6.0f, 0.0f, 8.0f));
    // The count is taken from updateSeparateCount, so the Move lasts until the next round of
    // requests is due.
    EXPECT_EQ(move.moveCount, 2);
    EXPECT_TRUE(move.useManualSpeed);
    EXPECT_EQ(move.manualSpeed, 3.0f);
    EXPECT_TRUE(move.autoMoveMotion);

    // Both requests at once: the position wins, and the Move is renewed, not added twice.
    ecs().GetPool<TracingFighter>().Add(chaser).fighter = target;
    // The Move left from the first request had autoMoveMotion on. Finding it off afterwards shows
    // that the flags are rewritten together with the destination.
    TracePosition(chaser, {-1.0f, 0.0f, -2.0f});
    RunAt(4);
    EXPECT_EQ(MoveOf(chaser).destination, glm::vec3(-1.0f, 0.0f, -2.0f));
    EXPECT_FALSE(MoveOf(chaser).autoMoveMotion);
    EXPECT_FALSE(Has<TracingPosition>(chaser));

    // A traced fighter that is gone leaves no Move behind.
    const int lonely = Standing(1.0f, 1.0f);
    // No fighter has the id 60. The request must still be consumed, or it would be tried again on
    // later runs.
    ecs().GetPool<TracingFighter>().Add(lonely).fighter = 60;
    RunAt(4);
    EXPECT_FALSE(Has<TracingFighter>(lonely));
    EXPECT_FALSE(Has<Move>(lonely));
}

TEST_F(MovementSystemsTest, PathFindingAsksTheTerrainForTheNextWaypoint) {
    const int e = Standing(-1.0f, 0.0f);
    // Without a terrain the fighter heads straight for the destination.
    TracePosition(e, {1.0f, 0.0f, 0.0f}).usePathFinding = true;
    RunAt(4);
    EXPECT_EQ(MoveOf(e).destination, glm::vec3(1.0f, 0.0f, 0.0f));

    struct Case {
        // With a terrain, the Move heads for the centre of the next cell on the path, not for the
        // goal. In the first case that is x = 0, and the goal's z of 0.2 does not count yet. A
        // goal at x = -1.2 lies in the starting cell, which spans -1.5 to -0.5, so it is taken as
        // it is. A start at x = -40 is treated as the nearest edge cell.
        std::vector<int> blocks;
        glm::vec3 from, to;
        glm::vec3 waypoint;
    };
    // Three cells of size 1 centred on x = -1, 0, 1.
    for (const Case& c : {Case{{}, {-1.0f, 0, 0}, {1.0f, 0, 0.2f}, {0.0f, 0, 0}},
                          Case{{2}, {-1.0f, 0, 0}, {1.0f, 0, 0}, {0.0f, 0, 0}},         // goal blocked: last expanded
                          Case{{}, {-1.0f, 0, 0}, {-1.2f, 0, 0.3f}, {-1.2f, 0, 0.3f}},  // same cell: `to`
                          Case{{}, {-40.0f, 0, 0}, {1.0f, 0, 0}, {0.0f, 0, 0}}}) {      // beyond the edge
        Terrain(3, c.blocks);
        shared().FighterTransformPool->Get(e).transform->SetPosition(c.from);
        TracePosition(e, c.to).usePathFinding = true;
        RunAt(4);
        const glm::vec3 waypoint = MoveOf(e).destination;
        EXPECT_NEAR(waypoint.x, c.waypoint.x, 1e-5f);
        EXPECT_EQ(waypoint.y, c.waypoint.y);
        EXPECT_NEAR(waypoint.z, c.waypoint.z, 1e-5f);
    }
    // Path finding off: straight even with a terrain.
    TracePosition(e, {1.0f, 0.0f, 0.0f});
    RunAt(4);
    EXPECT_EQ(MoveOf(e).destination, glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(MovementSystemsTest, ATracerWalksAroundAWallToItsDestination) {
    // 3 x 3 cells; the middle column is blocked in its lower two rows.
    TerrainMap* map = Terrain(3, {1, 4}, 3);
    // Both ends lie in row 0, and the middle column is open only in row 2, so the route has to
    // climb over the top of the wall.
    const glm::vec3 start = map->mapToWorld(0, 0);
    const glm::vec3 goal = map->mapToWorld(2, 0);
    const int e = Standing(start.x, start.z);
    int ticks = 0;
    for (; ticks < 40 && glm::length(Position(e) - goal) > 1e-4f; ++ticks) {
        // Each tick consumes the request, so it is issued again and the next waypoint is worked
        // out from where the fighter now stands.
        TracePosition(e, goal).usePathFinding = true;
        Tick();
        int x = 0, y = 0;
        map->worldToMap(Position(e), x, y);
        ASSERT_FALSE(x == 1 && y < 2) << "entered the wall at tick " << ticks;
    }
    EXPECT_LT(ticks, 40) << "never arrived";
    EXPECT_GT(ticks, 8) << "the straight line is 2 units: 4 steps of 0.5";
}

TEST_F(MovementSystemsTest, FightersChangeCellsAsTheyCrossThemInTheSameTick) {
    const int e = Standing(-14.0f, -41.0f);  // cell 0
    // Standing sets no cell, so the first tag and index have to be set here before a change can be
    // seen.
    BattleHelper::CheckPositionCell(shared(), e);
    ASSERT_EQ(shared().FighterTransformPool->Get(e).cellIndex, 0);
    // The step leads from x = -14 to x = -8 and crosses the border between the cells at x = -9.
    GiveMove(e, {-4.0f, 0.0f, -41.0f}, 60.0f);  // one 6-unit step into cell 1
    Tick();
    EXPECT_EQ(shared().FighterTransformPool->Get(e).cellIndex, 1);
    EXPECT_TRUE(Has<PositionCell_1>(e));
    EXPECT_FALSE(Has<PositionCell_0>(e));
}

}  // namespace
}  // namespace combattest
