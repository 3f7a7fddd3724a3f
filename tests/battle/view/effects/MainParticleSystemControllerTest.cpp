/*
 * Drives a controller over nested particle systems and counts how often it reports that they have
 * stopped. Both tests build the same JSON hierarchy, looping or not, and go through Initialize,
 * Play and Stop while Run advances the time. Initialize picks the systems to watch and attaches
 * the stop listeners that lead to the callback. The counter is not reset within a test, so the
 * expected values are running totals.
 */
#include "EffectTestSupport.h"

#include "battle/view/effects/MainParticleSystemController.h"

namespace effecttest {
namespace {

// A root system with a child that spawns a sub-emitter; `loop` decides whether they loop.
std::string Hierarchy(bool loop) {
    // Emitting for 0.5 s and living for 0.5 s, a system that does not loop is finished after at
    // most 1.0 s, inside the 1.2 s the test runs.
    const std::string main = std::string(R"({"duration": 0.5, "startLifetime": 0.5, "playOnAwake": false, "loop": )") +
                             (loop ? "true" : "false") + "}";
    return R"({"name": "Fireworks", "components": [{"type": "fx.ParticleSystem", "fields": {"main": )" + main + R"(}},
      {"type": "Project.BattleModule.MainParticleSystemController"}],
      "children": [
        {"name": "Rocket", "components": [{"type": "fx.ParticleSystem", "fields": {"main": )" + main + R"(,
          "subEmitters": {"enabled": true, "systems": [{"ref": "Rocket/Burst"}]}}}],
         "children": [{"name": "Burst", "components": [{"type": "fx.ParticleSystem", "fields": {"main":
           {"duration": 5, "startLifetime": 5, "playOnAwake": false, "loop": false}}}]}]},
        {"name": "Off", "active": false, "components": [{"type": "fx.ParticleSystem"}]}]})";
}

class MainParticleSystemControllerTest : public EffectTest {
protected:
    MainParticleSystemController* Make(bool loop) {
        auto tmpl = engine::ObjectTemplate::FromJson(Hierarchy(loop));
        // The list keeps an owner of the template, since tmpl ends with this function while the
        // instance lives on.
        templates_.push_back(tmpl);
        auto* controller = tmpl->Instantiate()->GetComponent<MainParticleSystemController>();
        controller->stopCallback = [this] { ++stops; };
        return controller;
    }
    int stops = 0;
};

TEST_F(MainParticleSystemControllerTest, TheCallbackComesOnceTheWatchedSystemsHaveStoppedNotTheSubEmitters) {
    MainParticleSystemController* controller = Make(false);
    controller->onSubParticleSystemStopped(0);  // before Initialize: nothing
    controller->Initialize();
    ASSERT_EQ(controller->allSystems().size(), 2u);  // the inactive one and the sub-emitter are left out
    EXPECT_FALSE(controller->isLoop());
    controller->Play();
    controller->Stop();  // nothing loops: left to end by itself
    EXPECT_TRUE(controller->mainSystem()->isEmitting());
    Run(1.2);
    EXPECT_EQ(stops, 1);
    // Burst runs for 5 s, so it is still alive here and the callback cannot have waited for it.
    EXPECT_TRUE(controller->transform()->Find("Rocket/Burst")->gameObject()->GetComponent<fx::ParticleSystem>()->IsAlive());

    // Play clears the flags: one callback per play.
    controller->Play();
    Run(1.2);
    EXPECT_EQ(stops, 2);
}

TEST_F(MainParticleSystemControllerTest, LoopingHierarchiesStopOnRequestAndASecondInitializeReusesTheListeners) {
    MainParticleSystemController* controller = Make(true);
    controller->Initialize();
    controller->Initialize();
    EXPECT_TRUE(controller->isLoop());
    // With a second listener on the same system, one stop would be reported twice.
    EXPECT_EQ(controller->mainSystem()->GetComponents<MainParticleSystemController::SubParticleSystemStopListener>().size(), 1u);
    controller->Play();
    Run(2.0);
    EXPECT_EQ(stops, 0);
    controller->SetSpeed(2.0f);
    EXPECT_FLOAT_EQ(controller->mainSystem()->main().simulationSpeed, 2.0f);
    controller->Pause();
    EXPECT_TRUE(controller->mainSystem()->isPaused());
    controller->Resume();
    controller->Stop();  // stop emitting, play out
    EXPECT_EQ(stops, 0);
    // At speed 2 the last particles need at most 0.25 s for their 0.5 s lifetime.
    Run(0.6);
    EXPECT_EQ(stops, 1);
    controller->Play();
    controller->StopImmediately();
    // There is no Run in between, so the callback comes from within StopImmediately.
    EXPECT_EQ(stops, 2);
}

}  // namespace
}  // namespace effecttest
