/*
 * Follows volumes and playback from the audio manager through its built-in back end to the mixer
 * level, the music channel and the saved preferences. The back end is created on the first frame
 * or on the first audioImplementation() call; it takes the mixer's authored levels as the levels
 * for volume 1 and then applies the saved volumes. Fades advance only with frames, so a test calls
 * Frame() before it reads a fade's outcome.
 */
#include "platform/ui/UiTestSupport.h"

#include <memory>

#include "foundation/UIShellHooks.h"
#include "foundation/scene/ObjectReference.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/PlayerPrefs.h"
#include "ui/AudioGroup.h"
#include "ui/AudioImplementationBuiltIn.h"
#include "ui/AudioManager.h"
#include "ui/PlayAudio.h"

namespace Project {
namespace {

// A manager with a music channel and a mixer authored at 0 / -10 / -5 dB.
class AudioManagerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // Preferences are held in memory, so each test starts without saved volumes.
        engine::PlayerPrefs::Open(":memory:");
        auto* go = engine::GameObject::Create("Audio");
        // The object stays inactive while it is put together, so the manager wakes only once its
        // mixer reference and music channel are in place.
        go->SetActive(false);
        mixer = engine::GameObject::Create("Mixer")->AddComponent<audio::AudioMixer>();
        mixer->Expose("GlobalVolume", 0.0f);
        mixer->Expose("BGMVolume", -10.0f);
        mixer->Expose("FXVolume", -5.0f);
        // The manager is given no mixer pointer; the mixer is reached through this named reference
        // on the same object.
        go->AddComponent<Morvant::Tools::ObjectReference>()->Add("AudioMixerBuiltIn", mixer);
        channel = go->AddComponent<audio::AudioSource>();
        manager = go->AddComponent<AudioManager>();
        manager->SetBgmBuiltInChannel(channel);
        go->SetActive(true);
    }
    void TearDown() override {
        // The hook is static and outlives the scene, so it is cleared before the manager it leads
        // to is torn down.
        UIShellHooks::SetPlayFX(nullptr);
        engine::PlayerPrefs::Close();
        uitest::UiTest::TearDown();
    }
    float Level(const char* name) const {
        // No volume maps to 1234, so an untouched value also fails the comparison in the caller.
        float v = 1234.0f;
        EXPECT_TRUE(mixer->GetFloat(name, v));
        return v;
    }
    // Asking for the back end creates it when there is none yet. The reference cast throws if the
    // manager holds a back end of another type.
    AudioImplementationBuiltIn& builtIn() { return dynamic_cast<AudioImplementationBuiltIn&>(manager->audioImplementation()); }
    static void Frame() { engine::Application::RunFrame(1.0f / 60.0f); }

    audio::AudioMixer* mixer = nullptr;
    audio::AudioSource* channel = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, VolumesAreSavedAndMapLinearlyInDecibels) {
    EXPECT_EQ(AudioManager::Instance(), manager);
    Frame();  // the first frame creates the built-in back end
    // A volume that was never saved is written back as 1, which leaves the mixer at its authored
    // levels.
    for (const char* key : {"GlobalVolume", "BGMVolume", "FXVolume"}) EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(key), 1.0f) << key;
    EXPECT_FLOAT_EQ(Level("GlobalVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Level("BGMVolume"), -10.0f);
    EXPECT_FLOAT_EQ(Level("FXVolume"), -5.0f);

    const struct {
        // The level is -80 + volume * (authored + 80), with the volume clamped to 0..1 first. For
        // music authored at -10, 0.5 gives -80 + 0.5 * 70 = -45, while 2 stays at -10 and -1 at
        // -80.
        float volume, decibels;
    } cases[] = {{0.5f, -45.0f}, {2.0f, -10.0f}, {-1.0f, -80.0f}, {0.0f, -80.0f}};
    for (const auto& c : cases) {
        manager->SetBGMVolume(c.volume);
        EXPECT_FLOAT_EQ(Level("BGMVolume"), c.decibels) << c.volume;
        // Clamping applies to the mixer level only: 2 and -1 are saved and returned as they were
        // given.
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("BGMVolume"), c.volume);
        EXPECT_FLOAT_EQ(manager->BGMVolume(), c.volume);
    }
}

TEST_F(AudioManagerTest, SavedVolumesReachTheMixerWhenTheBackEndStarts) {
    // This must come before the first use of the back end, because the test is about the value
    // read at its start.
    engine::PlayerPrefs::SetFloat("FXVolume", 0.5f);
    (void)manager->audioImplementation();
    // The effects channel is authored at -5, so its span is 75 and half volume gives -42.5.
    EXPECT_FLOAT_EQ(Level("FXVolume"), 0.5f * 75.0f - 80.0f);
    EXPECT_FLOAT_EQ(manager->FXVolume(), 0.5f);
}

