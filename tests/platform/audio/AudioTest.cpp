/*
 * Tests the audio mixer, source and clip without any sound output, by reading their state and the
 * entries they leave in AudioRecorder. Playback moves only when a test runs a frame with a chosen
 * time step, so positions and stops can be worked out exactly. The recorder is shared static
 * state, which the fixture clears before each test so that the entry counts hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"

namespace {

using audio::AudioRecorder;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        AudioRecorder::Clear();
    }
    void TearDown() override { engine::Application::Reset(); }
};

TEST_F(AudioTest, MixerReadsAuthoredLevelsAndSetsExposedParametersOnly) {
    const auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Audio", "components": [{"type": "audio.AudioMixer",
        "fields": {"exposedParameters": [{"name": "GlobalVolume", "value": 0}, {"name": "BGMVolume", "value": -10}]}}]})");
    auto* mixer = engine::Object::Instantiate(*tmpl)->GetComponent<audio::AudioMixer>();
    ASSERT_NE(mixer, nullptr);
    float max = 1.0f;
    ASSERT_TRUE(mixer->GetFloat("BGMVolume", max));
    EXPECT_EQ(max, -10.0f);

    // A caller's linear-in-decibels volume: half of the way from -80 dB to the authored level.
    const float c = std::clamp(0.5f, 0.0f, 1.0f);
    // 0.5 * (-10 + 80) - 80 = -45. All these values are exact in a float, so the checks can
    // compare with EXPECT_EQ.
    EXPECT_TRUE(mixer->SetFloat("BGMVolume", c * (max + 80.0f) - 80.0f));
    float now = 0.0f;
    mixer->GetFloat("BGMVolume", now);
    EXPECT_EQ(now, -45.0f);

    // The 7 is a marker: a read of a name that isn't exposed must return false and leave the
    // output as it was.
    float untouched = 7.0f;
    EXPECT_FALSE(mixer->GetFloat("FXVolume", untouched));
    EXPECT_EQ(untouched, 7.0f);
    EXPECT_FALSE(mixer->SetFloat("FXVolume", -3.0f));
    // GlobalVolume is exposed, so it is the NaN that gets refused here, not the name.
    EXPECT_FALSE(mixer->SetFloat("GlobalVolume", std::numeric_limits<float>::quiet_NaN()));
    const auto set = AudioRecorder::OfKind(AudioRecorder::Kind::SetParameter);
    // Of the three SetFloat calls only the accepted one is recorded.
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].name, "BGMVolume");
    EXPECT_EQ(set[0].value, -45.0f);
}

TEST_F(AudioTest, SourcePlaysItsClipInGameTimeStopsAtTheEndAndRecordsIt) {
    auto* source = engine::GameObject::Create("bgm")->AddComponent<audio::AudioSource>();
    source->Play();  // no clip: nothing
    EXPECT_FALSE(source->isPlaying());
    auto clip = std::make_shared<assets::AudioClip>("login", 0.25f);
    source->SetClip(clip);
    source->SetTime(0.0f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    engine::Application::RunFrame(0.1f);
    EXPECT_NEAR(source->time(), 0.1f, 1e-6f);
    // The clip lasts 0.25 s and each frame 0.1 s, so after two frames it is at 0.2 and still
    // playing. The third would reach 0.3, past the end, which stops it and puts the time back to
    // 0.
    engine::Application::RunFrame(0.1f);
    engine::Application::RunFrame(0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);

    source->SetLoop(true);
    source->Play();
    // The same 0.3 s with looping on wraps instead: 0.3 - 0.25 leaves 0.05.
    for (int i = 0; i < 3; ++i) engine::Application::RunFrame(0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.05f, 1e-5f);
    // Another clip stops the one playing.
    source->SetClip(std::make_shared<assets::AudioClip>("battle", 3.0f));
    EXPECT_FALSE(source->isPlaying());

    const auto& entries = AudioRecorder::entries();
    // Play and Stop for the first run, then Play for the looped run and Stop when the clip is
    // changed. The Play without a clip and the wrap of the loop add no entry.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, AudioRecorder::Kind::Play);
    EXPECT_EQ(entries[0].name, "login");
    EXPECT_EQ(entries[1].kind, AudioRecorder::Kind::Stop);
    EXPECT_EQ(entries[3].kind, AudioRecorder::Kind::Stop);
    EXPECT_EQ(entries[3].object, "bgm");
}

TEST_F(AudioTest, ClipDocumentsAreChecked) {
    const auto clip = assets::AudioClip::FromJson("fx", R"({"length": 1.5, "frequency": 22050, "channels": 1})");
    EXPECT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    // A length of 0 is accepted, while -1 below is not, and a frequency left out becomes 44100.
    EXPECT_EQ(assets::AudioClip::FromJson("fx", R"({"length": 0})")->frequency(), 44100);
    for (const char* bad : {"", "[]", R"({"length": -1})", R"({"length": "2"})", R"({"length": 1, "channels": 0})"})
        EXPECT_ANY_THROW(assets::AudioClip::FromJson("fx", bad)) << bad;
}

}  // namespace
