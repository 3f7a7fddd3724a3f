#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"
#include "platform/effects/PlayableDirector.h"
#include "platform/effects/PlayableGraph.h"
#include "platform/effects/TimelineAsset.h"

namespace directortest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Notes its hooks as "label.Hook"; with `jumps` left, leaving its clip while the director
// plays sends the director back to `loopStart`.
class Probe : public fx::PlayableBehaviour {
public:
    std::string label;
    int jumps = 0;
    double loopStart = 0.0;

    void OnPlayableCreate(fx::Playable&) override { Journal().push_back(label + ".Create"); }
    void OnBehaviourPlay(fx::Playable&, const fx::FrameData&) override { Journal().push_back(label + ".Play"); }
    void OnBehaviourPause(fx::Playable& playable, const fx::FrameData&) override {
        Journal().push_back(label + ".Pause");
        fx::PlayableDirector* director = playable.GetGraph().GetResolver();
        if (jumps > 0 && director && director->isPlaying()) {
            --jumps;
            director->SetTime(loopStart);
            director->Evaluate();
        }
    }
    void PrepareFrame(fx::Playable&, const fx::FrameData&) override { Journal().push_back(label + ".Prepare"); }
};

// A clip asset that plays a copy of its probe.
class ProbeClip : public fx::PlayableAsset {
public:
    std::string label;
    int jumps = 0;
    double loopStart = 0.0;

    fx::Playable* CreatePlayable(fx::PlayableGraph& graph, engine::GameObject*) override {
        auto probe = std::make_shared<Probe>();
        probe->label = label;
        probe->jumps = jumps;
        probe->loopStart = loopStart;
        return graph.CreatePlayable(probe);
    }
    static void Reflect(engine::TypeBuilder<ProbeClip>& b) {
        b.Name("Test.Director.ProbeClip");
        b.Base<fx::PlayableAsset>();
        b.Field("label", &ProbeClip::label);
        b.Field("jumps", &ProbeClip::jumps);
        b.Field("loopStart", &ProbeClip::loopStart);
    }
};

// A track that counts the mixers it makes.
class CountingTrack : public fx::TrackAsset {
public:
    int mixers = 0;
    fx::Playable* CreateTrackMixer(fx::PlayableGraph& graph, engine::GameObject* owner, int inputCount) override {
        ++mixers;
        return fx::TrackAsset::CreateTrackMixer(graph, owner, inputCount);
    }
    static void Reflect(engine::TypeBuilder<CountingTrack>& b) {
        b.Name("Test.Director.CountingTrack");
        b.Base<fx::TrackAsset>();
    }
};

}  // namespace directortest

namespace {

using directortest::Journal;
using fx::DirectorWrapMode;
using fx::PlayableDirector;
using Strings = std::vector<std::string>;

class PlayableDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::TypeRegistry::BuiltIn().Register<directortest::ProbeClip>();
        engine::TypeRegistry::BuiltIn().Register<directortest::CountingTrack>();
        Journal().clear();
    }
    void TearDown() override { engine::Application::Reset(); }

    // A director of a sequence with the given clips ({start, duration, label}) on one counting
    // track; not playing.
    PlayableDirector* Make(const std::string& clips, DirectorWrapMode mode = DirectorWrapMode::None) {
        const std::string json = R"({"name": "Sequence", "components": [{"type": "fx.PlayableDirector", "fields": {
            "playOnAwake": false, "extrapolationMode": )" + std::to_string(static_cast<int>(mode)) + R"(,
            "playableAsset": {"class": "fx.TimelineAsset", "tracks": [{"class": "Test.Director.CountingTrack",
              "name": "Main", "clips": )" + clips + "}]}}}]}";
        auto tmpl = engine::ObjectTemplate::FromJson(json);
        templates_.push_back(tmpl);
        auto* director = tmpl->Instantiate()->GetComponent<PlayableDirector>();
        director->AddStopped([this](PlayableDirector&) { ++stops; });
        return director;
    }
    static std::string Clip(double start, double duration, const std::string& label, int jumps = 0) {
        return R"({"start": )" + std::to_string(start) + R"(, "duration": )" + std::to_string(duration) +
               R"(, "asset": {"class": "Test.Director.ProbeClip", "label": ")" + label + R"(", "jumps": )" +
               std::to_string(jumps) + R"(, "loopStart": )" + std::to_string(start) + "}}";
    }
    static void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) engine::Application::RunFrame(dt);
    }

    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
    int stops = 0;
    engine::LogCapture log;
};

