#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"
#include "support/VectorExpect.h"

namespace uitest {

using testsupport::ExpectNear;

// An empty engine and the default screen around every test.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::Screen::Reset();
    }
    void TearDown() override {
        engine::Application::Reset();
        engine::Screen::Reset();
    }
    // A new object with a rectangle under `parent` (a root when null).
    static ui::RectTransform* MakeRect(const char* name, engine::Transform* parent = nullptr) {
        return engine::GameObject::Create(name, parent)->AddComponent<ui::RectTransform>();
    }
    engine::LogCapture log;
};

}  // namespace uitest
