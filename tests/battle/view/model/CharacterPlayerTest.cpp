/*
 * Drives CharacterPlayer with one JSON model, a fake config and a fake asset loader, and checks
 * loading, playback and the settings carried over to a model. The loader logs the address and then
 * either answers inside the call or parks the callback, so a test decides when and in which order
 * loads complete. Settings go in through the player and are read back from the model, which is
 * null until a fitting asset arrives. Config and loader are set through static calls, before the
 * player is created, and reset after the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/view/model/CharacterPlayer.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"

namespace Project::BattleModule {
namespace {

using Motion = CharacterMotion;

// Attack lasts 0.8 and lists its events as 0.4 and 0, out of time order. They are reported in time
// order, so the event at 0 arrives as number 0 and the one at 0.4 as number 1. State X switches
// the Armor child, which shows whether a state took effect.
constexpr const char* kModel = R"({"name": "Model",
  "components": [
    {"type": "anim.SkeletonAnimation", "fields": {"skeletonData": {"name": "m", "skins": ["default", "S"],
        "animations": {"idle": {"duration": 1}, "attack": {"duration": 0.8}}}}},
    {"type": "Project.BattleModule.CharacterModel", "fields": {
        "modelType": 1, "skeletonAnimation": {"ref": "", "component": "anim.SkeletonAnimation"},
        "pushRadius": 0.5, "pushOffset": [1, -2], "mass": 3, "rigidbodyType": 1, "performanceScale": 2,
        "localDirectoryName": "heroes", "attackEvents": [0.4, 0],
        "activationSettings": [{"stateName": "X", "activeTargets": [{"ref": "Armor"}]}]}}],
  "children": [{"name": "Armor"}]})";

class FakeConfig : public ICharacterConfig {
public:
    std::string GetModelAssetPath(const std::string&) override { return format; }
    GlobalCharacterData* GetGlobalCharacterData() override { return data; }
    std::string GetSharedCharacterRenderMaterial() override { return "shared"; }
    // Putting the id A in place of {0} and lowering the case gives models/a.json, the address the
    // loader is expected to receive.
    std::string format = "Models/{0}.JSON";
    GlobalCharacterData* data = nullptr;
};

class CharacterPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        modelTemplate = engine::ObjectTemplate::FromJson(kModel);
        config = std::make_shared<FakeConfig>();
        CharacterPlayer::SetCharacterConfig(config);
        // The lambda captures this fixture but is handed to a static setter, so TearDown has to
        // reset it before the fixture goes.
        CharacterPlayer::SetAssetLoader([this](const std::string& address, std::function<void(std::shared_ptr<engine::Object>)> done) {
            requested.push_back(address);
            if (answerAtOnce) done(modelTemplate);
            else pending.push_back(std::move(done));
        });
        player = engine::GameObject::Create("Player")->AddComponent<CharacterPlayer>();
    }
    void TearDown() override {
        CharacterPlayer::ResetForTests();
        engine::Application::Reset();
    }
    // Callbacks stay in pending after they run, so i is the position of the request within the
    // test. A null asset stands for the normal template.
    void Complete(std::size_t i, std::shared_ptr<engine::Object> asset = nullptr) { pending.at(i)(asset ? asset : modelTemplate); }
    CharacterModel* Model() const { return player->GetCharacterModel(); }
    engine::GameObject* Armor() const { return Model()->transform()->Find("Armor")->gameObject(); }

    std::shared_ptr<engine::ObjectTemplate> modelTemplate;
    std::shared_ptr<FakeConfig> config;
    std::vector<std::string> requested;
    std::vector<std::function<void(std::shared_ptr<engine::Object>)>> pending;
    bool answerAtOnce = false;
    CharacterPlayer* player = nullptr;
};

TEST_F(CharacterPlayerTest, OnlyTheLatestRequestIsShown) {
    player->LoadModelAsync("A");
    player->LoadModelAsync("B");
    EXPECT_EQ(requested, (std::vector<std::string>{"models/a.json", "models/b.json"}));
    // The answer for A arrives after B was asked for, so it is dropped and nothing shows until B
    // completes.
    Complete(0);
    EXPECT_EQ(Model(), nullptr);
    Complete(1);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(player->transform()->childCount(), 1);
    EXPECT_EQ(player->characterModelId(), "B");
}

TEST_F(CharacterPlayerTest, SameIdCallsBackAtOnceAndWrongAssetsAreIgnored) {
    int calls = 0;
    player->LoadModelAsync("A", [&](CharacterPlayer*) { ++calls; });
    player->LoadModelAsync("A", [&](CharacterPlayer*) { ++calls; });
    EXPECT_EQ(calls, 1);  // the repeat answers before the first load completes
    EXPECT_EQ(requested.size(), 1u);
    // A wrong asset still runs the waiting callback, which takes calls from 1 to 2.
    Complete(0, engine::ObjectTemplate::FromJson(R"({"name": "NoModel"})"));
    EXPECT_EQ(Model(), nullptr);  // a template without a model shows nothing
    EXPECT_EQ(calls, 2);

    engine::Object::DestroyImmediate(player->gameObject());
    // DestroyImmediate leaves the old pointer dangling, so player is replaced before its next use.
    // The load of B gets index 1 because the first callback is still in pending.
    player = engine::GameObject::Create("Other")->AddComponent<CharacterPlayer>();
    player->LoadModelAsync("B");
    engine::Object::DestroyImmediate(player->gameObject());
    Complete(1);  // the player is gone: dropped
}

TEST_F(CharacterPlayerTest, SettingsGivenBeforeTheModelArrivesAreApplied) {
    player->LoadModelAsync("A");
    // No model exists yet, so the player has to remember these settings and hand them over when
    // the load completes.
    player->SetFacing(false);
    player->SetParty(Party::Enemy);
    player->SwitchMotion(Motion::Attack);
    player->SetStateEnabled("X", true);
    player->SetSkeletonSkin("S");
    EXPECT_EQ(player->skeletonSkinKeep(), "S");
    Complete(0);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->skeletonAnimation->skeleton().skinName(), "S");
    // The kept skin is handed over once and emptied as soon as the model has it.
    EXPECT_EQ(player->skeletonSkinKeep(), "");
    EXPECT_LT(Model()->transform()->localScale().x, 0.0f);
    EXPECT_EQ(Model()->party(), Party::Enemy);
    EXPECT_EQ(Model()->currentMotion(), 3);
    EXPECT_TRUE(Armor()->activeSelf());

    // An empty name leaves the current skin in place.
    player->SetSkeletonSkin("");
    EXPECT_EQ(Model()->skeletonAnimation->skeleton().skinName(), "S");
    // The player compares a new facing with its own last value, not with the model. Turning the
    // model directly goes unnoticed, so asking for the side the player already holds changes
    // nothing.
    Model()->SetFacing(false);
    player->SetFacing(false);  // already left: nothing
    player->SetFacing(true);
    EXPECT_GT(Model()->transform()->localScale().x, 0.0f);
    Model()->SetFacing(false);
    player->SetFacing(true);  // already right: the model keeps facing left
    EXPECT_LT(Model()->transform()->localScale().x, 0.0f);
}

TEST_F(CharacterPlayerTest, MotionClockFiresEventsAndEndsOncePlayedMotions) {
    answerAtOnce = true;
    player->LoadModelAsync("A");
    std::vector<std::pair<Motion, int>> events;
    std::vector<Motion> ended;
    player->SetMotionEventListener([&](CharacterPlayer*, Motion m, int k) { events.emplace_back(m, k); });
    player->SetOnceMotionEndListener([&](CharacterPlayer*, Motion m) { ended.push_back(m); });

    player->Step(0.25f);  // idle reports nothing
    EXPECT_TRUE(events.empty());
    player->SwitchMotion(Motion::Attack);
    // The clock reaches 0.25, past the event at 0 and short of the one at 0.4. The following steps
    // reach 0.5, 0.75 and 1.0, so the second event comes next and the end in the last step.
    player->Step(0.25f);
    EXPECT_EQ(events, (std::vector<std::pair<Motion, int>>{{Motion::Attack, 0}}));
    EXPECT_EQ(Model()->currentMotion(), 3);
    player->Step(0.25f);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), std::make_pair(Motion::Attack, 1));
    player->Step(0.25f);
    EXPECT_TRUE(ended.empty());
    player->Step(0.25f);  // 1.0 >= 0.8
    EXPECT_EQ(ended, (std::vector<Motion>{Motion::Attack}));
    // When Attack ends, player and model both fall back to Idle, which the model holds as 0.
    EXPECT_EQ(player->currentMotion(), Motion::Idle);
    EXPECT_EQ(Model()->currentMotion(), 0);
    EXPECT_EQ(events.size(), 2u);

    // Speed 2 turns a step of 0.25 into 0.5 of motion time, which passes 0 and 0.4 together.
    player->SetMotionSpeed(2.0f);
    player->SwitchMotion(Motion::Attack);
    player->Step(0.25f);
    EXPECT_FLOAT_EQ(player->motionTime(), 0.5f);
    EXPECT_EQ(events.size(), 4u);  // both events within the first scaled frame
}

TEST_F(CharacterPlayerTest, ListenersThatReplaceThemselvesFinishTheirCall) {
    answerAtOnce = true;
    player->LoadModelAsync("A");
    // Captures large enough to live on the heap, read after the listener is replaced.
    const std::string tag(64, 'e');
    std::vector<std::string> seen;
    player->SetMotionEventListener([this, tag, &seen](CharacterPlayer*, Motion, int k) {
        // The line after this one still reads tag, so the running callable has to outlive its own
        // replacement.
        player->SetMotionEventListener(nullptr);
        seen.push_back(tag + std::to_string(k));
    });
    player->SetOnceMotionEndListener([this, tag, &seen](CharacterPlayer*, Motion) {
        player->SetOnceMotionEndListener([](CharacterPlayer*, Motion) {});
        seen.push_back(tag + "end");
    });
    player->SwitchMotion(Motion::Attack);
    player->Step(1.0f);  // both events crossed: only the first reaches the cleared listener
    EXPECT_EQ(seen, (std::vector<std::string>{tag + "0", tag + "end"}));
}

TEST_F(CharacterPlayerTest, VisibilityAndStatesAreReapplied) {
    answerAtOnce = true;
    player->LoadModelAsync("A");
    player->SetVisible(false);
    EXPECT_TRUE(Model()->gameObject()->activeSelf());
    // SetVisible does not touch the model itself; the next Step applies it, even with a delta of
    // zero.
    player->Step(0.0f);
    EXPECT_FALSE(Model()->gameObject()->activeSelf());
    player->SetVisible(true);
    player->Step(0.0f);
    EXPECT_TRUE(Model()->gameObject()->activeSelf());

    player->SetStateEnabled("X", true);
    // Turned off on the model alone, so the player still has X recorded as on.
    Model()->SetStateEnabled("X", false);
    player->SetStateEnabled("Y", false);  // re-applies every recorded state
    EXPECT_TRUE(Armor()->activeSelf());
    EXPECT_TRUE(player->IsStateEnabled("X"));
    EXPECT_FALSE(player->IsStateEnabled("Y"));
    EXPECT_FALSE(player->IsStateEnabled("Z"));

    // A Ref can tell whether its object still lives, which a plain pointer could not after the
    // destruction.
    engine::Ref<engine::GameObject> first = Model()->gameObject();
    player->Dispose();
    EXPECT_EQ(Model(), nullptr);
    EXPECT_EQ(player->loadingThreadId(), -1);
    engine::Application::RunFrame(0.0f);
    EXPECT_FALSE(first.IsAlive());
    player->LoadModelAsync("B");  // states survive Dispose
    EXPECT_TRUE(Armor()->activeSelf());
    // Besides clearing the records this puts the present model back, so Armor goes off without a
    // reload.
    player->ResetAllStateDefault();
    EXPECT_FALSE(Armor()->activeSelf());
    EXPECT_TRUE(player->stateEnables().empty());
}

TEST_F(CharacterPlayerTest, PushValuesAndScales) {
    EXPECT_EQ(player->GetMass(), 1.0f);
    EXPECT_EQ(player->GetRigidbodyType(), physics2d::RigidbodyType2D::Dynamic);
    EXPECT_EQ(player->GetPushRadius(), 0.0f);
    EXPECT_EQ(player->GetPerformanceScale(), 1.0f);
    answerAtOnce = true;
    player->LoadModelAsync("A");
    EXPECT_EQ(player->GetMass(), 3.0f);
    EXPECT_EQ(player->GetRigidbodyType(), physics2d::RigidbodyType2D::Kinematic);
    EXPECT_EQ(player->GetPushRadius(), 0.0f);  // no scale data
    EXPECT_EQ(player->GetPushOffset(), glm::vec2(0.0f));

    auto* data = engine::GameObject::Create("Data")->AddComponent<GlobalCharacterData>();
    data->globalRadiusScale = 2.0f;
    // Scales are matched by the model's localDirectoryName, heroes, and the first match wins: 0.5
    // * 2 * 0.5 = 0.5 for the radius. The offset is multiplied by 2 * 0.5 = 1 and keeps its value.
    data->localRadiusScales = {{"other", 9.0f}, {"heroes", 0.5f}, {"heroes", 7.0f}};
    data->globalPerformanceScale = 3.0f;
    config->data = data;
    EXPECT_FLOAT_EQ(player->GetPushRadius(), 0.5f);
    EXPECT_EQ(player->GetPushOffset(), glm::vec2(1.0f, -2.0f));
    // The model's 2 times the global 3; without a local entry for heroes that factor is 1.
    EXPECT_FLOAT_EQ(player->GetPerformanceScale(), 6.0f);
    float value = 0.0f;
    // A miss returns false yet writes 1, the neutral factor.
    EXPECT_FALSE(data->TryFindLocalPerformanceScale("heroes", value));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(CharacterPlayerTest, NoConfigOrBadAddressLoadsNothing) {
    // The pattern has no {0} for the id, so no usable address results and the loader is not
    // called.
    config->format = "models/{1}";
    player->LoadModelAsync("A");
    EXPECT_TRUE(requested.empty());
    EXPECT_NE(player->loadingThreadId(), -1);  // the request is held; the same id does not retry
    CharacterPlayer::SetCharacterConfig(nullptr);
    player->LoadModelAsync("B");
    EXPECT_TRUE(requested.empty());
}

}  // namespace
}  // namespace Project::BattleModule
