/*
 * Runs the two projectile-emitting tasks as one-task behavior trees and inspects the entity each
 * run leaves in the variable "t". A tree is built once and then run again with single fields of
 * its root task changed, so later expectations in a test depend on the runs before them. Running
 * the tree creates and places the projectile at once, while removal waits for RunSystems(), which
 * is why tests of delayed or requested removal call it between runs. Global projectiles add shared
 * state: two maps in the shared data tie a template to its living projectile.
 */
#include "CreationFixture.h"

#include "battle/tasks/creation/EmitProjectileTasks.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace tasktest {
namespace {

class EmitProjectileTasksTest : public CreationFixture {
protected:
    // The template is assigned after the tree is built because it is an object pointer held by the
    // task, not part of the JSON fields. A kind other than "WithPositionWith" takes the target
    // branch, so a misspelt kind would end up there.
    bt::BehaviorTree* Emit(int self, const std::string& kind, const std::string& fields) {
        auto* tree = Tree(self, Task("EmitProjectile" + kind, fields));
        if (kind == "WithPositionWith") Root<EmitProjectileWithPositionWith>(tree).projectileTemplate = Template();
        else Root<EmitProjectileWithTargetWith>(tree).projectileTemplate = Template();
        return tree;
    }
    // Counts every projectile in the world, stored or not, so a projectile that was created but
    // not reported still shows.
    int Projectiles() { return ecs->Filter<TagProjectile>().End().GetEntitiesCount(); }
    bool Alive(int fighter) { return BattleHelper::IsEntityFighterAndAlive(*ecs, fighter); }
};

TEST_F(EmitProjectileTasksTest, AProjectileIsPlacedPushedAndStored) {
    const int self = Character("1001", "1001");
    auto* tree = Emit(self, "WithPositionWith", R"({"datumPosition": {"value": [1, 0, -10]},
        "datumEulerAngles": {"value": [0, 90, 0]}, "offset": {"value": [0, 0, 2]}, "setRotation": true,
        "enablePush": true, "pushRadius": {"value": 0.8}, "storeValue": {"name": "t"}})");
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    ASSERT_EQ(Stored(tree).Count(), 1u);
    const int p = Stored(tree).First();
    EXPECT_TRUE(shared->TagProjectilePool->Has(p));
    EXPECT_FALSE(shared->TagCharacterPool->Has(p));
    EXPECT_EQ(shared->FighterSourcePool->Get(p).source, self);
    // The offset is turned by the datum angles before it is added: (0, 0, 2) turned 90 degrees
    // about y is (2, 0, 0), and (1, 0, -10) plus that gives (3, 0, -10).
    ExpectNear(Position(p), {3.0f, 0.0f, -10.0f});
    ExpectNear(View(p)->transformCached()->eulerAngles(), {0.0f, 90.0f, 0.0f});
    EXPECT_EQ(View(p)->GetCharacterModelId(), "") << "no character model";
    ASSERT_TRUE(View(p)->pushCollider);
    EXPECT_TRUE(View(p)->pushCollider->enabled());
    EXPECT_FLOAT_EQ(View(p)->pushCollider->radius, 0.8f);
    EXPECT_TRUE(shared->globalProjectilesTemplate.empty()) << "not global";
    EXPECT_TRUE(View(p)->behaviorEnabled);

    // The race by option; FromSource keeps the emitter's.
    shared->FighterPropertyPool->Get(self).race = Race::brute;
    struct Case {
        RaceOption option;
        Race race;
    };
    // One tree serves all five cases. Each run emits another projectile, and First() has to be the
    // newest one, otherwise the race of an earlier case would be read.
    for (const Case c : {Case{RaceOption::FromSource, Race::brute}, {RaceOption::Craft, Race::craft},
                         {RaceOption::Shadow, Race::shadow}, {RaceOption::Brute, Race::brute},
                         {RaceOption::Wing, Race::wing}}) {
        Root<EmitProjectileWithPositionWith>(tree).raceOption = c.option;
        ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
        EXPECT_EQ(shared->FighterPropertyPool->Get(Stored(tree).First()).race, c.race) << static_cast<int>(c.option);
    }

    // No template, or an emitter that is no live fighter: Failure with no trace.
    const int before = Projectiles();
    // Emptied so that the count of 0 at the end proves the failed runs stored nothing.
    Stored(tree).Clear();
    auto& task = Root<EmitProjectileWithPositionWith>(tree);
    task.projectileTemplate = nullptr;
    EXPECT_EQ(Run(tree), bt::TaskStatus::Failure);
    task.projectileTemplate = Template();
    // The emitter variable was never filled, so switching off the self option leaves the task
    // without an emitter.
    task.isEmitterSelf.SetValue(false);
    // Global and auto-destroy are both on so that a task which registered or scheduled something
    // before checking its emitter would be caught by the map and request checks below.
    task.isGlobal.SetValue(true);
    task.isAutoDestroy.SetValue(true);
    EXPECT_EQ(Run(tree), bt::TaskStatus::Failure);
    EXPECT_EQ(Projectiles(), before);
    EXPECT_TRUE(shared->globalProjectilesTemplate.empty());
    EXPECT_EQ(ecs->Filter<RemoveFighter>().End().GetEntitiesCount(), 0);
    EXPECT_EQ(Stored(tree).Count(), 0u);
}

