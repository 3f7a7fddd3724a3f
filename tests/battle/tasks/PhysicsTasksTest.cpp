/*
 * Checks the tasks that push fighters and change their push bodies. Forces are not read directly:
 * a tree tick applies them, then ForceOn() steps the physics world once and works the force out
 * from the velocity gained. The 2D world lies on the ground plane, so ground x and z become
 * physics x and y and height has no axis. The settings tasks are checked straight on the view's
 * collider and rigidbody.
 */
#include "TaskFixture.h"

#include <glm/geometric.hpp>

#include "battle/tasks/physics/PushBodyTasks.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace tasktest {
namespace {

class PhysicsTasksTest : public TaskFixture {
protected:
    FighterView* View(int fighter) { return shared().FighterTransformPool->Get(fighter).view.get(); }
    // A standing fighter whose push body stands where its view does.
    int Placed(Party party, float x, float z) {
        const int e = Standing(party, x, z);
        // Without this the push body may not yet stand where the fighter was placed, and distances
        // to an explosion could be wrong.
        View(e)->SyncPhysicPosition();
        return e;
    }
    // The force the push body got since the last step, read back from one step from rest.
    glm::vec2 ForceOn(int fighter) {
        auto* body = View(fighter)->pushRigidbody.get();
        const float mass = body->body()->mass();
        battle->physics.Simulate(kStep);
        // From rest, one step gives v = F / m * dt, so F = v * m / dt. With mass 2 and a force of
        // 4, a step of 0.02 gives 0.04, and 0.04 * 2 / 0.02 is 4 again.
        const glm::vec2 force = body->velocity() * mass / kStep;
        // Back to rest, or the next reading would include this speed as if it were a new force.
        body->body()->SetVelocity({0.0f, 0.0f});
        return force;
    }
    void Run(int self, const std::string& task, const std::string& variables = kTargetVariable) {
        Tree(self, task, variables)->Tick();
    }
    static constexpr float kStep = 0.02f;
};

TEST_F(PhysicsTasksTest, ExplosionFallsOffWithDistanceAndIgnoresTheHeight) {
    const int self = Placed(Party::Player, -15, -15);
    struct Case {
        float force, range, distance, height, expected;
    };
    // F = 10, R = 4: 1 - d/R of the force; none at R or beyond, none at the centre; range 0
    // pushes nobody; a negative range pushes with the full force; height counts in d only.
    float row = -12.0f;  // one row per case, inside the field
    // At distance 1 the force is 10 * (1 - 1/4) = 7.5. At distance 6 the factor would be -0.5, yet
    // the result is 0, so there is no pull. In the last case the member is straight below the
    // centre: the factor would be 0.25, but there is no ground direction to push along.
    for (const Case& c : {Case{10, 4, 1, 0, 7.5f}, Case{10, 4, 4, 0, 0}, Case{10, 4, 6, 0, 0}, Case{10, 4, 0, 0, 0},
                          Case{10, 0, 1, 0, 0}, Case{10, -2, 3, 0, 10}, Case{10, 4, 0, 3, 0}}) {
        // Seven cases use the rows from -9 to 9, clear of the own fighter at -15.
        row += 3.0f;
        const int member = Placed(Party::Enemy, 10.0f + c.distance, row);
        auto* tree = Tree(self, Task("AddExplosionForceWithPosition",
                                     R"({"impulseTargets": {"name": "t"}, "explodePosition": {"value": [10, )" +
                                         std::to_string(c.height) + ", " + std::to_string(row) +
                                         R"(]}, "force": {"value": )" +
                                         std::to_string(c.force) + R"(}, "range": {"value": )" + std::to_string(c.range) +
                                         "}}"),
                          kTargetVariable);
        Fill(Target(tree), {member});
        tree->Tick();
        const glm::vec2 force = ForceOn(member);
        EXPECT_NEAR(glm::length(force), c.expected, 0.05f) << "range " << c.range << " distance " << c.distance;
        if (c.expected > 0) {
            EXPECT_GT(force.x, 0.0f) << "away from the centre";
        }
        // The explosion is on the member's own row, so the push has no part along ground z.
        EXPECT_NEAR(force.y, 0.0f, 1e-3f);
        ecs().DelEntity(member);
    }
}

TEST_F(PhysicsTasksTest, ExplosionFromATargetAndPlainForces) {
    const int self = Placed(Party::Player, -15, -15);
    const int centre = Placed(Party::Enemy, 0, 0), near = Placed(Party::Enemy, 0, 2);
    auto* tree = Tree(self, Task("AddExplosionForceWithTarget", R"({"impulseTargets": {"name": "t"}, "explodeTarget": {"name": "c"},
        "force": {"value": 8}, "range": {"value": 4}})"),
                      R"([{"name": "t", "kind": "SharedFighter"}, {"name": "c", "kind": "SharedFighter"}])");
    Fill(Target(tree), {centre, near});
    Fill(Target(tree, "c"), {centre});
    tree->Tick();
    EXPECT_NEAR(glm::length(ForceOn(centre)), 0.0f, 1e-3f) << "the centre itself is not pushed";
    // The step taken for the centre has already moved this body too. Its speed is still there to
    // be read, since ForceOn() resets just the fighter it is asked about. The value is 8 * (1 -
    // 2/4) = 4.
    const glm::vec2 pushed = ForceOn(near);
    EXPECT_NEAR(pushed.x, 0.0f, 1e-3f);
    EXPECT_NEAR(pushed.y, 4.0f, 0.05f) << "ground z is physics y";

