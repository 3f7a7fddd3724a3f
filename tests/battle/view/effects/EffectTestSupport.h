#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/effects/EffectPoolManager.h"
#include "battle/view/effects/EffectUpdater.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Prefabs.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "support/VectorExpect.h"

namespace effecttest {

using namespace Project::BattleModule;

inline std::string SampleEffect(const std::string& name) {
    std::ifstream in(std::string(BG_SOURCE_DIR) + "/content/sample/effects/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using testsupport::ExpectNear;

// An empty engine whose frames advance game and real time together.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::MainThreadQueue::SetMainThread();
        engine::Screen::Reset();
        engine::Time::SetRealtimeClock([this] { return realNow; });
    }
    void TearDown() override {
        engine::Application::Reset();
        engine::Time::SetRealtimeClock(nullptr);
    }

    void Frame(float dt = 0.1f) {
        realNow += dt;
        engine::Application::RunFrame(dt);
    }
    // Frames of `dt` until `seconds` have passed.
    void Run(double seconds, float dt = 0.1f) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) Frame(dt);
    }

    // The template (prefab) of a template document; the document is kept by the test.
    EffectModule* Template(const std::string& json) {
        auto tmpl = engine::ObjectTemplate::FromJson(json);
        templates_.push_back(tmpl);
        return engine::Prefabs::Of(*tmpl)->GetComponent<EffectModule>();
    }
    // A woken copy of a template, played by hand (no manager).
    EffectModule* Copy(EffectModule* effectTemplate, engine::Transform* parent = nullptr) {
        return engine::Object::Instantiate(*effectTemplate->gameObject(), parent)->GetComponent<EffectModule>();
    }

    double realNow = 0.0;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates_;
    engine::LogCapture log;
};

// Counts the stop reports of an effect.
struct StopCount {
    int reports = 0;
    EffectModule::StopCallback Callback() {
        return [this](EffectModule*) { ++reports; };
    }
};

}  // namespace effecttest
