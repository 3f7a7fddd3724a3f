/*
 * Averages the unscaled frame time in Update and draws its reciprocal in OnGUI with the style
 * built in Start.
 */
#include "ui/MyFPS.h"

#include "foundation/text/StringFormat.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/GUI.h"

namespace Project {

void MyFPS::Start() {
    style_ = ui::GUIStyle();
    style_.fontSize = 36;
    style_.alignment = ui::TextAnchor::UpperLeft;
    style_.normal.textColor = {0.0f, 1.0f, 1.0f, 1.0f};
    if (setDontDestroy) engine::Object::DontDestroyOnLoad(gameObject());
}

// Each frame moves the average a tenth of the way to the new sample: with 0.02 s frames it goes 0,
// 0.002, 0.0038, which reads as 500 and then about 263 FPS.
void MyFPS::Update() { deltaTime_ += (engine::Time::unscaledDeltaTime() - deltaTime_) * 0.1f; }

std::string MyFPS::Text() const {
    const float milliseconds = deltaTime_ * 1000.0f;
    const float fps = 1.0f / deltaTime_;
    // The format picks argument 1, so the milliseconds are passed but not printed.
    return Morvant::Utility::StringFormat::Format("{1:0.} FPS", milliseconds, fps);
}

void MyFPS::OnGUI() { ui::GUI::Label(render::Rect{300, 150, 300, 100}, ui::GUIContent(Text()), style_); }

void MyFPS::Reflect(engine::TypeBuilder<MyFPS>& b) {
    b.Name("Project.MyFPS");
    b.Field("setDontDestroy", &MyFPS::setDontDestroy);
}

}  // namespace Project
