/*
 * Plays effect modules by hand, with no manager, to check how each kind of effect starts, changes
 * speed and stops. Each test builds a template from JSON, wakes a copy of it and calls the module
 * directly, while Run advances the frames that carry timelines to their end. Results are read from
 * the effect's parts and from the shared stop counter, which counts calls of onEffectStopped. The
 * last test needs no copy, because a malformed template must already fail while it is loaded.
 */
#include "EffectTestSupport.h"

#include <limits>

#include "battle/view/effects/EffectModuleLineRendererController.h"
#include "battle/view/effects/EffectModuleParticleController.h"
#include "battle/view/effects/EffectModuleTimelineController.h"
#include "platform/core/Errors.h"

namespace effecttest {
namespace {

constexpr const char* kModule = "Project.BattleModule.EffectModule";

// A sequence effect (named `name`, found at `path` in its template) whose director plays a
// timeline of `seconds` to its end (wrap 2) or loops it (wrap 1).
std::string Sequence(const std::string& name, const std::string& path, double seconds, int wrap = 2) {
    // References are looked up from the root of the whole template, so a nested sequence needs its
    // path from there, while an empty path means the root itself. With playOnAwake off, the
    // director runs only once the module starts it.
    return R"({"name": ")" + name + R"(", "components": [{"type": ")" + kModule + R"(", "fields": {"effectMain": 1, "effectStop": 1,
           "mainSequenceDirector": {"ref": ")" + path + R"(", "component": "fx.PlayableDirector"}}},
           {"type": "fx.PlayableDirector", "fields": {"playOnAwake": false, "extrapolationMode": )" + std::to_string(wrap) +
           R"(, "playableAsset": {"class": "fx.TimelineAsset", "fixedDuration": )" + std::to_string(seconds) + "}}}]}";
}

// A multi-effect with children A (0.3 s) and B (0.6 s) at the given places of its list.
std::string Multi(int mode, const std::string& list, int childWrap = 2) {
    // Both children are in the hierarchy whatever `list` says, so a test can leave one out of the
    // list and still find it. Mode 0 starts the listed children together, mode 1 one after the
    // other.
    return R"({"name": "Multi", "components": [{"type": ")" + std::string(kModule) + R"(", "fields": {"effectMain": 4,
      "multiPlayMode": )" + std::to_string(mode) + R"(, "multiEffects": )" + list + R"(}}],
      "children": [)" + Sequence("A", "A", 0.3, childWrap) + ", " + Sequence("B", "B", 0.6, childWrap) + "]}";
}
// Entries for the list given to Multi. The paths must match the child names used there.
const std::string kChildA = R"({"ref": "A", "component": "Project.BattleModule.EffectModule"})";
const std::string kChildB = R"({"ref": "B", "component": "Project.BattleModule.EffectModule"})";

// The stop callback captures the address of its counter, so the counter is a member of the fixture
// and outlives the body of the test that hands it out.
class EffectModuleTest : public EffectTest {
protected:
    // The result of Find is used unchecked, so `name` must be a direct child that carries a
    // module.
    EffectModule* Child(EffectModule* multi, const char* name) {
        return multi->transform()->Find(name)->gameObject()->GetComponent<EffectModule>();
    }
    StopCount stops;
};

TEST_F(EffectModuleTest, EachKindGetsItsControllerOnlyWithItsMainPart) {
    // Kinds 1, 2 and 3 get a controller when the field for their own main part is set. Kind 0 gets
    // none although a particle system is given, and the unknown kind 9 loads without one.
    const struct {
        std::string fields;
        bool hasController;
    } cases[] = {
        {R"({"effectMain": 1, "mainSequenceDirector": {"ref": "", "component": "fx.PlayableDirector"}})", true},
        {R"({"effectMain": 1})", false},
        {R"({"effectMain": 2, "mainParticleSystem": {"ref": "", "component": "fx.ParticleSystem"}})", true},
        {R"({"effectMain": 2})", false},
        {R"({"effectMain": 3, "mainLineRenderer": {"ref": "", "component": "fx.LineRenderer"}})", true},
        {R"({"effectMain": 0, "mainParticleSystem": {"ref": "", "component": "fx.ParticleSystem"}})", false},
        {R"({"effectMain": 9})", false},
    };
    for (const auto& c : cases) {
        // The object carries a director, a particle system and a line renderer in every case, so
        // the outcome depends on the fields of the module and not on which components happen to be
        // there.
        EffectModule* effect = Copy(Template(R"({"name": "E", "components": [{"type": "fx.PlayableDirector",
          "fields": {"playOnAwake": false}}, {"type": "fx.ParticleSystem", "fields": {"main": {"playOnAwake": false}}},
          {"type": "fx.LineRenderer"}, {"type": "Project.BattleModule.EffectModule", "fields": )" + c.fields + "}]}"));
        EXPECT_EQ(effect->controller != nullptr, c.hasController) << c.fields;
    }
}

