#include "battle/view/render/CharacterDisplayForUI.h"

#include <algorithm>
#include <cmath>

#include "foundation/UIShellHooks.h"
#include "platform/core/Clamp01.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace Project {

float CharacterDisplayForUI::FitOrthographicSize(float fitRate) const {
    const float t = engine::Clamp01(fitRate);
    return orthographicSizeFitMax + t * (orthographicSizeFitMin - orthographicSizeFitMax);
}

void CharacterDisplayForUI::KeepWorldScaleOne(engine::Transform& target) {
    target.SetLocalScale(glm::vec3(1.0f));
    const glm::vec3 world = target.lossyScale();
    glm::vec3 local;
    for (int i = 0; i < 3; ++i) local[i] = world[i] == 0.0f ? 0.0f : 1.0f / world[i];
    target.SetLocalScale(local);
}

void CharacterDisplayForUI::updateTransform() {
    engine::Transform* target = worldTransform.get();
    if (!target) return;
    // (The editor's not-editable marks have no headless counterpart.)
    if (ui::RectTransform* rect = ui::RectTransform::Of(transform())) {
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
    }
    if (render::Camera* camera = renderTextureTargetCamera.get()) {
        target->SetParent(camera->transform(), false);
        target->SetLocalPosition(glm::vec3(0.0f));
        target->SetLocalEulerAngles(glm::vec3(0.0f));
        camera->SetOrthographicSize(FitOrthographicSize(UIShellHooks::GetScreenSizeFitRate()));
    }
    KeepWorldScaleOne(*target);
}

void CharacterDisplayForUI::Reflect(engine::TypeBuilder<CharacterDisplayForUI>& type) {
    type.Name("Project.CharacterDisplayForUI");
    type.Field("renderTextureTargetCamera", &CharacterDisplayForUI::renderTextureTargetCamera);
    type.Field("worldTransform", &CharacterDisplayForUI::worldTransform);
    type.Field("orthographicSizeFitMax", &CharacterDisplayForUI::orthographicSizeFitMax);
    type.Field("orthographicSizeFitMin", &CharacterDisplayForUI::orthographicSizeFitMin);
}

}  // namespace Project
