/*
 * Checks how a character model turns motion numbers into animations, durations, event times and
 * attachments. The skeletal fixture builds one model from JSON, where the names of sequences and
 * states decide what each test expects, and steps its skeleton by hand. The legacy-clip fixture
 * assembles models in code for both switch modes and shows them only when their fields are filled
 * in, since enabling is what reads the set-up and starts Idle. The last test loads the sample
 * content from disk and checks that its motions have lengths and that their events fall inside
 * them. The engine is global state, so it is reset after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/view/model/CharacterModel.h"
#include "battle/view/model/CharacterPlayer.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"

namespace Project::BattleModule {
namespace {

using Motion = CharacterMotion;

// A skeletal model whose skeleton sits on a child that wakes after the model.
constexpr const char* kSkeletalModel = R"({"name": "Model",
  "components": [{"type": "Project.BattleModule.CharacterModel", "fields": {
      "modelType": 1, "skeletonAnimation": {"ref": "Body", "component": "anim.SkeletonAnimation"},
      "attackEvents": [0.4, 0.0], "idleSequence": ["a", "b"], "skill01Sequence": ["a", "b"],
      "moveSequence": ["move_alt"], "victorySequence": ["missing"],
      "linkSettings": [{"stateName": "glow", "targetTemplate": {"asset": "attachments/glow"}, "enabled": true,
                        "idleParent": {"ref": "Hand"}}],
      "activationSettings": [{"stateName": "armor", "activeTargets": [{"ref": "Armor"}],
                              "inactiveTargets": [{"ref": "Bare"}]}]}}],
  "children": [
    {"name": "Body", "components": [{"type": "anim.SkeletonAnimation", "fields": {"skeletonData": {
        "name": "hero", "skins": ["default", "red"], "animations": {
        "idle": {"duration": 1}, "move": {"duration": 0.6}, "move_alt": {"duration": 0.7},
        "attack": {"duration": 0.8}, "skill_02": {"duration": 1.1}, "death": {"duration": 1},
        "a": {"duration": 0.25}, "b": {"duration": 0.5}}}}}]},
    {"name": "Hand"}, {"name": "Armor"}, {"name": "Bare"}]})";

// Builds a fresh skeletal model for each test. Instantiating also enables it, so Idle is already
// playing when a test body begins.
class SkeletalModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resolver must be in place before the template is instantiated, because the link
        // settings name their attachment by asset address. Other addresses resolve to null.
        engine::ObjectTemplate::SetAssetResolver([](std::string_view address) -> std::shared_ptr<engine::ObjectTemplate> {
            return address == "attachments/glow" ? engine::ObjectTemplate::FromJson(R"({"name": "Glow"})") : nullptr;
        });
        tpl = engine::ObjectTemplate::FromJson(kSkeletalModel);
        root = tpl->Instantiate();
        model = root->GetComponent<CharacterModel>();
        // The skeleton lives on the child, so tests can step it directly without going through the
        // model.
        skeleton = root->transform()->Find("Body")->gameObject()->GetComponent<anim::SkeletonAnimation>();
    }
    void TearDown() override {
        // The resolver is static and would otherwise carry over into later tests.
        engine::ObjectTemplate::SetAssetResolver(nullptr);
        engine::Application::Reset();
    }

    std::string Playing() const { return model->CurrentSkeletonAnimationName(); }
    // Track 0 is the one the model plays on; its entry tells whether the current animation
    // repeats.
    bool PlayingLoops() const { return skeleton->state().GetCurrent(0)->loop(); }
    // Steps the skeleton to the end of its current animation.
    void FinishCurrent() { skeleton->Update(skeleton->state().GetCurrent(0)->duration() + 1e-4f); }
    engine::GameObject* Child(const char* name) const { return root->transform()->Find(name)->gameObject(); }

    // Held for the whole test, so the template outlives the model made from it.
    std::shared_ptr<engine::ObjectTemplate> tpl;
    engine::GameObject* root = nullptr;
    CharacterModel* model = nullptr;
    anim::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SkeletalModelTest, EnableStartsIdleAndSortsEventTimes) {
    EXPECT_EQ(model->currentMotion(), 0);
    // The idle sequence starts with "a", which takes precedence over the animation named "idle" in
    // the same skeleton.
    EXPECT_EQ(Playing(), "a");
    ASSERT_NE(model->GetMotionEventTimes(Motion::Attack), nullptr);
    // The template lists 0.4 before 0.0. Code that walks the times in order depends on getting
    // them ascending.
    EXPECT_EQ(*model->GetMotionEventTimes(Motion::Attack), (std::vector<double>{0.0, 0.4}));
    // An invalid motion gives null, while a valid motion without events gives an empty list, so
    // callers must check the pointer first.
    EXPECT_EQ(model->GetMotionEventTimes(-1), nullptr);
    EXPECT_TRUE(model->GetMotionEventTimes(Motion::Skill_03)->empty());
}

TEST_F(SkeletalModelTest, SwitchGuard) {
    model->SwitchMotion(Motion::Attack, false);
    model->SwitchMotion(Motion::Idle, false);
    EXPECT_EQ(model->currentMotion(), 3);  // Idle without force is ignored during Attack
    model->SwitchMotion(Motion::Idle, true);
    EXPECT_EQ(model->currentMotion(), 0);

    model->SwitchMotion(Motion::Move, false);
    // The track entry serves as a mark: the same entry means the animation ran on, a new one means
    // it was started again.
    auto moveEntry = skeleton->state().GetCurrent(0);
    model->SwitchMotion(Motion::Move, false);
    EXPECT_EQ(skeleton->state().GetCurrent(0), moveEntry);  // loops are not restarted

    model->SwitchMotion(Motion::Attack, false);
    skeleton->Update(0.3f);
    auto attackEntry = skeleton->state().GetCurrent(0);
    model->SwitchMotion(Motion::Attack, false);
    // A motion that does not loop is restarted by a repeated request, even without force. The new
    // entry begins at 0 although the old one had reached 0.3 s.
    EXPECT_NE(skeleton->state().GetCurrent(0), attackEntry);
    EXPECT_EQ(skeleton->state().GetCurrent(0)->trackTime(), 0.0);
}

TEST_F(SkeletalModelTest, SequencesCycleWhenLoopingAndHoldTheLastOtherwise) {
    std::vector<std::string> seen{Playing()};
    // Idle loops over its list of two, so after "b" it returns to "a".
    for (int i = 0; i < 3; ++i) {
        FinishCurrent();
        seen.push_back(Playing());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a", "b"}));

    model->SwitchMotion(Motion::Skill_01, false);
    EXPECT_EQ(Playing(), "a");
    EXPECT_FALSE(PlayingLoops());
    FinishCurrent();
    EXPECT_EQ(Playing(), "b");
    FinishCurrent();
    // The second finish comes when "b" has already ended. A sequence that does not loop must stay
    // on its last animation and not run past its list.
    FinishCurrent();
    EXPECT_EQ(Playing(), "b");
    // A sequence lasts as long as its parts together: 0.25 + 0.5 = 0.75 s.
    EXPECT_DOUBLE_EQ(model->GetMotionDuration(Motion::Skill_01), 0.75);
}

TEST_F(SkeletalModelTest, DefaultNamesDurationsAndMissingAnimations) {
    model->SwitchMotion(Motion::Skill_02, false);
    // Skill_02 has no sequence in the template, so its default name is looked up in the skeleton.
    EXPECT_EQ(Playing(), "skill_02");
    EXPECT_FALSE(PlayingLoops());
    EXPECT_NEAR(model->GetMotionDuration(Motion::Skill_02), 1.1, 1e-6);
    model->SwitchMotion(Motion::Move, false);
    // The skeleton has "move" as well, but a sequence given in the template replaces the default
    // name.
    EXPECT_EQ(Playing(), "move_alt");
    EXPECT_TRUE(PlayingLoops());
    // A valid motion without an animation and an invalid number both give 0, so a caller cannot
    // tell them apart by duration.
    EXPECT_EQ(model->GetMotionDuration(Motion::Skill_04), 0.0);
    EXPECT_EQ(model->GetMotionDuration(-1), 0.0);

    engine::LogCapture log;
    model->SwitchMotion(Motion::Victory, false);
    // The motion changes even though its animation is missing; the failure is only logged, under
    // the name of the skeleton data.
    EXPECT_EQ(model->currentMotion(), 2);
    EXPECT_TRUE(log.Contains("hero: Animation not found: missing"));
}

TEST_F(SkeletalModelTest, DurationsFollowReplacedSkeletonData) {
    // Asking before the data is replaced matters: any answer remembered for the old skeleton,
    // including the 0 for Skill_04, must be dropped afterwards.
    EXPECT_NEAR(model->GetMotionDuration(Motion::Attack), 0.8, 1e-6);
    EXPECT_EQ(model->GetMotionDuration(Motion::Skill_04), 0.0);
    skeleton->SetSkeletonData(anim::SkeletonData::FromJson(
        R"({"animations": {"attack": {"duration": 0.3}, "skill_04": {"duration": 2}}})"));
    EXPECT_NEAR(model->GetMotionDuration(Motion::Attack), 0.3, 1e-6);
    EXPECT_NEAR(model->GetMotionDuration(Motion::Skill_04), 2.0, 1e-6);
    // Death lasted 1 s in the old data and does not exist in the new.
    EXPECT_EQ(model->GetMotionDuration(Motion::Death), 0.0);
    // Without skeleton data the duration is 0, not the last known 0.3.
    skeleton->SetSkeletonData(nullptr);
    EXPECT_EQ(model->GetMotionDuration(Motion::Attack), 0.0);
}

TEST_F(SkeletalModelTest, SkinsSpeedAndFacing) {
    model->SetSkeletonSkin("red");
    EXPECT_EQ(skeleton->skeleton().skinName(), "red");
    // After a skin change the skeleton is back in its setup pose, so no attachment of the former
    // skin remains shown.
    EXPECT_TRUE(skeleton->skeleton().isAtSetupPose());
    {
        engine::LogCapture log;
        model->SetSkeletonSkin("blue");
        // An unknown skin is logged and the present one stays.
        EXPECT_EQ(skeleton->skeleton().skinName(), "red");
        EXPECT_TRUE(log.Contains("Skin not found: blue"));
    }
    model->SetSpeed(2.0f);
    EXPECT_EQ(skeleton->state().timeScale(), 2.0f);
    model->SetFacing(false);
    // The repeated call guards against flipping by negation, where a second request for the same
    // side would turn the model back.
    model->SetFacing(false);
    EXPECT_LT(root->transform()->localScale().x, 0.0f);
    model->SetFacing(true);
    EXPECT_GT(root->transform()->localScale().x, 0.0f);

    // Disabling comes first, so the 5 below is refused and the earlier 2 remains.
    model->DoDisable();
    model->SetSpeed(5.0f);
    EXPECT_EQ(model->speed(), 2.0f);  // not running: not stored
}

TEST_F(SkeletalModelTest, LinkFollowsMotionParentsAndActivationsSwitchGroups) {
    // The attachment template is named in the model template.
    ASSERT_TRUE(model->linkSettings[0].targetTemplate);
    EXPECT_EQ(model->linkSettings[0].targetTemplate->name(), "Glow");
    model->SetFacing(true);  // refreshes links
    engine::Transform* glow = model->linkSettings[0].runtimeTarget.get();
    ASSERT_NE(glow, nullptr);
    engine::Transform* hand = root->transform()->Find("Hand");
    EXPECT_EQ(glow->parent(), hand);
    EXPECT_TRUE(glow->gameObject()->activeSelf());

    // The template gives this link a parent for Idle only.
    model->SwitchMotion(Motion::Move, false);  // no parent for Move: hidden
    EXPECT_FALSE(glow->gameObject()->activeSelf());
    // The hidden attachment is kept below the model, ready for reuse, instead of being destroyed
    // or left at the hand.
    EXPECT_TRUE(glow->IsChildOf(root->transform()));
    model->SwitchMotion(Motion::Idle, false);
    EXPECT_TRUE(glow->gameObject()->activeSelf());
    EXPECT_EQ(glow->parent(), hand);

    EXPECT_FALSE(Child("Armor")->activeSelf());  // default off
    EXPECT_TRUE(Child("Bare")->activeSelf());
    // One switch drives both groups in opposite directions: active targets on, inactive targets
    // off.
    model->SetStateEnabled("armor", true);
    EXPECT_TRUE(Child("Armor")->activeSelf());
    EXPECT_FALSE(Child("Bare")->activeSelf());
    // Link and activation settings share the same call and are told apart by state name.
    model->SetStateEnabled("glow", false);
    EXPECT_FALSE(glow->gameObject()->activeSelf());
    // Each state returns to its own default: glow is enabled in the template, while armor names no
    // value and goes off.
    model->ResetAllStateDefault();
    EXPECT_TRUE(glow->gameObject()->activeSelf());
    EXPECT_FALSE(Child("Armor")->activeSelf());
}

TEST_F(SkeletalModelTest, ParticleAttachmentsFadeOutWhenHiddenAndPlayAgainWhenShown) {
    // playOnAwake is false, so any emission seen below was started by the model and not by the
    // effect itself.
    auto attachment = engine::ObjectTemplate::FromJson(R"({"name": "Sparkle", "components": [{"type": "fx.ParticleSystem",
      "fields": {"main": {"duration": 1, "loop": true, "startLifetime": 1, "playOnAwake": false}}}]})");
    // The glow of the template was made on enable; a new attachment replaces it.
    engine::Object::DestroyImmediate(model->linkSettings[0].runtimeTarget->gameObject());
    model->linkSettings[0].targetTemplate = attachment.get();  // kept alive by the test
    model->SetFacing(true);
    fx::ParticleSystem* effect = model->linkSettings[0].runtimeTargetEffect.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isEmitting());  // shown: started
    // Half a second of running produces particles that live for 1 s, so some are still there when
    // the link is hidden.
    effect->Advance(0.5f);

    model->SwitchMotion(Motion::Move, false);  // hidden: still active, under the model, emitting no more
    engine::Transform* sparkle = model->linkSettings[0].runtimeTarget.get();
    // Unlike the plain glow object, which is deactivated, an effect has to stay active or its
    // remaining particles would vanish at once.
    EXPECT_TRUE(sparkle->gameObject()->activeSelf());
    EXPECT_EQ(sparkle->parent(), root->transform());
    EXPECT_FALSE(effect->isEmitting());
    EXPECT_TRUE(effect->IsAlive());  // its particles fade out

    model->SwitchMotion(Motion::Idle, false);
    EXPECT_TRUE(effect->isEmitting());
    EXPECT_EQ(sparkle->parent(), root->transform()->Find("Hand"));
}

// Legacy-clip models in both switch modes.
class EngineModelTest : public ::testing::Test {
protected:
    // Event times read from clips are kept outside the single model, so they are cleared here to
    // keep one test's clips from affecting the next.
    void TearDown() override {
        CharacterModel::ResetClipEventTimesForTests();
        engine::Application::Reset();
    }
    // Makes a clip in memory. Events are added in the order given, which lets a test supply them
    // unsorted.
    static std::shared_ptr<anim::AnimationClip> Clip(const char* name, float length, std::vector<float> events = {}) {
        auto clip = std::make_shared<anim::AnimationClip>();
        clip->name = name;
        clip->length = length;
        for (float t : events) clip->AddEvent({"OnHit", t, "", 0.0f, 0});
        return clip;
    }
    // A model with the given mode, built inactive and then shown.
    CharacterModel* Build(CharacterModel::SwitchControl mode, bool customRender = false) {
        root = engine::GameObject::Create("Model");
        // Switching the object off first keeps the model from starting while its fields are still
        // empty.
        root->SetActive(false);
        model = root->AddComponent<CharacterModel>();
        model->switchControl = mode;
        model->useCustomRender = customRender;
        // Each part gets a position of its own, so a test can tell a restored place from the
        // parking position or from another part's place.
        auto addPart = [&](const char* name, glm::vec3 at) {
            auto* go = engine::GameObject::Create(name, root->transform());
            go->transform()->SetLocalPosition(at);
            go->AddComponent<anim::SpriteRenderer>()->SetSprite(name);
            return go->AddComponent<anim::Animation>();
        };
        // In this mode every motion has its own object and animation component; in the other, one
        // component is handed a different clip per motion.
        if (mode == CharacterModel::SwitchControl::Each) {
            model->idle = addPart("idle", {0, 1, 0});
            model->move = addPart("move", {0, 2, 0});
            model->attack = addPart("attack", {0, 3, 0});
            model->idle->SetClip(Clip("idle", 1.0f));
            model->move->SetClip(Clip("move", 0.6f));
            // The clip is also kept in the fixture, so a test can look at it after the model has
            // taken its events. The times 0.5 and 0.1 are out of order on purpose.
            model->attack->SetClip(attackClip = Clip("attack", 0.8f, {0.5f, 0.1f}));
        } else {
            model->clipControlAnimation = addPart("body", {0, 4, 0});
            model->idleClip = Clip("idle", 1.0f);
            model->attackClip = attackClip = Clip("attack", 0.8f, {0.5f, 0.1f});
        }
        root->SetActive(true);
        return model;
    }
    engine::GameObject* root = nullptr;
    CharacterModel* model = nullptr;
    std::shared_ptr<anim::AnimationClip> attackClip;
};

TEST_F(EngineModelTest, EachModeParksTheObjectsOfInactiveMotions) {
    Build(CharacterModel::SwitchControl::Each);
    EXPECT_EQ(model->idle->transform()->localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(model->move->transform()->localPosition(), CharacterModel::INVISIBLE_POSITION);
    model->SwitchMotion(Motion::Move, false);
    // Two switches in a row: the part of Move, shown a moment ago, must be parked and disabled
    // again when Attack takes over.
    model->SwitchMotion(Motion::Attack, false);
    EXPECT_EQ(model->move->transform()->localPosition(), CharacterModel::INVISIBLE_POSITION);
    EXPECT_FALSE(model->move->enabled());
    EXPECT_EQ(model->attack->transform()->localPosition(), glm::vec3(0, 3, 0));
    EXPECT_TRUE(model->attack->IsPlaying("attack"));
    EXPECT_NEAR(model->GetMotionDuration(Motion::Attack), 0.8, 1e-6);
    // No part was added for Victory, which gives 0 and not an error.
    EXPECT_EQ(model->GetMotionDuration(Motion::Victory), 0.0);
    // Event times are read once, sorted, and taken off the clip.
    EXPECT_EQ(*model->GetMotionEventTimes(Motion::Attack), (std::vector<double>{0.1f, 0.5f}));
    EXPECT_TRUE(attackClip->events().empty());
}

TEST_F(EngineModelTest, SharedModelReenabledPlaysIdleAtItsTemplatePosition) {
    Build(CharacterModel::SwitchControl::Shared);
    model->SwitchMotion(Motion::Attack, false);
    EXPECT_EQ(model->clipControlAnimation->clip(), attackClip);
    root->SetActive(false);
    // Disabling forgets the motion. With -1 in place, the next enable counts as a real change and
    // starts Idle afresh instead of resuming Attack.
    EXPECT_EQ(model->currentMotion(), -1);
    root->SetActive(true);
    EXPECT_EQ(model->currentMotion(), 0);
    EXPECT_TRUE(model->clipControlAnimation->IsPlaying("idle"));
    // The single shared object is used by every motion, so it has to be at its own place from the
    // template and not at the parking position.
    EXPECT_EQ(model->clipControlAnimation->transform()->localPosition(), glm::vec3(0, 4, 0));
}

TEST_F(EngineModelTest, PartyAlphaAndRenderLayers) {
    Build(CharacterModel::SwitchControl::Each);
    auto* renderer = model->attack->GetComponent<anim::SpriteRenderer>();
    EXPECT_EQ(renderer->sortingLayerName(), "Character");
    EXPECT_EQ(renderer->color().a, 1.0f);
    model->SetParty(Party::Enemy);
    // Outside custom rendering the party shows in the alpha: 1 by default, 0.99 for the enemy
    // side.
    EXPECT_EQ(renderer->color().a, 0.99f);

    // The engine is reset before the second model takes over root and model. The renderer pointer
    // belongs to the first one and is fetched again below.
    engine::Application::Reset();
    Build(CharacterModel::SwitchControl::Each, true);
    renderer = model->attack->GetComponent<anim::SpriteRenderer>();
    model->SetParty(Party::Enemy);
    EXPECT_EQ(model->party(), Party::Enemy);
    // With custom rendering the party is stored, but alpha and sorting layer keep the renderer's
    // own values.
    EXPECT_EQ(renderer->color().a, 1.0f);
    EXPECT_EQ(renderer->sortingLayerName(), "Default");
}

// Every sample model loads and gives its fighters durations and motion events.
TEST(SampleModelTest, SampleModelsCarryDurationsAndEvents) {
    for (const char* id : {"1001", "1002", "2001", "3001"}) {
        SCOPED_TRACE(id);
        // The path starts from the source directory given by the build, so the test does not
        // depend on where it is run.
        auto tpl = engine::ObjectTemplate::FromFile(std::string(BG_SOURCE_DIR) + "/content/sample/models/" + id + ".json");
        CharacterModel* model = tpl->Instantiate()->GetComponent<CharacterModel>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->currentMotion(), 0);
        EXPECT_GT(model->pushRadius, 0.0f);
        for (Motion m : {Motion::Idle, Motion::Move, Motion::Victory, Motion::Attack, Motion::Skill_01, Motion::Skill_02, Motion::Death})
            EXPECT_GT(model->GetMotionDuration(m), 0.0);
        for (Motion m : {Motion::Attack, Motion::Skill_01, Motion::Skill_02}) {
            const auto* times = model->GetMotionEventTimes(m);
            ASSERT_NE(times, nullptr);
            // This has to hold before back() is called on the list in the next check.
            ASSERT_FALSE(times->empty());
            // The times are sorted, so the last one stands for all: if it lies before the end of
            // the motion, the earlier ones do too.
            EXPECT_LT(times->back(), model->GetMotionDuration(m));
        }
        model->SetSkeletonSkin("elite");
        // An unknown skin would leave the former one in place, so reading "elite" back proves that
        // the model really has it.
        EXPECT_EQ(model->skeletonAnimation->skeleton().skinName(), "elite");
    }
    // A plain TEST has no fixture to tear down, so the engine is reset here once all the models
    // have been checked.
    engine::Application::Reset();
}

}  // namespace
}  // namespace Project::BattleModule
