#include "EffectTestSupport.h"

#include "battle/view/effects/EffectModuleParticleController.h"
#include "battle/view/effects/EffectModuleTimelineController.h"

namespace effecttest {
namespace {

// A particle effect whose particles live one second, emitting until stopped.
constexpr const char* kSmoke = R"({"name": "Smoke", "components": [
  {"type": "Project.BattleModule.EffectModule", "fields": {"effectMain": 2, "effectStop": 1,
    "mainParticleSystem": {"ref": "", "component": "fx.ParticleSystem"}, "lifeTime": -1}},
  {"type": "fx.ParticleSystem", "fields": {"main": {"duration": 1, "loop": true, "startLifetime": 1, "playOnAwake": false},
                                             "emission": {"rateOverTime": 20}}}],
  "children": [{"name": "Puffs", "components": [{"type": "fx.ParticleSystem",
    "fields": {"main": {"duration": 1, "loop": true, "startLifetime": 0.5, "playOnAwake": false}}}]}]})";

// A line effect, optionally with a stop sequence of half a second (authored to loop; the
// controller makes it stop at its end).
std::string Line(bool withStopSequence) {
    std::string fields = R"({"effectMain": 3, "effectStop": 1, "mainLineRenderer": {"ref": "", "component": "fx.LineRenderer"})";
    if (withStopSequence) fields += R"(, "lineStopDirector": {"ref": "", "component": "fx.PlayableDirector"})";
    fields += "}";
    return R"({"name": "Line", "components": [{"type": "fx.LineRenderer", "fields": {"positions": [[0, 0, 0], [0, 0, 2]]}},
      {"type": "fx.PlayableDirector", "fields": {"playOnAwake": false, "extrapolationMode": 1,
       "playableAsset": {"class": "fx.TimelineAsset", "fixedDuration": 0.5}}},
      {"type": "Project.BattleModule.EffectModule", "fields": )" + fields + "}]}";
}

class EffectControllersTest : public EffectTest {
protected:
    // A played copy whose stop reports are counted.
    EffectModule* Played(const std::string& json) {
        EffectModule* effect = Copy(Template(json));
        effect->onEffectStopped = stops.Callback();
        effect->PlayEffect();
        return effect;
    }
    StopCount stops;
};

TEST_F(EffectControllersTest, ParticleSoftStopReportsWithinAPollOfTheLastParticlesDeath) {
    EffectModule* smoke = Played(kSmoke);
    auto* controller = dynamic_cast<EffectModuleParticleController*>(smoke->controller.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->particleSystems().size(), 2u);  // its own and its child's
    Run(2.0);
    smoke->SoftStopEffect();
    const double stoppedAt = realNow;
    EXPECT_FALSE(controller->isPlaying());
    while (stops.reports == 0 && realNow - stoppedAt < 3.0) Frame(0.05f);
    ASSERT_EQ(stops.reports, 1);
    EXPECT_GE(realNow - stoppedAt, 1.0 - 1e-6);
    EXPECT_LE(realNow - stoppedAt, 1.3 + 1e-6);
    EXPECT_TRUE(controller->isStopped());
}

TEST_F(EffectControllersTest, AnEngineResetEndsTheWaitOfASoftStopWhoseFramesNeverRan) {
    EffectModule* smoke = Played(kSmoke);
    Run(0.5);
    // What the wait holds on to: the controller's report.
    auto held = std::make_shared<int>(0);
    auto controller = std::make_shared<EffectModuleParticleController>(*smoke, [held] { ++*held; });
    controller->Play();
    Run(0.5);
    controller->Stop();  // soft: the wait polls in frames that never come
    EXPECT_GT(held.use_count(), 2);
    controller.reset();
    engine::Application::Reset();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(*held, 0);
}

TEST_F(EffectControllersTest, APlayDuringTheWaitCancelsTheReportOfTheEarlierStop) {
    EffectModule* smoke = Played(kSmoke);
    Run(1.0);
    smoke->SoftStopEffect();
    Run(0.2);
    smoke->PlayEffect();
    Run(3.0);
    EXPECT_EQ(stops.reports, 0);
    smoke->SoftStopEffect();
    Run(1.5);
    EXPECT_EQ(stops.reports, 1);
}