TEST_F(AudioManagerTest, MusicFadesToTheSettingAndPlayingTheSameClipRestartsOnlyTheFade) {
    auto clip = std::make_shared<assets::AudioClip>("theme", 60.0f);
    manager->SetBGMVolume(0.5f);
    // The second argument is the fade to start from and the third the fade's length in seconds. A
    // length of 0 still needs one frame to move from 1 to the setting of 0.5.
    manager->PlayBGMFirstChannel(clip, 1.0f, 0.0f);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_FLOAT_EQ(builtIn().bgmFirstChannelPlayFade(), 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(builtIn().bgmFirstChannelPlayFade(), 0.5f);
    EXPECT_FLOAT_EQ(Level("BGMVolume"), -45.0f);

    // The position serves as a marker: starting the clip again would set it back to 0.
    channel->SetTime(3.0f);
    manager->PlayBGMFirstChannel(clip, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(channel->time(), 3.0f);  // not restarted
    EXPECT_FLOAT_EQ(builtIn().bgmFirstChannelPlayFade(), 0.0f);

    // A playing channel is not switched by the ensuring play.
    auto other = std::make_shared<assets::AudioClip>("other", 60.0f);
    manager->EnsurePlayBGMFirstChannel(other, 1.0f, 0.0f);
    EXPECT_EQ(channel->clip(), clip);
}

TEST_F(AudioManagerTest, StoppingFadesToSilenceThenStopsAndASilentChannelKeepsItsFade) {
    auto clip = std::make_shared<assets::AudioClip>("theme", 60.0f);
    manager->PlayBGMFirstChannel(clip, 0.0f, 10.0f);
    // Even a stop of zero length finishes on the next frame, where the fade reaches 0, the mixer
    // goes to -80 and the channel stops.
    manager->StopBGMFirstChannel(0.0f);
    Frame();
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_FLOAT_EQ(builtIn().bgmFirstChannelPlayFade(), 0.0f);
    EXPECT_FLOAT_EQ(Level("BGMVolume"), -80.0f);

    // Not playing: a stop leaves the running fade alone.
    channel->Stop();
    manager->PlayBGMFirstChannel(clip, 0.0f, 1.0f);
    channel->Stop();
    manager->StopBGMFirstChannel(0.0f);
    // 90 frames of 1/60 second are 1.5 seconds, longer than the 1-second fade, so it ends at 1
    // unless the stop redirected it.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_FLOAT_EQ(builtIn().bgmFirstChannelPlayFade(), 1.0f);
}

TEST_F(AudioManagerTest, EffectsAreSilentWithTheBuiltInBackEndAndTheFoundationHookReachesThem) {
    // Counts effect requests and inherits everything else, so it can take the place of the
    // built-in back end.
    class Recording : public AudioImplementationBuiltIn {
    public:
        int effects = 0;
        void PlayFXWithClip(const ClipPtr&) override { ++effects; }
    };
    auto clip = std::make_shared<assets::AudioClip>("hit", 0.5f);
    manager->PlayFX(clip);
    EXPECT_FALSE(channel->isPlaying());

    auto recording = std::make_shared<Recording>();
    manager->SetAudioImplementation(recording);  // not initialized by the write
    EXPECT_EQ(recording->audioManager, nullptr);
    UIShellHooks::PlayFX(clip);  // no hook yet: nothing
    AudioManager::InstallFoundationAudio();
    // The call passes through the static hook to the manager and on to whichever back end it holds
    // at that moment.
    UIShellHooks::PlayFX(clip);
    EXPECT_EQ(recording->effects, 1);

    // A scene component plays its clip on the manager when enabled.
    auto* go = engine::GameObject::Create("Sound");
    go->SetActive(false);
    // The clip is set while the object is inactive, because enabling the component is what plays
    // it.
    go->AddComponent<PlayAudio>()->audioClip = clip;
    go->SetActive(true);
    EXPECT_EQ(recording->effects, 2);
}

TEST_F(AudioManagerTest, ATemplateLoadsTheAudioGroupsAndTheManagersReferencesHoldThem) {
    // "ref" names a child object, and the loader turns it into that child's AudioGroup component.
    // The second group gives no "files" and must come out with an empty list.
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Sound", "children": [
        {"name": "Groups", "components": [{"type": "Project.AudioGroup", "fields": {"groups": [
            {"folder": "bgm", "files": ["title", "battle"]}, {"folder": "fx"}]}}]}],
      "components": [{"type": "Project.AudioManager", "fields": {"hotfixReference": {
        "audioGroup": {"ref": "Groups"}, "fileGroups": {"title": "bgm"}, "maxBGMVolume": -10}}}]})");
    engine::GameObject* root = tmpl->Instantiate();
    auto* loaded = root->GetComponent<AudioManager>();
    ASSERT_NE(loaded, nullptr);
    AudioGroup* group = loaded->hotfixReference.audioGroup.get();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->gameObject()->name(), "Groups");
    ASSERT_EQ(group->groups.size(), 2u);
    EXPECT_EQ(group->groups[0].folder, "bgm");
    EXPECT_EQ(group->groups[0].files, std::vector<std::string>({"title", "battle"}));
    EXPECT_EQ(group->groups[1].folder, "fx");
    EXPECT_TRUE(group->groups[1].files.empty());
    EXPECT_EQ(loaded->hotfixReference.fileGroups, (std::map<std::string, std::string>{{"title", "bgm"}}));
    EXPECT_FLOAT_EQ(loaded->hotfixReference.maxBGMVolume, -10.0f);

    // A record made in code starts empty; the references are scene data the built-in back end
    // does not take over.
    EXPECT_TRUE(AudioGroupList().files.empty());
    EXPECT_EQ(builtIn().references.audioGroup.get(), nullptr);
}

}  // namespace
}  // namespace Project
