#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"

namespace Project {

// Shows a character's world object through a render-texture camera on a UI element: keeps the
// object's world scale at 1 and fits the camera's orthographic size to the screen's aspect.
// The screen-fit rate comes from the UI shell through UIShellHooks.
class CharacterDisplayForUI : public engine::Behaviour {
public:
    engine::Ref<render::Camera> renderTextureTargetCamera;
    engine::Ref<engine::Transform> worldTransform;
    float orthographicSizeFitMax = 9.6f;  // at a 9:16 screen
    float orthographicSizeFitMin = 8.0f;  // at a 3:4 or wider screen

    // The orthographic size for a screen-fit rate (clamped to [0, 1]).
    [[nodiscard]] float FitOrthographicSize(float fitRate) const;
    // Local scale such that the world scale of `target` is 1 under any parent scale.
    static void KeepWorldScaleOne(engine::Transform& target);

    void Start() override { updateTransform(); }

    static void Reflect(engine::TypeBuilder<CharacterDisplayForUI>& type);

private:
    void updateTransform();
};

}  // namespace Project