TEST_F(EffectModuleTest, EffectsWithoutControllerDoNothingButPlainKindsReportHardStopsAtOnce) {
    EffectModule* sequence = Copy(Template(R"({"name": "S", "components": [{"type": "Project.BattleModule.EffectModule",
      "fields": {"effectMain": 1, "effectStop": 1}}]})"));
    sequence->onEffectStopped = stops.Callback();
    sequence->PlayEffect();
    sequence->SetPlaySpeed(2.0f);
    sequence->SoftStopEffect();
    sequence->HardStopEffect();  // a sequence without director never reports
    EXPECT_EQ(stops.reports, 0);
    // The module keeps the speed itself, so it can be read back even though there is no controller
    // to pass it to.
    EXPECT_FLOAT_EQ(sequence->currentPlaySpeed(), 2.0f);

    EffectModule* particle = Copy(Template(R"({"name": "P", "components": [{"type": "Project.BattleModule.EffectModule",
      "fields": {"effectMain": 2, "effectStop": 7}}]})"));
    particle->onEffectStopped = stops.Callback();
    particle->Stop();  // neither hard nor soft: nothing
    EXPECT_EQ(stops.reports, 0);
    // The sequence above left the shared counter at 0, so the one report expected here can only
    // come from the particle effect.
    particle->HardStopEffect();
    EXPECT_EQ(stops.reports, 1);
}

TEST_F(EffectModuleTest, SpeedZeroFreezesParticlesAndTrails) {
    EffectModule* hit = Copy(Template(SampleEffect("hit_01")));
    // The trail is added after the copy was made, so the module must be told to collect its trails
    // again. That call also has to come after SetTime, because the 0.5 s found then is the base
    // for later scaling.
    auto* trail = hit->gameObject()->AddComponent<fx::TrailRenderer>();
    trail->SetTime(0.5f);
    hit->InitilaizeTrailRenderer();
    hit->SetGlobalPlaySpeed(2.0f);
    hit->SetSelfPlaySpeed(0.5f);
    // The global and the own speed multiply: 2.0 * 0.5 = 1.0.
    EXPECT_FLOAT_EQ(hit->currentPlaySpeed(), 1.0f);
    hit->SetPlaySpeed(0.0f);
    EXPECT_FLOAT_EQ(hit->mainParticleSystem->main().simulationSpeed, 0.0f);
    hit->UpdateTrailRenderers();
    // Trail time is the base time divided by the speed. Speed 0 has no quotient, so the largest
    // float stands in and the trail practically never fades.
    EXPECT_EQ(trail->time(), std::numeric_limits<float>::max());
    hit->SetPlaySpeed(2.0f);
    hit->UpdateTrailRenderers();
    // 0.5 / 2 = 0.25, worked out from the remembered base and not from the huge value set while
    // frozen. The speed is also taken as given: multiplied by the global 2.0 it would be 4 and the
    // time 0.125.
    EXPECT_FLOAT_EQ(trail->time(), 0.25f);
}

TEST_F(EffectModuleTest, MultiEffectWithoutChildrenReportsOnlyItsHardStop) {
    // The only list entry is null, so A and B exist in the hierarchy but do not belong to the
    // effect and must stay idle.
    EffectModule* multi = Copy(Template(Multi(0, "[null]")));
    multi->onEffectStopped = stops.Callback();
    multi->PlayEffect();
    EXPECT_FALSE(Child(multi, "A")->mainSequenceDirector->isPlaying());
    multi->SoftStopEffect();
    EXPECT_EQ(stops.reports, 0);
    multi->HardStopEffect();
    EXPECT_EQ(stops.reports, 1);
}

TEST_F(EffectModuleTest, SpawnMultiEffectReportsWhenItsLastChildHasEnded) {
    // The null between the two children must be skipped, neither stopping B from being started nor
    // being waited for as a child that never ends.
    EffectModule* multi = Copy(Template(Multi(0, "[" + kChildA + ", null, " + kChildB + "]")));
    multi->onEffectStopped = stops.Callback();
    multi->PlayEffect();
    EXPECT_TRUE(Child(multi, "A")->mainSequenceDirector->isPlaying());
    EXPECT_TRUE(Child(multi, "B")->mainSequenceDirector->isPlaying());
    Run(0.4);
    EXPECT_EQ(stops.reports, 0);  // A has ended, B plays on
    // 0.7 s in all, past the 0.6 s of B. The single report belongs to the whole effect, not to
    // each child.
    Run(0.3);
    EXPECT_EQ(stops.reports, 1);
}