TEST_F(PlayableDirectorTest, ClipsPlayWhileTheTimeIsInsideThemAndTheEndStopsTheDirector) {
    PlayableDirector* director = Make("[" + Clip(0.0, 0.5, "a") + ", " + Clip(0.5, 0.5, "b") + "]");
    EXPECT_DOUBLE_EQ(director->duration(), 1.0);
    director->Play();
    EXPECT_EQ(Journal(), (Strings{"a.Create", "b.Create", "a.Play", "a.Prepare"}));
    Journal().clear();
    Frames(2);  // 0.25, 0.5
    EXPECT_EQ(Journal(), (Strings{"a.Prepare", "a.Pause", "b.Play", "b.Prepare"}));
    EXPECT_EQ(stops, 0);
    Frames(2);  // 0.75, then the end
    EXPECT_FALSE(director->isPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(director->playableGraph(), nullptr);
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    EXPECT_EQ(Journal().back(), "b.Pause");
}

TEST_F(PlayableDirectorTest, PauseStopAndDisablePauseTheClipsAndOnlyStopsReport) {
    PlayableDirector* director = Make("[" + Clip(0.0, 5.0, "a") + "]");
    director->Play();
    director->Pause();
    EXPECT_EQ(Journal().back(), "a.Pause");
    Frames(4);
    EXPECT_DOUBLE_EQ(director->time(), 0.0);  // paused
    director->Resume();
    EXPECT_EQ(Journal().back(), "a.Prepare");
    EXPECT_EQ(stops, 0);
    director->Stop();
    EXPECT_EQ(Journal().back(), "a.Pause");
    EXPECT_EQ(stops, 1);
    director->Stop();  // nothing left to stop
    EXPECT_EQ(stops, 1);
    director->Play();
    director->gameObject()->SetActive(false);
    EXPECT_EQ(stops, 2);
}

TEST_F(PlayableDirectorTest, WrapModesHoldOrLoopAtTheEndAndTheRootSpeedScalesTime) {
    PlayableDirector* hold = Make("[" + Clip(0.0, 1.0, "h") + "]", DirectorWrapMode::Hold);
    PlayableDirector* loop = Make("[" + Clip(0.0, 1.0, "l") + "]", DirectorWrapMode::Loop);
    hold->Play();
    loop->Play();
    loop->playableGraph()->GetRootPlayable(0)->SetSpeed(0.5);
    Frames(6);  // 1.5 s
    EXPECT_TRUE(hold->isPlaying());
    EXPECT_DOUBLE_EQ(hold->time(), 1.0);
    EXPECT_DOUBLE_EQ(loop->time(), 0.75);
    Frames(3);  // the loop passes its end once
    EXPECT_DOUBLE_EQ(loop->time(), 0.125);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(stops, 0);
}

TEST_F(PlayableDirectorTest, AHookThatJumpsBackEndsTheEvaluationThatCalledIt) {
    PlayableDirector* director = Make("[" + Clip(0.5, 0.5, "loop", 1) + ", " + Clip(1.0, 0.5, "tail") + "]");
    director->Play();
    Frames(4);  // 0.25 .. 1.0: the loop clip is left once and jumps back to 0.5
    EXPECT_DOUBLE_EQ(director->time(), 0.5);
    EXPECT_EQ(Journal(), (Strings{"loop.Create", "tail.Create", "loop.Play", "loop.Prepare", "loop.Prepare", "loop.Pause",
                                  "loop.Play", "loop.Prepare"}));
    Frames(4);  // no jumps left: past the loop clip, through the tail to the end
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Journal().back(), "tail.Pause");
}

TEST_F(PlayableDirectorTest, GraphsAreBuiltOncePerPlayAndMutedTracksAreLeftOut) {
    PlayableDirector* director = Make("[" + Clip(0.0, 1.0, "a") + "]");
    auto* track = dynamic_cast<directortest::CountingTrack*>(director->timeline()->GetOutputTracks().front());
    ASSERT_NE(track, nullptr);
    director->Play();
    director->Pause();
    director->Play();
    EXPECT_EQ(track->mixers, 1);
    director->Stop();
    director->RebuildGraph();
    EXPECT_EQ(track->mixers, 2);
    track->muted = true;
    director->RebuildGraph();
    EXPECT_EQ(track->mixers, 2);
    EXPECT_EQ(director->playableGraph()->GetPlayableCount(), 1);  // the root alone
}

TEST_F(PlayableDirectorTest, BadClipTimesFailTheTemplate) {
    try {
        Make(R"([{"start": -1, "duration": 1}])");
        ADD_FAILURE() << "a clip before the start loaded";
    } catch (const engine::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("start must be 0 or more seconds"), std::string::npos) << e.what();
    }
}

}  // namespace
