/*
 * Tests the component that ties a skeleton and its animation state to an engine object. Templates
 * supply the data, the first skin and the first animation, and each step moves the tracks and then
 * shows in the skeleton's pose. Further tests cover bad names and bad data in a template, swapping
 * the data while listeners are attached, and the variant that carries a mesh.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "platform/animation/SkeletonAnimation.h"
#include "platform/animation/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"

namespace {

using anim::SkeletonAnimation;

// The timeScale of 2 is not neutral, so a step that left it out would show in the track time.
const char* kTemplate = R"({"name": "Hero", "components": [{"type": "anim.SkeletonAnimation", "fields": {
    "skeletonData": {"name": "hero", "skins": ["red"], "animations": {
        "idle": {"duration": 1.0, "events": [{"name": "tick", "time": 0.5}]},
        "attack": {"duration": 0.8}}},
    "initialSkinName": "red", "animationName": "idle", "loop": true, "timeScale": 2}}]})";

class SkeletonAnimationTest : public animtest::EngineTest {};

TEST_F(SkeletonAnimationTest, TemplateBuildsASkeletonThatAdvancesWithFrameTimeAndTimeScale) {
    auto tpl = engine::ObjectTemplate::FromJson(kTemplate);
    engine::GameObject* go = tpl->Instantiate();
    auto* sa = go->GetComponent<SkeletonAnimation>();
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(sa->skeleton().skinName(), "red");
    ASSERT_NE(sa->state().GetCurrent(0), nullptr);
    EXPECT_EQ(sa->state().GetCurrent(0)->animationName(), "idle");
    // The animation is already on the track, but no step has run yet to apply it to the pose.
    EXPECT_TRUE(sa->skeleton().isAtSetupPose());

    int ticks = 0;
    sa->state().Event.AddListener([&](anim::TrackEntry&, const anim::SkeletonEvent&) { ++ticks; });
    // 2 * 0.5 = 1, so track time equals frame time in the checks below.
    sa->state().SetTimeScale(0.5f);  // the component's and the state's scales multiply
    engine::Application::RunFrame(0.25f);
    EXPECT_DOUBLE_EQ(sa->state().GetCurrent(0)->trackTime(), 0.25);
    EXPECT_FALSE(sa->skeleton().isAtSetupPose());
    // The track goes from 0.25 to 0.55 and passes the tick at 0.5 once.
    sa->Update(0.3f);  // manual stepping uses the same scales
    EXPECT_EQ(ticks, 1);
}

TEST_F(SkeletonAnimationTest, SkinChangesOnlyToKnownSkins) {
    auto* sa = engine::ObjectTemplate::FromJson(kTemplate)->Instantiate()->GetComponent<SkeletonAnimation>();
    // "default" is accepted although the data lists just "red".
    sa->skeleton().SetSkin("default");
    EXPECT_EQ(sa->skeleton().skinName(), "default");
    // The refused change must leave the current skin in place.
    EXPECT_THROW(sa->skeleton().SetSkin("gold"), std::invalid_argument);
    EXPECT_EQ(sa->skeleton().skinName(), "default");
    // Moves the skeleton out of its setup pose first, so that the reset below has something to
    // undo.
    sa->Update(0.1f);
    sa->skeleton().SetToSetupPose();
    EXPECT_TRUE(sa->skeleton().isAtSetupPose());
}

TEST_F(SkeletonAnimationTest, BadNamesInTheTemplateAreLoggedAndBadDataFailsTheLoad) {
    std::string text = kTemplate;
    // 30 is the length of the text being searched for; both must change together if the template's
    // wording does.
    text.replace(text.find("\"red\", \"animationName\": \"idle\""), 30, "\"gold\", \"animationName\": \"run\"");
    // Wrong names do not stop the object from being built: it comes up without a skin and with an
    // empty track, and a warning names each.
    auto* sa = engine::ObjectTemplate::FromJson(text)->Instantiate()->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(sa->skeleton().skinName(), "");
    EXPECT_EQ(sa->state().GetCurrent(0), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "hero: Skin not found: gold"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "hero: Animation not found: run"));

    std::string bad = kTemplate;
    bad.replace(bad.find("\"duration\": 0.8"), 15, "\"duration\": -1");
    // Parsing and building are both inside the check, so it does not matter which of the two
    // refuses the negative duration.
    EXPECT_ANY_THROW(engine::ObjectTemplate::FromJson(bad)->Instantiate());
}

TEST_F(SkeletonAnimationTest, NewDataEndsTracksButKeepsListeners) {
    auto* sa = engine::ObjectTemplate::FromJson(kTemplate)->Instantiate()->GetComponent<SkeletonAnimation>();
    std::vector<std::string> ended;
    // Added before the swap, so it hears the old track end only if the listeners survive the new
    // data.
    sa->state().End.AddListener([&](anim::TrackEntry& e) { ended.push_back(e.animationName()); });
    sa->SetSkeletonData(anim::SkeletonData::FromJson(R"({"animations": {"idle": {"duration": 2}}})"));
    EXPECT_EQ(ended, (std::vector<std::string>{"idle"}));
    EXPECT_EQ(sa->state().GetCurrent(0)->animationName(), "idle");  // animationName restarts on the new data
    // The old "idle" lasted 1 second, so 2 proves that the running entry belongs to the new data.
    EXPECT_FLOAT_EQ(sa->state().GetCurrent(0)->duration(), 2.0f);
}

TEST_F(SkeletonAnimationTest, GraphicIsASkeletonAnimationWithAMesh) {
    auto* go = engine::GameObject::Create("UI");
    // The cast is unchecked and relies on the registered name standing for this very type.
    auto* graphic = static_cast<anim::SkeletonGraphic*>(go->AddComponent("anim.SkeletonGraphic"));
    graphic->SetSkeletonData(anim::SkeletonData::FromJson(R"({"animations": {"fade": {"duration": 1}}})"));
    graphic->skeleton().SetSlotsToSetupPose();
    graphic->UpdateMesh();
    graphic->state().SetAnimation(0, "fade", false);
    // Just the explicit UpdateMesh call counts; setting data, slots or an animation does not add
    // to it.
    EXPECT_EQ(graphic->meshUpdateCount(), 1);
    // Looking up the base type finds the derived component, so code written for the one works with
    // the other.
    EXPECT_EQ(go->GetComponent<SkeletonAnimation>(), graphic);
}

}  // namespace