TEST_F(EffectModuleTest, PhaseMultiEffectStepsThroughItsChildrenAndPastTheLastReportsNothing) {
    // Looping children, which a soft stop never ends.
    EffectModule* multi = Copy(Template(Multi(1, "[" + kChildA + ", " + kChildB + "]", 1)));
    multi->onEffectStopped = stops.Callback();
    multi->PlayEffect();
    EffectModule* a = Child(multi, "A");
    EffectModule* b = Child(multi, "B");
    EXPECT_TRUE(a->mainSequenceDirector->isPlaying());
    EXPECT_FALSE(b->mainSequenceDirector->isPlaying());
    multi->SetPlaySpeed(3.0f);  // the current child only
    EXPECT_FLOAT_EQ(a->currentPlaySpeed(), 3.0f);
    EXPECT_FLOAT_EQ(b->currentPlaySpeed(), 1.0f);
    // Phases advance only on request here: A loops and would never end by itself to make room for
    // B.
    multi->NextPhase();
    EXPECT_TRUE(b->mainSequenceDirector->isPlaying());
    // This steps past B, the last entry, so no child is current any more. The soft stop then has
    // nothing to wait for, and 1.0 s, longer than either timeline, brings no report.
    multi->NextPhase();
    multi->SoftStopEffect();
    Run(1.0);
    EXPECT_EQ(stops.reports, 0);  // ended by neither child: its lifetime or a hard stop must end it
    multi->HardStopEffect();
    EXPECT_EQ(stops.reports, 1);
}

TEST_F(EffectModuleTest, HardStoppingAMultiEffectReportsOnceAndItsChildrenNeverReportIntoIt) {
    EffectModule* multi = Copy(Template(Multi(0, "[" + kChildA + ", " + kChildB + "]")));
    multi->onEffectStopped = stops.Callback();
    multi->PlayEffect();
    multi->HardStopEffect();
    EXPECT_EQ(stops.reports, 1);
    // The hard stop has taken the callback off the child, so a child that ends later cannot count
    // as a second end of the parent.
    EXPECT_FALSE(Child(multi, "A")->onEffectStopped);
    // Longer than both timelines (0.3 s and 0.6 s), so a late report from either child would show
    // up in the count.
    Run(1.0);
    EXPECT_EQ(stops.reports, 1);
}

TEST_F(EffectModuleTest, ControlDataReadiesACopyAndResetForgetsThePlay) {
    EffectModule* hit = Copy(Template(SampleEffect("hit_01")));
    // Scale, position and start point are spoiled first, as an earlier play might leave them, so
    // that the checks below prove they are put back.
    hit->transform()->SetLocalScale({2, 2, 2});
    hit->transform()->SetLocalPosition({1, 2, 3});
    hit->fromPosition = {4, 5, 6};
    hit->InitializeControlData("hit_01", stops.Callback(), false);
    EXPECT_EQ(hit->gameObject()->name(), "hit_01");
    EXPECT_EQ(hit->effectId, "hit_01");
    EXPECT_FALSE(hit->gameObject()->activeSelf());
    EXPECT_EQ(hit->transform()->localScale(), glm::vec3(1.0f));  // the scale when it was made
    EXPECT_EQ(hit->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(hit->fromPosition, glm::vec3(0.0f));
    // Reset needs something to forget: the master is set here, and the callback was stored by
    // InitializeControlData above.
    hit->master = hit->transform();
    hit->Reset();
    EXPECT_FALSE(hit->master);
    EXPECT_FALSE(hit->onEffectStopped);
}

TEST_F(EffectModuleTest, MalformedTemplatesFailTheirLoadNamingTheTemplateAndField) {
    const struct {
        std::string components;
        std::string message;
    } cases[] = {
        {R"([{"type": "Project.BattleModule.EffectModule", "fields": {"lifeTime": "long"}}])",
         "'bad' Project.BattleModule.EffectModule.lifeTime: expected a number"},
        {R"([{"type": "Project.BattleModule.EffectModule", "fields": {"controllableDatas": [{"emitTime": 0, "speed": 1}]}}])",
         "has no field 'speed'"},
        {R"([{"type": "Project.BattleModule.EffectModule", "fields": {"mainParticleSystem": {"ref": "Nowhere"}}}])",
         "reference to no object: \"Nowhere\""},
        {R"([{"type": "fx.PlayableDirector", "fields": {"playableAsset": {"class": "fx.TimelineAsset", "tracks": [{"class": "fx.Missing"}]}}}])",
         "no type named 'fx.Missing'"},
    };
    for (const auto& c : cases) {
        try {
            // Loading alone must throw. No copy is made, so an error that appeared only on
            // instantiation would not satisfy the test.
            engine::ObjectTemplate::FromJson(R"({"name": "bad", "components": )" + c.components + "}");
            // Reached only if nothing was thrown. It records the failure and lets the loop go on
            // to the remaining cases.
            ADD_FAILURE() << c.components << " loaded";
        } catch (const engine::FormatError& e) {
            // Only a part of the message is compared, so each case states just the words that
            // identify its mistake. The first case also pins the template name and the full path
            // of the field.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace effecttest
