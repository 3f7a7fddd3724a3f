// The battle camera: touch controls, the start pose and the auto-framing of a running battle.
#include <algorithm>
#include <limits>

#include "foundation/IPlayerConfig.h"
#include "battle/core/SharedData.h"
#include "battle/setup/BattleSetupError.h"
#include "battle/world/BattleWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ecs/Filter.h"
#include "platform/input/ConstrainToOrthographic.h"
#include "platform/input/DragCamera.h"
#include "platform/input/PinchCamera.h"
#include "platform/render/Camera.h"
#include "platform/statemachine/StateMachine.h"

namespace Project::BattleModule {
namespace {

// Keeps an approach factor within 0 to 1: on a long frame delta times rate can pass 1, and the
// camera would overshoot its goal.
float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// The machine's variable of that name and kind, declared when the name is free.
fsm::Variable* CameraVariable(fsm::StateMachine& machine, const char* name, fsm::VariableKind kind) {
    fsm::Variables& variables = machine.variables();
    // When only the name matches, the variable is of another kind and the answer is null, so the
    // caller skips that value instead of declaring a second variable under the name.
    if (fsm::Variable* found = variables.Find(name, kind)) return found;
    return variables.Find(name) ? nullptr : &variables.Add(name, kind);
}

}  // namespace

void BattleWorld::SetOriginalOrthographicSize(float size) {
    // The limits apply only once pinchCamera is set; before that the size is stored as given.
    if (input::PinchCamera* pinch = pinchCamera.get()) size = pinch->ClampZoom(size);
    cameraOriginalOrthographicSize_ = size;
    if (sharedData)
        if (render::Camera* camera = sharedData->worldCamera.get()) camera->SetOrthographicSize(size);
    if (input::PinchCamera* pinch = pinchCamera.get()) pinch->SetZoom(size);
}

void BattleWorld::SetDragCameraEnabled(bool enabled) {
    if (!enabled) {
        // With no drag camera there is nothing to switch off, so OnDisable can run before set-up
        // without an error.
        if (!dragCamera) return;
        dragCamera->SetEnabled(false);
        if (pinchCamera) pinchCamera->SetEnabled(false);
        if (constrainToOrthographic) constrainToOrthographic->SetEnabled(false);
        return;
    }
    if (!dragCamera) {
        engine::GameObject* object = worldCameraObject.get();
        if (!object) throw BattleSetupError("battle set-up: the scene input worldCameraObject is missing");
        // All three components are checked in locals before a member is assigned, so a throw
        // leaves dragCamera unset and the next enable fetches again.
        input::DragCamera* drag = object->GetComponent<input::DragCamera>();
        input::PinchCamera* pinch = object->GetComponent<input::PinchCamera>();
        input::ConstrainToOrthographic* constrain = object->GetComponent<input::ConstrainToOrthographic>();
        if (!drag) throw BattleSetupError("battle set-up: worldCameraObject has no drag camera component");
        if (!pinch) throw BattleSetupError("battle set-up: worldCameraObject has no pinch camera component");
        if (!constrain) throw BattleSetupError("battle set-up: worldCameraObject has no orthographic constraint component");
        dragCamera = drag;
        pinchCamera = pinch;
        constrainToOrthographic = constrain;
        constrain->plane = cameraPlane;
    }
    if (fsm::StateMachine* machine = worldFSM.get()) {
        if (auto* v = CameraVariable(*machine, "CameraOriginalPosition", fsm::VariableKind::Vector3))
            v->SetVector3(cameraOriginalPosition_);
        if (auto* v = CameraVariable(*machine, "CameraOriginalOrthographicSize", fsm::VariableKind::Float))
            v->SetFloat(cameraOriginalOrthographicSize_);
    }
    dragCamera->SetEnabled(true);
    if (pinchCamera) pinchCamera->SetEnabled(true);
    if (constrainToOrthographic) constrainToOrthographic->SetEnabled(true);
}

void BattleWorld::resetCamera() {
    render::Camera* camera = sharedData ? sharedData->worldCamera.get() : nullptr;
    if (!camera) return;
    camera->transform()->SetPosition(cameraOriginalPosition_);
    camera->SetOrthographicSize(cameraOriginalOrthographicSize_);
    // The pinch zoom holds a zoom value of its own, which has to follow the camera's size.
    if (input::PinchCamera* pinch = pinchCamera.get()) pinch->SetZoom(cameraOriginalOrthographicSize_);
}

void BattleWorld::OnDisable() {
    SetDragCameraEnabled(false);
    resetCamera();
}

void BattleWorld::LateUpdate() {
    if (IsInBattle()) updateIntelligentView();
}

// Draws a box around the characters on x and z, widens it by the margins, and moves zoom and
// position a fraction of the remaining way towards it each frame.
void BattleWorld::updateIntelligentView() {
    if (!sharedData || !sharedData->playerConfig || !sharedData->playerConfig->IsUseIntelligentView()) return;
    const float delta = engine::Time::unscaledDeltaTime();
    intelligentCooldownCount -= delta;
    // Touch is looked at only once the count has run out. With a cooldown of 2 seconds, a finger
    // found down sets the count to 2; if it is still down when those have passed, the wait starts
    // again, otherwise framing resumes.
    if (intelligentCooldownCount > 0.0f) return;
    if (fingerFilter.Count() > 0) {
        intelligentCooldownCount = intelligentCooldown;
        return;
    }
    ecs::Filter* characters = sharedData->allCharactersFilter;
    render::Camera* camera = sharedData->worldCamera.get();
    if (!characters || characters->GetEntitiesCount() == 0 || !camera) return;

    // The limits start reversed so that the first transform sets both ends. If no character has a
    // transform they stay reversed, which the minX > maxX test catches.
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    float minZ = minX, maxZ = maxX;
    for (const int entity : *characters) {
        const engine::Transform* t = sharedData->FighterTransformPool->Get(entity).transform.get();
        if (!t) continue;
        const glm::vec3 p = t->position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    if (minX > maxX) return;
    const float left = minX - intelligentLeftOffset;
    const float right = maxX + intelligentRightOffset;
    const float bottom = minZ - intelligentBottomOffset;
    const float top = maxZ + intelligentTopOffset;
    const float w = right - left;
    const float h = top - bottom;
    // A box without height (one row of fighters) has no aspect to fit: the zoom stays.
    if (h > 0.0f && engine::Screen::height() > 0) {
        const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        // The orthographic size is half the view's height. With a screen aspect of 2, a box 10
        // wide and 10 high needs 5; a box 30 wide and 10 high has ratio 3, so 5 x 3 / 2 = 7.5, a
        // view 15 high and 30 wide.
        const float target = aspect >= w / h ? h / 2.0f : (h / 2.0f) * ((w / h) / aspect);
        if (input::PinchCamera* pinch = pinchCamera.get()) {
            const float zoom = pinch->Zoom();
            pinch->SetZoom(zoom + (target - zoom) * Clamp01(delta * intelligentZoomSpeed));
        }
    }
    const glm::vec3 centre(left + w / 2.0f, 0.0f, bottom + h / 2.0f);
    // Going to the screen and back with depth 0 finds the point at the camera's own depth that
    // lines up with the box centre. Moving towards the centre itself would take the camera down to
    // the ground plane.
    glm::vec3 screen = camera->WorldToScreenPoint(centre);
    screen.z = 0.0f;
    const glm::vec3 goal = camera->ScreenToWorldPoint(screen);
    engine::Transform* t = camera->transform();
    const glm::vec3 from = t->position();
    t->SetPosition(from + (goal - from) * Clamp01(delta * intelligentMoveSpeed));
}

}  // namespace Project::BattleModule
