#include <gtest/gtest.h>

#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/ParticleSystemStoppedListener.h"

namespace particletest {

class StopCounter : public engine::Behaviour, public fx::ParticleSystemStoppedListener {
public:
    int stops = 0;
    void OnParticleSystemStopped() override { ++stops; }
};

}  // namespace particletest

namespace {

using fx::ParticleSystem;
using particletest::StopCounter;

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
    }
    void TearDown() override { engine::Application::Reset(); }

    // A system that is not playing yet, with a stop counter when it reports by callback.
    ParticleSystem* Make(const char* name, float duration, bool loop, float lifetime, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main().duration = duration;
        ps->main().loop = loop;
        ps->main().startLifetime = lifetime;
        ps->main().playOnAwake = false;
        ps->main().stopAction = fx::ParticleSystemStopAction::Callback;
        go->AddComponent<StopCounter>();
        go->SetActive(true);
        return ps;
    }
    static int Stops(const ParticleSystem* ps) { return ps->GetComponent<StopCounter>()->stops; }
    // Frames of 0.1 s until `seconds` have passed.
    static void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0 + 0.5); ++i) engine::Application::RunFrame(0.1f);
    }
    engine::LogCapture log;
};

TEST_F(ParticleSystemTest, AOneShotLivesItsDurationPlusItsParticlesLifetimeThenReportsOnce) {
    ParticleSystem* ps = Make("Hit", 1.0f, false, 0.5f);
    ps->emission().burstCount = 5;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 5);
    Run(1.0);
    EXPECT_FALSE(ps->isEmitting());  // its one cycle is over
    EXPECT_TRUE(ps->IsAlive());
    Run(0.4);
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_EQ(Stops(ps), 0);
    Run(0.2);  // the particles of the cycle's end have died
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(Stops(ps), 1);
    Run(1.0);
    EXPECT_EQ(Stops(ps), 1);
}

TEST_F(ParticleSystemTest, StoppingLetsLiveParticlesPlayOutUnlessTheyAreCleared) {
    ParticleSystem* aura = Make("Aura", 2.0f, true, 1.0f);
    aura->Play();
    Run(3.0);
    EXPECT_TRUE(aura->isEmitting());  // looping
    EXPECT_GT(aura->particleCount(), 0);
    aura->Stop();
    EXPECT_FALSE(aura->isEmitting());
    EXPECT_TRUE(aura->IsAlive());
    Run(0.9);
    EXPECT_TRUE(aura->IsAlive());
    Run(0.2);
    EXPECT_FALSE(aura->IsAlive());
    EXPECT_EQ(Stops(aura), 1);

    aura->Play();
    Run(0.5);
    aura->Stop(true, fx::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(aura->IsAlive());
    EXPECT_EQ(Stops(aura), 2);
}

TEST_F(ParticleSystemTest, PauseAndSimulationSpeedScaleTheSimulation) {
    ParticleSystem* ps = Make("Spark", 1.0f, false, 1.0f);
    ps->main().simulationSpeed = 2.0f;
    ps->Play();
    Run(0.5);  // one simulated second
    EXPECT_FALSE(ps->isEmitting());
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    Run(5.0);
    EXPECT_TRUE(ps->IsAlive());  // frozen
    ps->Play();                  // resumes
    ps->main().simulationSpeed = 0.0f;
    Run(5.0);
    EXPECT_TRUE(ps->IsAlive());
    ps->main().simulationSpeed = 1.0f;
    Run(1.1);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, ChildrenFollowUnlessAskedOtherwiseAndDeactivationClearsSilently) {
    ParticleSystem* root = Make("Root", 1.0f, true, 1.0f);
    ParticleSystem* child = Make("Child", 1.0f, true, 1.0f, root->transform());
    root->Play(false);
    EXPECT_FALSE(child->isPlaying());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    Run(0.5);
    root->Stop(false);
    EXPECT_FALSE(root->isEmitting());
    EXPECT_TRUE(child->isEmitting());
    EXPECT_TRUE(root->IsAlive(false));

    root->gameObject()->SetActive(false);
    EXPECT_FALSE(root->IsAlive());
    EXPECT_EQ(Stops(root) + Stops(child), 0);
    root->main().playOnAwake = true;
    root->gameObject()->SetActive(true);
    EXPECT_TRUE(root->isEmitting());
    EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleSystemTest, StopActionsDisableOrDestroyTheObject) {
    ParticleSystem* disable = Make("Disable", 0.1f, false, 0.0f);
    disable->main().stopAction = fx::ParticleSystemStopAction::Disable;
    ParticleSystem* destroy = Make("Destroy", 0.1f, false, 0.0f);
    destroy->main().stopAction = fx::ParticleSystemStopAction::Destroy;
    engine::Ref<engine::GameObject> destroyed(destroy->gameObject());
    disable->Play();
    destroy->Play();
    Run(0.3);
    EXPECT_FALSE(disable->gameObject()->activeSelf());
    EXPECT_FALSE(destroyed);
}

TEST_F(ParticleSystemTest, TemplatesSetModulesAndRefuseImpossibleValues) {
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Burst", "components": [
      {"type": "fx.ParticleSystem", "fields": {"main": {"duration": 0.5, "loop": false, "startLifetime": 0.25, "playOnAwake": false},
       "emission": {"rateOverTime": 0, "burstCount": 12}, "subEmitters": {"enabled": true, "systems": [{"ref": "Sparks"}]}}}],
      "children": [{"name": "Sparks", "components": [{"type": "fx.ParticleSystem"}]}]})");
    auto* ps = tmpl->Instantiate()->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(ps->main().duration, 0.5f);
    EXPECT_FALSE(ps->isPlaying());
    ASSERT_EQ(ps->subEmitters().subEmittersCount(), 1);
    EXPECT_EQ(ps->subEmitters().GetSubEmitterSystem(0)->gameObject()->name(), "Sparks");
    EXPECT_EQ(ps->subEmitters().GetSubEmitterSystem(1), nullptr);
    ps->Play(false);
    EXPECT_EQ(ps->particleCount(), 12);

    struct Case {
        std::string fields;
        std::string message;
    };
    const Case cases[] = {
        {R"({"main": {"duration": 0}})", "main.duration: duration must be a positive number of seconds"},
        {R"({"main": {"startLifetime": -1}})", "startLifetime must be 0 or more seconds"},
        {R"({"emission": {"burstCount": -3}})", "burstCount must be 0 or more"},
        {R"({"main": {"loop": 1}})", "main.loop"},
    };
    for (const Case& c : cases) {
        try {
            engine::ObjectTemplate::FromJson(R"({"name": "Bad", "components": [{"type": "fx.ParticleSystem", "fields": )" +
                                             c.fields + "}]}");
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const engine::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(LineRendererTest, PointsAreCountedSetAndCheckedByIndex) {
    engine::Application::Reset();
    auto* line = engine::GameObject::Create("Line")->AddComponent<fx::LineRenderer>();
    line->SetPositionCount(3);
    EXPECT_EQ(line->positionCount(), 3);
    line->SetPosition(2, {1, 2, 3});
    EXPECT_EQ(line->GetPosition(2), glm::vec3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(0), glm::vec3(0.0f));
    EXPECT_THROW(line->SetPosition(3, {}), std::out_of_range);
    line->SetPositionCount(-1);
    EXPECT_EQ(line->positionCount(), 0);
    engine::Application::Reset();
}

}  // namespace
