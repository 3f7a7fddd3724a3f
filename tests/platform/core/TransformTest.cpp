#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "CoreTestSupport.h"
#include "platform/core/Transform.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTest : public coretest::EngineTest {};

}  // namespace

TEST_F(TransformTest, EulerAppliesZThenXThenY) {
    // Each row: Euler degrees, a local vector, where it ends up.
    struct Case {
        glm::vec3 euler, in, out;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw turns forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch turns forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll turns right to up
        // z first, then x, then y: (1,0,0) -> z90 (0,1,0) -> x90 (0,0,1) -> y90 (1,0,0)
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        {{90, 90, 90}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Transform::EulerToQuaternion(c.euler) * c.in, c.out);
    }
}

TEST_F(TransformTest, EulerRoundTripsIntoZeroTo360) {
    const glm::vec3 cases[] = {{10, 20, 30}, {-30, 200, -45}, {0, 0, 0}, {80, 350, 5}, {359.5f, 0.5f, 180}};
    for (const auto& e : cases) {
        const glm::vec3 back = Transform::QuaternionToEuler(Transform::EulerToQuaternion(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation, whatever the angles.
        const glm::quat a = Transform::EulerToQuaternion(e), b = Transform::EulerToQuaternion(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    }
    ExpectNear(Transform::QuaternionToEuler(Transform::EulerToQuaternion({-30, 200, -45})), {330, 200, 315}, 1e-2f);
    // Gimbal lock still gives the same rotation.
    const glm::quat locked = Transform::EulerToQuaternion({90, 30, 10});
    EXPECT_NEAR(std::abs(glm::dot(locked, Transform::EulerToQuaternion(Transform::QuaternionToEuler(locked)))), 1.0f, 1e-4f);
}

TEST_F(TransformTest, WorldValuesFollowTheParentChain) {
    auto* parent = GameObject::Create("p")->transform();
    auto* child = GameObject::Create("c", parent)->transform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({0, 0, 1});

    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(child->lossyScale(), {2, 2, 2});
    ExpectNear(parent->TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});

    child->SetPosition({10, 4, 0});
    ExpectNear(child->localPosition(), {0, 2, 0});
    child->SetEulerAngles({0, 90, 0});
    ExpectNear(child->localEulerAngles(), {0, 0, 0});
}

// World values are kept between reads: whichever of them was read last, a move of an ancestor,
// a new parent or a new local value is seen by the next read of each, bit for bit what the
// chain gives.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChange) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b", a)->transform();
    auto* c = GameObject::Create("c", b)->transform();
    auto* other = GameObject::Create("other")->transform();
    other->SetLocalEulerAngles({10, 0, 40});
    b->SetLocalEulerAngles({0, 30, 0});
    c->SetLocalEulerAngles({5, 0, 0});
    c->SetLocalPosition({0, 0, 2});
    // Root first, each level normalized, as the world rotation is defined.
    const auto chain = [](const Transform* t) {
        std::vector<const Transform*> path;
        for (; t; t = t->parent()) path.push_back(t);
        glm::quat q = path.back()->localRotation();
        for (auto it = path.rbegin() + 1; it != path.rend(); ++it) q = glm::normalize(q * (*it)->localRotation());
        return q;
    };
    const auto expectChain = [&](const char* step) {
        SCOPED_TRACE(step);
        const glm::quat expected = chain(c), actual = c->rotation();
        EXPECT_EQ(actual.x, expected.x);
        EXPECT_EQ(actual.y, expected.y);
        EXPECT_EQ(actual.z, expected.z);
        EXPECT_EQ(actual.w, expected.w);
    };
    expectChain("first read");
    a->SetLocalEulerAngles({0, 90, 0});
    expectChain("ancestor turned after a rotation read");
    (void)c->position();
    a->SetLocalEulerAngles({0, 45, 0});
    (void)c->position();
    expectChain("ancestor turned after a position read");
    a->SetLocalPosition({3, 0, 0});
    (void)c->rotation();
    ExpectNear(c->position(), glm::vec3(3, 0, 0) + a->rotation() * (b->localRotation() * glm::vec3(0, 0, 2)));
    b->SetParent(other, false);
    expectChain("new parent");
    c->SetRotation(glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(std::abs(glm::dot(c->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
    other->SetLocalEulerAngles({0, 0, 0});
    expectChain("root turned");
    // Setting what is there keeps everything; a value that differs only in the sign of a zero
    // is still stored.
    const glm::vec3 before = c->position();
    b->SetLocalPosition(b->localPosition());
    b->SetLocalScale(b->localScale());
    EXPECT_EQ(c->position(), before);
    b->SetLocalRotation(b->localRotation());
    expectChain("same rotation set again");
    a->SetLocalPosition({0, 0, 0});
    a->SetLocalPosition({-0.0f, 0, 0});
    EXPECT_TRUE(std::signbit(a->localPosition().x));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    auto* parent = GameObject::Create("p")->transform();
    parent->SetPosition({5, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    auto* a = GameObject::Create("a")->transform();
    a->SetPosition({1, 2, 3});
    a->SetParent(parent, true);
    ExpectNear(a->position(), {1, 2, 3});
    ExpectNear(a->eulerAngles(), {0, 0, 0});
    ExpectNear(a->lossyScale(), {1, 1, 1});

    auto* b = GameObject::Create("b")->transform();
    b->SetLocalPosition({1, 0, 0});
    b->SetParent(parent, false);
    ExpectNear(b->localPosition(), {1, 0, 0});
    ExpectNear(b->position(), {5, 0, -2});

    EXPECT_EQ(parent->childCount(), 2);
    EXPECT_EQ(parent->GetChild(1), b);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    EXPECT_THROW((void)parent->GetChild(2), std::out_of_range);

    b->SetParent(nullptr);
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_EQ(b->parent(), nullptr);
    ExpectNear(b->position(), {5, 0, -2});
}

TEST_F(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b", a)->transform();
    a->SetParent(b);
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_EQ(a->Find("b"), b);
    EXPECT_EQ(a->Find("missing"), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    auto* t = GameObject::Create("eye")->transform();
    t->SetPosition({1, 1, 1});
    const glm::vec3 targets[] = {{1, 1, 5}, {-3, 1, 1}, {4, 5, -2}, {1, 9, 1} /* straight up */};
    for (const auto& target : targets) {
        t->LookAt(target);
        ExpectNear(t->forward(), glm::normalize(target - t->position()));
    }
    t->LookAt(glm::vec3(5, 1, 1));
    ExpectNear(t->up(), {0, 1, 0});
    ExpectNear(t->right(), {0, 0, -1});
    const glm::quat before = t->rotation();
    t->LookAt(t->position());  // no direction: unchanged
    EXPECT_NEAR(std::abs(glm::dot(before, t->rotation())), 1.0f, 1e-6f);
}

// Under a moved, rotated and unevenly scaled parent chain, the world and local conversions
// invert each other and LookAt still aims the world forward axis.
TEST_F(TransformTest, ConversionsUnderRotatedScaledParents) {
    auto* grand = GameObject::Create("g")->transform();
    grand->SetPosition({1, 2, 3});
    grand->SetEulerAngles({30, 45, 10});
    grand->SetLocalScale({2, 1, 3});
    auto* parent = GameObject::Create("p", grand)->transform();
    parent->SetLocalPosition({-1, 0.5f, 2});
    parent->SetLocalEulerAngles({0, -70, 15});
    auto* t = GameObject::Create("t", parent)->transform();
    t->SetLocalPosition({0.5f, -1, 2});
    t->SetLocalEulerAngles({10, 20, 30});
    t->SetLocalScale({1, 2, 1});

    const glm::vec3 v{0.3f, -2, 1.5f};
    ExpectNear(t->InverseTransformPoint(t->TransformPoint(v)), v);
    ExpectNear(t->InverseTransformDirection(t->TransformDirection(v)), v);
    ExpectNear(t->position(), parent->TransformPoint(t->localPosition()));
    ExpectNear(parent->InverseTransformPoint(t->position()), t->localPosition());

    t->SetPosition({4, -1, 7});
    ExpectNear(t->position(), {4, -1, 7});
    t->SetEulerAngles({15, 200, 5});
    ExpectNear(t->eulerAngles(), {15, 200, 5}, 1e-3f);

    const glm::vec3 target{-6, 3, 2};
    t->LookAt(target);
    ExpectNear(t->forward(), glm::normalize(target - t->position()));
    EXPECT_NEAR(glm::dot(t->right(), glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_GT(glm::dot(t->up(), glm::vec3(0, 1, 0)), 0.0f);
}

namespace {

class ParentWatcher : public Behaviour {
public:
    int changes = 0;
    void OnTransformParentChanged() override { ++changes; }
};

}  // namespace

TEST_F(TransformTest, ReparentingTellsTheActiveBehavioursOfTheSubtree) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* child = GameObject::Create("Child", a->transform());
    auto* onChild = child->AddComponent<ParentWatcher>();
    auto* disabled = child->AddComponent<ParentWatcher>();
    disabled->SetEnabled(false);
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(onChild->changes, 1);  // an ancestor moved
    EXPECT_EQ(disabled->changes, 0);
    child->transform()->SetParent(b->transform());
    child->transform()->SetParent(b->transform());  // the same parent: no change
    EXPECT_EQ(onChild->changes, 2);
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    child->transform()->SetParent(hidden->transform());  // inactive after the move: not told
    EXPECT_EQ(onChild->changes, 2);
}

// The inverse is kept once asked for; moves of the transform or of an ancestor renew it.
TEST_F(TransformTest, TheInverseFollowsMovesOfTheTransformAndItsAncestors) {
    auto* parent = GameObject::Create("p")->transform();
    auto* t = GameObject::Create("t", parent)->transform();
    t->SetLocalPosition({1, 0, 0});
    ExpectNear(t->InverseTransformPoint({1, 0, 0}), {0, 0, 0});
    parent->SetLocalPosition({0, 5, 0});
    ExpectNear(t->InverseTransformPoint({1, 5, 0}), {0, 0, 0});
    t->SetLocalScale({2, 2, 2});
    ExpectNear(t->InverseTransformPoint({3, 5, 0}), {1, 0, 0});
    const glm::mat4 inverse = t->worldToLocalMatrix();
    ExpectNear(glm::vec3(inverse * glm::vec4(3, 7, 0, 1)), {1, 1, 0});
    ExpectNear(glm::vec3(t->localToWorldMatrix() * glm::vec4(1, 1, 0, 1)), {3, 7, 0});
}
