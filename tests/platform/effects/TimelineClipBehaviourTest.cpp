#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"
#include "platform/effects/ExposedReference.h"
#include "platform/effects/PlayableDirector.h"
#include "platform/effects/PlayableGraph.h"

namespace cliptest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Resolves its target when the graph starts and notes its hooks with the clip's local time.
class EventBehaviour : public fx::PlayableBehaviour {
public:
    fx::ExposedReference target;
    void OnGraphStart(fx::Playable& playable) override {
        engine::Object* o = target.Resolve(playable.GetGraph().GetResolver());
        Journal().push_back("start " + (o ? o->name() : std::string("none")));
    }
    void OnGraphStop(fx::Playable&) override { Journal().push_back("stop"); }
    void OnBehaviourPlay(fx::Playable&, const fx::FrameData&) override { Journal().push_back("play"); }
    void ProcessFrame(fx::Playable& playable, const fx::FrameData&, void* playerData) override {
        Journal().push_back("frame " + std::to_string(playable.GetTime()).substr(0, 4) + (playerData ? " data" : ""));
    }
};

class EventClip : public fx::PlayableAsset {
public:
    fx::ExposedReference target;
    fx::Playable* CreatePlayable(fx::PlayableGraph& graph, engine::GameObject*) override {
        auto behaviour = std::make_shared<EventBehaviour>();
        behaviour->target = target;
        return graph.CreatePlayable(behaviour);
    }
    static void Reflect(engine::TypeBuilder<EventClip>& b) {
        b.Name("Test.Clip.EventClip");
        b.Base<fx::PlayableAsset>();
        b.Field("target", &EventClip::target);
    }
};

}  // namespace cliptest

namespace {

using cliptest::Journal;
using Strings = std::vector<std::string>;

class TimelineClipBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::TypeRegistry::BuiltIn().Register<cliptest::EventClip>();
        Journal().clear();
    }
    void TearDown() override { engine::Application::Reset(); }
};

TEST_F(TimelineClipBehaviourTest, GraphStartResolvesExposedReferencesAndFramesCarryLocalTime) {
    auto tmpl = engine::ObjectTemplate::FromJson(R"({"name": "Timeline", "components": [{"type": "fx.PlayableDirector",
        "fields": {"playOnAwake": false, "extrapolationMode": 2, "playableAsset": {"class": "fx.TimelineAsset",
        "tracks": [{"class": "fx.TrackAsset", "name": "Events", "clips": [{"start": 0.5, "duration": 1.0,
        "asset": {"class": "Test.Clip.EventClip", "target": {"exposedName": "fsm"}}}]}]}}}]})");
    auto* director = tmpl->Instantiate()->GetComponent<fx::PlayableDirector>();
    auto* machine = engine::GameObject::Create("HUD");
    director->SetReferenceValue("fsm", machine);
    bool valid = false;
    EXPECT_EQ(director->GetReferenceValue("fsm", valid), machine);
    EXPECT_TRUE(valid);

    director->Play();
    EXPECT_EQ(Journal(), Strings{"start HUD"});
    for (int i = 0; i < 3; ++i) engine::Application::RunFrame(0.25f);  // 0.25, 0.5, 0.75
    EXPECT_EQ(Journal(), (Strings{"start HUD", "play", "frame 0.00", "frame 0.25"}));

    // A second graph start resolves again: without a table entry the default (none) holds.
    director->Stop();
    EXPECT_EQ(Journal().back(), "stop");
    director->ClearReferenceValue("fsm");
    EXPECT_EQ(director->GetReferenceValue("fsm", valid), nullptr);
    EXPECT_FALSE(valid);
    Journal().clear();
    director->Play();
    EXPECT_EQ(Journal(), Strings{"start none"});
}

}  // namespace