TEST_F(EffectControllersTest, AHardStopReportsAtOnceAndALaterReportOfTheWaitFindsNoCallback) {
    EffectModule* smoke = Played(kSmoke);
    Run(1.0);
    smoke->SoftStopEffect();
    smoke->HardStopEffect();  // the module reports; the controller is not told
    EXPECT_EQ(stops.reports, 1);
    smoke->Reset();  // what the pool does when it takes the copy back
    smoke->gameObject()->SetActive(false);
    Run(2.0);
    EXPECT_EQ(stops.reports, 1);

    // The wait outlives nothing: destroying the effect ends it quietly.
    EffectModule* other = Played(kSmoke);
    Run(1.0);
    other->SoftStopEffect();
    engine::Object::Destroy(other->gameObject());
    Run(2.0);
    EXPECT_EQ(stops.reports, 1);
}

TEST_F(EffectControllersTest, LineStopsReportOnTheSameCallOrWhenTheStopSequenceEnds) {
    EffectModule* plain = Played(Line(false));
    plain->SoftStopEffect();
    EXPECT_EQ(stops.reports, 1);
    plain->controller->StopImmediately();
    EXPECT_EQ(stops.reports, 2);

    EffectModule* sequenced = Played(Line(true));
    EXPECT_EQ(sequenced->lineStopDirector->extrapolationMode(), fx::DirectorWrapMode::None);
    sequenced->mainLineRenderer->SetPosition(1, {5, 5, 5});
    sequenced->SetPlaySpeed(4.0f);  // no effect on lines
    sequenced->PlayEffect();        // restores the points
    EXPECT_EQ(sequenced->mainLineRenderer->GetPosition(1), glm::vec3(0, 0, 2));
    sequenced->SoftStopEffect();
    EXPECT_EQ(stops.reports, 2);
    Run(0.6);
    EXPECT_EQ(stops.reports, 3);
}

TEST_F(EffectControllersTest, ALoopingSequenceReportsOnlyOnAHardStopAndItsSpeedIsTheGraphs) {
    EffectModule* loop = Played(R"({"name": "Loop", "components": [{"type": "fx.PlayableDirector", "fields": {
        "extrapolationMode": 1, "playableAsset": {"class": "fx.TimelineAsset", "fixedDuration": 0.5}}},
      {"type": "Project.BattleModule.EffectModule", "fields": {"effectMain": 1, "effectStop": 1,
        "mainSequenceDirector": {"ref": "", "component": "fx.PlayableDirector"}}}]})");
    fx::PlayableDirector* director = loop->mainSequenceDirector.get();
    EXPECT_FALSE(director->playOnAwake());  // switched off by the controller
    loop->SetPlaySpeed(2.0f);
    EXPECT_DOUBLE_EQ(director->playableGraph()->GetRootPlayable(0)->GetSpeed(), 2.0);
    loop->SoftStopEffect();  // no loop tracks: nothing to break
    Run(3.0);
    EXPECT_EQ(stops.reports, 0);
    loop->HardStopEffect();
    EXPECT_EQ(stops.reports, 1);
    // A stopped director has no graph; the next speed change builds one.
    loop->SetPlaySpeed(0.5f);
    ASSERT_NE(director->playableGraph(), nullptr);
    EXPECT_DOUBLE_EQ(director->playableGraph()->GetRootPlayable(0)->GetSpeed(), 0.5);
}

TEST_F(EffectControllersTest, TheSampleAuraHoldsItsLoopUntilSoftStoppedThenFadesAndReports) {
    EffectModule* aura = Played(SampleEffect("aura_01"));
    Run(5.0);
    EXPECT_EQ(stops.reports, 0);
    EXPECT_TRUE(aura->mainSequenceDirector->isPlaying());
    aura->Stop();  // soft: breaks the loop track
    Run(1.5);      // at most one more pass through the loop clip and the fade
    EXPECT_EQ(stops.reports, 1);
}

}  // namespace
}  // namespace effecttest
