/*
 * Runs the UI audio actions inside small state machines and checks that each one finishes, with or
 * without an AudioManager in the scene. The event FINISHED moves a machine from A to B, so B as
 * the active state stands for a finished action.
 */
#include "platform/ui/UiTestSupport.h"

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/statemachine/StateMachine.h"
#include "ui/AudioManager.h"

namespace Project {
namespace {

class UIAudioActionsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        engine::PlayerPrefs::Open(":memory:");
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        uitest::UiTest::TearDown();
    }
    // A machine whose first state runs `action` and moves on when it finishes.
    static fsm::StateMachine* Run(const std::string& action) {
        // The machine starts while it is instantiated and callers read its state at once, so only
        // an action that finishes without waiting for a frame gets to B.
        auto tmpl = engine::ObjectTemplate::FromJson(
            R"({"name": "M", "components": [{"type": "fsm.StateMachine", "fields": {"asset": {"startState": "A", "states": [
              {"name": "A", "actions": [)" + action + R"(], "transitions": [{"event": "FINISHED", "to": "B"}]}, {"name": "B"}]}}}]})");
        return tmpl->Instantiate()->GetComponent<fsm::StateMachine>();
    }
};

TEST_F(UIAudioActionsTest, SoundActionsCallTheManagerWhenThereIsOneAndFinishEitherWay) {
    // No manager exists yet; it is created below, so this check has to come first.
    EXPECT_EQ(Run(R"({"class": "Project.StopUIAudioBGMFirstChannel", "fadeDuration": {"value": 0.5}})")->activeStateName(), "B");

    auto* go = engine::GameObject::Create("Audio");
    auto* channel = go->AddComponent<audio::AudioSource>();
    auto* manager = go->AddComponent<AudioManager>();
    manager->SetBgmBuiltInChannel(channel);
    channel->SetClip(std::make_shared<assets::AudioClip>("theme", 60.0f));
    channel->Play();
    EXPECT_EQ(Run(R"({"class": "Project.StopUIAudioBGMFirstChannel", "fadeDuration": {"value": 0}})")->activeStateName(), "B");
    // The action has already finished, but the channel is checked only after a frame, even with a
    // fade of 0.
    engine::Application::RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(Run(R"({"class": "Project.PlayUIAudioEffect"})")->activeStateName(), "B");
}

}  // namespace
}  // namespace Project
