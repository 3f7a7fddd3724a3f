#include "battle/view/render/CharacterDisplayForUI.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace Project {

float CharacterDisplayForUI::FitOrthographicSize(float fitRate) const {
    const float t = std::isnan(fitRate) ? 0.0f : std::clamp(fitRate, 0.0f, 1.0f);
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
    // The camera parenting and the orthographic fit need the render layer's cameras.
    KeepWorldScaleOne(*target);
}

void CharacterDisplayForUI::Reflect(engine::TypeBuilder<CharacterDisplayForUI>& type) {
    type.Name("Project.CharacterDisplayForUI");
    type.Field("worldTransform", &CharacterDisplayForUI::worldTransform);
    type.Field("orthographicSizeFitMax", &CharacterDisplayForUI::orthographicSizeFitMax);
    type.Field("orthographicSizeFitMin", &CharacterDisplayForUI::orthographicSizeFitMin);
}

}  // namespace Project