    // A centre that is no live fighter pushes nobody.
    ecs().DelEntity(centre);
    // The target variable still lists the deleted centre and the explosion point still refers to
    // it, so this run covers a stale id in both places.
    tree->Tick();
    EXPECT_NEAR(glm::length(ForceOn(near)), 0.0f, 1e-3f);

    auto* plain = Tree(self, Task("AddForce", R"({"targets": {"name": "t"}, "force": {"name": "f"}})"),
                       R"([{"name": "t", "kind": "SharedFighter"}, {"name": "f", "kind": "SharedVector3", "value": [0, 5, 0]}])");
    Fill(Target(plain), {near});
    plain->Tick();
    EXPECT_NEAR(glm::length(ForceOn(near)), 0.0f, 1e-3f) << "the vertical part is not used";
    // The same tree is used again with a new vector; z = -1 must come out as physics y = -1.
    plain->GetVariable<bt::Vector3Kind>("f")->Set(glm::vec3(2.0f, 0.0f, -1.0f));
    plain->Tick();
    const glm::vec2 force = ForceOn(near);
    EXPECT_NEAR(force.x, 2.0f, 0.05f);
    EXPECT_NEAR(force.y, -1.0f, 0.05f);
}

TEST_F(PhysicsTasksTest, PushBodySettingsOnSelfOrTargets) {
    const int self = Standing(Party::Player, 0, 0);
    const int other = Standing(Party::Enemy, 5, 0);
    FighterView* view = View(self);
    // Sets up a collider that stays off although the view was asked to enable it, so that the
    // task's direct write can be told from a call through the view.
    view->isForceDisableColliders = true;
    view->EnablePushCollider(true);
    ASSERT_FALSE(view->pushCollider->enabled());
    Run(self, Task("SetPushEnable", R"({"enabledPush": true})"));
    EXPECT_TRUE(view->pushCollider->enabled()) << "written past the forced-off colliders";

    // No character player: the mass field, also when the model setting is asked for.
    Run(self, Task("SetPushMass", R"({"mass": {"value": 7}, "tryUseModelSetting": {"value": true}})"));
    EXPECT_FLOAT_EQ(view->pushRigidbody->body()->mass(), 7.0f);
    // A model still loading answers mass 1.
    deferModelLoads = true;
    // From here on the view has a character player whose model never arrives in this test, which
    // changes the answer for the same task fields from 7 to 1.
    view->AppendCharacterModel("1001", "");
    Run(self, Task("SetPushMass", R"({"mass": {"value": 7}, "tryUseModelSetting": {"value": true}})"));
    EXPECT_FLOAT_EQ(view->pushRigidbody->body()->mass(), 1.0f);

    Run(self, Task("SetRigidbodyType", R"({"rigidbodyType": 1})"));
    EXPECT_EQ(view->pushRigidbody->body()->bodyType(), physics2d::RigidbodyType2D::Kinematic);

    // With twins: an empty target changes nothing; members get the setting.
    auto* with = Tree(self, Task("SetPushMassWith", R"({"isTargetSelf": {"value": false}, "target": {"name": "t"},
        "mass": {"value": 4}})"), kTargetVariable);
    // Remembers the other fighter's mass, so that the run with an empty target can be shown to
    // succeed without touching it.
    const float before = View(other)->pushRigidbody->body()->mass();
    with->Tick();
    EXPECT_EQ(Result(with), bt::TaskStatus::Success);
    EXPECT_FLOAT_EQ(View(other)->pushRigidbody->body()->mass(), before);
    Fill(Target(with), {other});
    with->Tick();
    EXPECT_FLOAT_EQ(View(other)->pushRigidbody->body()->mass(), 4.0f);
    EXPECT_FLOAT_EQ(view->pushRigidbody->body()->mass(), 1.0f);

    // The collider was switched on by the first task above, so finding it off proves that this run
    // reached the own fighter.
    Run(self, Task("SetPushEnableWith", R"({"enabledPush": false})"));
    EXPECT_FALSE(view->pushCollider->enabled()) << "isTargetSelf defaults to true";
}

}  // namespace
}  // namespace tasktest