TEST_F(EmitProjectileTasksTest, AGlobalProjectileIsSharedUntilItIsRemoved) {
    const int self = Character("1001", "1001");
    const int other = Character("1002", "1002", Party::Player, 5.0f, 0.0f);
    auto* tree = Emit(self, "WithPositionWith", R"({"isGlobal": {"value": true}, "storeValue": {"name": "t"}})");
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int global = Stored(tree).First();
    // The two maps mirror each other, template to entity and entity to template, and have to
    // change together.
    EXPECT_EQ(*shared->globalProjectilesTemplate.get(Template()), global);
    EXPECT_EQ(*shared->globalProjectilesEntity.get(global), Template());

    // Another emitter and datum: the same projectile comes back and nothing else changes.
    auto& task = Root<EmitProjectileWithPositionWith>(tree);
    task.isEmitterSelf.SetValue(false);
    task.emitter.Value()->Single(other);
    // Moved far from the first datum so that placing the projectile again would show in its
    // position.
    task.datumPosition.SetValue({9.0f, 0.0f, 9.0f});
    // Taken as a copy before the run, since the comparison needs the old place.
    const glm::vec3 at = Position(global);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    EXPECT_EQ(Stored(tree).First(), global);
    EXPECT_EQ(Projectiles(), 1);
    ExpectNear(Position(global), at);

    // A run without isGlobal creates its own and leaves the maps alone.
    task.isGlobal.SetValue(false);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    EXPECT_NE(Stored(tree).First(), global);
    EXPECT_EQ(shared->globalProjectilesTemplate.size(), 1u);
    EXPECT_EQ(shared->globalProjectilesEntity.size(), 1u);

    // Removed: the next global run creates and registers a new one.
    const int request = ecs->NewEntity();
    // Removal is asked for by a separate entity whose RemoveFighter component names the fighter.
    // Nothing happens until the systems run, and they must also drop the map entry, or the next
    // global run would hand back a dead projectile.
    ecs->GetPool<RemoveFighter>().Add(request).entity = global;
    RunSystems();
    EXPECT_FALSE(Alive(global));
    EXPECT_TRUE(shared->globalProjectilesTemplate.empty());
    task.isGlobal.SetValue(true);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int renewed = Stored(tree).First();
    // The new projectile may carry the freed id again, so comparing it with the old id would prove
    // nothing; being alive and registered is what counts.
    EXPECT_TRUE(Alive(renewed));
    EXPECT_EQ(*shared->globalProjectilesTemplate.get(Template()), renewed);
}

TEST_F(EmitProjectileTasksTest, AutoDestroyRemovesAfterTheDelayInBattleTime) {
    const int self = Character("1001", "1001");
    // A time of 0 is a valid delay that means the next system run, not "no auto-destroy".
    auto* tree = Emit(self, "WithPositionWith", R"({"isAutoDestroy": {"value": true}, "autoDestroyTime": {"value": 0},
        "storeValue": {"name": "t"}})");
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int now = Stored(tree).First();
    RunSystems();
    EXPECT_FALSE(Alive(now)) << "removed in the emitting tick's ECS phase";

    Root<EmitProjectileWithPositionWith>(tree).autoDestroyTime.SetValue(0.25f);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int later = Stored(tree).First();
    // The emitting tick's own system phase counts as the first, so a delay of 0.25 outlasts two
    // phases and ends in the third.
    RunSystems(2);
    EXPECT_TRUE(Alive(later));
    RunSystems();
    EXPECT_FALSE(Alive(later)) << "the third ECS phase from the emitting tick";
}

TEST_F(EmitProjectileTasksTest, ATargetDatumNeedsALiveFighterUnlessAGlobalIsHandedBack) {
    const int self = Character("1001", "1001");
    const int datum = Character("2001", "2001", Party::Enemy, 4.0f, -10.0f);
    auto* heading = View(datum)->direction.get();
    // Looking at a point one unit along +x turns the datum's facing 90 degrees about y. This is
    // the direction object of the view, whose angles are used when the datum rotation is included.
    heading->LookAt(heading->position() + glm::vec3(1.0f, 0.0f, 0.0f));
    auto* tree = Emit(self, "WithTargetWith", R"({"datumTarget": {"name": "d"}, "offset": {"value": [0, 0, 2]},
        "storeValue": {"name": "t"}})");
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    EXPECT_EQ(Projectiles(), 0) << "no datum: no effect";
    EXPECT_EQ(Stored(tree).Count(), 0u);

    // The "d" set is what datumTarget reads, so filling it is all that separates this run from the
    // one before.
    Stored(tree, "d").Add(datum);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    ExpectNear(Position(Stored(tree).First()), {4.0f, 0.0f, -8.0f});  // the offset unturned
    Root<EmitProjectileWithTargetWith>(tree).includeDatumRotation = true;
    Root<EmitProjectileWithTargetWith>(tree).isGlobal.SetValue(true);
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    const int global = Stored(tree).First();
    // With the datum's facing included, (0, 0, 2) becomes (2, 0, 0), so x goes from 4 to 6 and z
    // stays at -10.
    ExpectNear(Position(global), {6.0f, 0.0f, -10.0f});

    // The global projectile is handed back even without a datum.
    Stored(tree, "d").Clear();
    // Without this the old entry would satisfy the check even if the run stored nothing. The
    // lookup of the global projectile therefore has to come before the test for a datum.
    Stored(tree).Clear();
    ASSERT_EQ(Run(tree), bt::TaskStatus::Success);
    EXPECT_EQ(Stored(tree).First(), global);
}

}  // namespace
}  // namespace tasktest
