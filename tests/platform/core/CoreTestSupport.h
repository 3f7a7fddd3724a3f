#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace coretest {

// Every test starts and ends with an empty engine.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::Reset(); }
    void TearDown() override { engine::Application::Reset(); }
    engine::LogCapture log;
};

// A behaviour that records its hooks into a shared journal as "name.Hook".
class Recorder : public engine::Behaviour {
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const std::string& hook) { Journal().push_back(name() + "." + hook); }
};

}  // namespace coretest
