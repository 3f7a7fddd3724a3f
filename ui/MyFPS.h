#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/GUIStyle.h"

namespace Project {

// A frames-per-second counter drawn by the immediate-mode GUI from an exponential moving
// average of the unscaled frame time (which starts at 0, so the first frames read high).
class MyFPS : public engine::Behaviour {
public:
    bool setDontDestroy = false;

    [[nodiscard]] float deltaTime() const noexcept { return deltaTime_; }
    // "{1:0.} FPS" of (milliseconds, frames per second).
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] const ui::GUIStyle& style() const noexcept { return style_; }

    void Start() override;
    void Update() override;
    void OnGUI() override;

    static void Reflect(engine::TypeBuilder<MyFPS>& b);

private:
    float deltaTime_ = 0.0f;
    ui::GUIStyle style_;
};

}  // namespace Project
