#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The step profile is not kept: Box2D's timer reads no clock, in the library's own step too.
TEST(Box2DStepTimerTest, TheStepProfileReadsNoClock) {
    b2Timer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);

    // A crowd that takes Box2D well over a millisecond a step.
    b2World world(b2Vec2(0.0f, 0.0f));
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    for (int i = 0; i < 3000; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i % 60) * 0.6f, static_cast<float>(i / 60) * 0.6f);
        world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < 5; ++step) world.Step(1.0f / 60.0f, 8, 3);
    ASSERT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2));
    const b2Profile& profile = world.GetProfile();
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.collide, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
    EXPECT_EQ(profile.solveVelocity, 0.0f);
    EXPECT_EQ(profile.broadphase, 0.0f);
}

}  // namespace
