#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/scene/ObjectReference.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/LinkedOrderedMap.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/ui/RectTransform.h"

namespace Project::BattleModule {

// Hands out HUD objects (health bars, labels) by key, keeps each over the world transform it
// follows, and takes them back for reuse. HUD objects live under HUDRoot on the canvas that
// the UI camera renders; after every frame each one moves to the UI point that shows its
// followed transform's screen position through the world camera. The cameras come from the
// component's state machine (its scene-object variables "WorldCamera" and "UICamera") unless
// set. Objects are never destroyed here.
// Scene fields: HUDRoot, HUDTemplateReference, hudFSM, worldCamera, uiCamera.
class BattleWorldHUD : public engine::Behaviour {
public:
    struct UsingHUD {
        engine::Ref<engine::GameObject> hudSceneObject;
        engine::Ref<ui::RectTransform> hudTransform;
        engine::Ref<engine::Transform> follow;
        std::string hudKey;
    };

    engine::Ref<ui::RectTransform> HUDRoot;
    engine::Ref<Morvant::Tools::ObjectReference> HUDTemplateReference;
    engine::Ref<fsm::StateMachine> hudFSM;
    engine::Ref<render::Camera> worldCamera;
    engine::Ref<render::Camera> uiCamera;

    // A free object of the key (or a new copy of its template under HUDRoot), active and
    // following `master` from the next after-frame pass. Null, with a warning, for a key the
    // template table lacks.
    engine::GameObject* RequireHUD(const std::string& hudKey, engine::Transform* master);
    // Takes an object in use back (nothing for null or an object not in use).
    void RecycleHUD(engine::GameObject* hudSceneObject);

    [[nodiscard]] const engine::LinkedOrderedMap<int32_t, UsingHUD>& usingHudPool() const noexcept { return usingHudPool_; }
    [[nodiscard]] std::size_t unusedCount(const std::string& hudKey) const;

    void Start() override;
    void LateUpdate() override { updateHUDPosition(); }

    static void Reflect(engine::TypeBuilder<BattleWorldHUD>& type);

private:
    void updateHUDPosition();
    // A new copy of the key's template under HUDRoot; null when there is none.
    engine::GameObject* NewHUD(const std::string& hudKey);
    [[nodiscard]] render::Camera* CameraOf(const char* variable) const;

    engine::OrderedMap<std::string, std::vector<engine::Ref<engine::GameObject>>> unusedHudPool_;  // top last
    engine::LinkedOrderedMap<int32_t, UsingHUD> usingHudPool_;
};

}  // namespace Project::BattleModule
