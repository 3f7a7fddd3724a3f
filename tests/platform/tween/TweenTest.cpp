/*
 * Checks tweens, which move a value from its current state to an end value over time through a
 * getter and a setter. Some tests advance them directly with Tweens::Update, others run
 * application frames. The last test drives the same machinery through a component that builds its
 * tween from its own fields. Callbacks report completion and killing.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/Tweens.h"

namespace {

using tween::Tweens;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::Reset(); }
    void TearDown() override {
        // Tweens still running hold lambdas that refer to locals of the finished test, so they are
        // killed before anything can update them again.
        Tweens::KillAll();
        engine::Application::Reset();
    }
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine::Application::RunFrame(dt);
    }
};

TEST_F(TweenTest, FloatTweenStepsThroughTheSetterAndCompletes) {
    float level = 0.0f;
    std::vector<float> steps;
    bool completed = false;
    auto t = Tweens::To([&] { return level; }, [&](const float& v) { level = v; steps.push_back(v); }, 1.0f, 0.4f);
    t->SetEase(tween::Ease::Linear).OnComplete([&] { completed = true; });
    // Four steps of 0.1 make up the whole duration of 0.4. The setter runs once per step, and the
    // second one lands on 0.2 / 0.4 = 0.5.
    for (int i = 0; i < 4; ++i) Tweens::Update(0.1f);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_NEAR(steps[1], 0.5f, 1e-5f);
    EXPECT_EQ(level, 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(t->IsActive());  // auto-killed
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheTargetAndSkipsCompletion) {
    float level = 0.0f;
    bool completed = false, killed = false;
    auto t = Tweens::To([&] { return level; }, [&](const float& v) { level = v; }, 1.0f, 1.0f);
    t->OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    Tweens::Update(0.5f);
    // Remembers where the tween stood, as the value must stay exactly there after the kill.
    const float reached = level;
    t->Kill();
    Tweens::Update(1.0f);
    EXPECT_EQ(level, reached);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);

    auto u = Tweens::To([&] { return level; }, [&](const float& v) { level = v; }, 5.0f, 1.0f);
    u->OnComplete([&] { completed = true; });
    // Passing true jumps to the end value and runs the completion callback, unlike the plain Kill
    // above.
    u->Kill(true);
    EXPECT_EQ(level, 5.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, ZeroLengthTweenCompletesAtItsFirstFrameAndDelayedCallsWaitInGameTime) {
    float level = 1.0f;
    auto t = Tweens::To([&] { return level; }, [&](const float& v) { level = v; }, 0.0f, 0.0f);
    // Even with no duration, creating the tween changes nothing; the value jumps on the next
    // frame.
    EXPECT_EQ(level, 1.0f);
    Frames(1);
    EXPECT_EQ(level, 0.0f);
    EXPECT_TRUE(t->IsComplete());

    int calls = 0;
    Tweens::DelayedCall(0.25f, [&] { ++calls; });
    // Two frames reach 0.2, short of 0.25; the third reaches 0.3 and makes the call. Three more
    // show that it is not repeated.
    Frames(2);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, EasesStartAtZeroEndAtOneAndTheDefaultIsOutQuad) {
    // Walks the enum by number, so Linear has to stay first and InOutBounce last for the loop to
    // cover the eases in between.
    for (int e = static_cast<int>(tween::Ease::Linear); e <= static_cast<int>(tween::Ease::InOutBounce); ++e) {
        EXPECT_EQ(tween::Evaluate(static_cast<tween::Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(tween::Evaluate(static_cast<tween::Ease>(e), 1.0f), 1.0f) << e;
    }
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, while in-quad is 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(tween::Evaluate(tween::Ease::Unset, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(tween::Evaluate(tween::Ease::InQuad, 0.5f), 0.25f);
}

TEST_F(TweenTest, TextTweenRevealsFromTheLeftWithNumeralScramble) {
    // A fixed seed makes the scrambled digits the same in each run.
    engine::Random::InitState(7);
    std::string text = "10";
    auto t = Tweens::Text([&] { return text; }, [&](const std::string& v) { text = v; }, "2500", 1.0f,
                          tween::ScrambleMode::Numerals);
    Tweens::Update(0.5f);
    ASSERT_EQ(text.size(), 4u);
    // Only the first two characters are compared, as those further right may still be random
    // digits.
    EXPECT_EQ(text.substr(0, 2), "25");
    for (char c : text) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << text;
    Tweens::Update(0.5f);
    EXPECT_EQ(text, "2500");

    std::string plain = "abcdef";
    Tweens::Text([&] { return plain; }, [&](const std::string& v) { plain = v; }, "XY", 1.0f);
    Tweens::Update(0.5f);
    // Without scrambling, the part not yet revealed keeps showing the old text.
    EXPECT_EQ(plain, "Xbcdef");
}

TEST_F(TweenTest, EditorTweenComponentPlaysBothWaysCompletesRewindsAndRecreates) {
    auto* go = engine::GameObject::Create("button");
    auto* a = go->AddComponent<tween::TweenAnimation>();
    a->animationType = tween::TweenAnimationType::Scale;
    a->endValue = glm::vec3(2.0f);
    a->duration = 0.2f;
    a->easeType = tween::Ease::Linear;
    a->autoPlay = false;
    // The tween is built from the fields, so they must all be set before this call.
    a->RecreateTween();
    Frames(2);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));  // paused until played

    a->PlayForward();
    // Three frames of 0.1 are more than the duration of 0.2, so the tween surely reaches its end.
    Frames(3);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(2.0f));
    ASSERT_TRUE(a->tween() && a->tween()->IsActive());  // auto-kill off: it can go back
    a->PlayBackwards();
    Frames(3);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));

    a->Complete();
    // Complete goes to the forward end, although the tween was last played backwards.
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(2.0f));
    a->Rewind();
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));
    a->Restart();
    Frames(1);
    // One frame is half of the duration, so a linear scale from 1 to 2 stands at 1.5.
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-5f);

    a->Kill();
    EXPECT_FALSE(a->tween());
    a->PlayForward();  // nothing to play
    go->transform()->SetLocalScale(glm::vec3(3.0f));
    a->endValue = glm::vec3(4.0f);
    // Builds a new tween after the kill and fixes its start at 3, so later changes to the scale do
    // not move the start.
    a->ForceInit();  // start values read now, from the new scale
    EXPECT_TRUE(a->tween()->IsInitialized());
    go->transform()->SetLocalScale(glm::vec3(0.0f));
    a->PlayForward();
    Frames(1);
    // Halfway from 3 to 4 is 3.5. Had the start been read when playing began, it would be 0 and
    // the result 2.
    EXPECT_NEAR(go->transform()->localScale().x, 3.5f, 1e-5f);
}

}  // namespace
