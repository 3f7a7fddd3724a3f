#include "battle/view/fighters/BattleWorldHUD.h"

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

void BattleWorldHUD::Start() {
    if (!hudFSM) hudFSM = GetComponent<fsm::StateMachine>();
    if (!worldCamera) worldCamera = CameraOf("WorldCamera");
    if (!uiCamera) uiCamera = CameraOf("UICamera");
}

render::Camera* BattleWorldHUD::CameraOf(const char* variable) const {
    fsm::StateMachine* machine = hudFSM.get();
    const fsm::Variable* v = machine ? machine->variables().Find(variable, fsm::VariableKind::GameObject) : nullptr;
    const engine::GameObject* holder = v ? v->gameObjectValue() : nullptr;
    return holder ? holder->GetComponent<render::Camera>() : nullptr;
}

engine::GameObject* BattleWorldHUD::NewHUD(const std::string& hudKey) {
    Morvant::Tools::ObjectReference* table = HUDTemplateReference.get();
    engine::Object* original = table ? table->GetObject(hudKey).get() : nullptr;
    engine::Transform* root = HUDRoot ? HUDRoot->transform() : nullptr;
    if (auto* sceneObject = dynamic_cast<engine::GameObject*>(original)) return engine::Object::Instantiate(*sceneObject, root);
    if (auto* asset = dynamic_cast<engine::ObjectTemplate*>(original)) return asset->Instantiate(root);
    return nullptr;
}

engine::GameObject* BattleWorldHUD::RequireHUD(const std::string& hudKey, engine::Transform* master) {
    auto& stack = unusedHudPool_[hudKey];
    engine::GameObject* hud = nullptr;
    while (!hud && !stack.empty()) {
        hud = stack.back().get();  // a destroyed object is skipped
        stack.pop_back();
    }
    if (!hud) hud = NewHUD(hudKey);
    if (!hud) {
        engine::Debug::LogWarning("BattleWorldHUD: no HUD template under key \"" + hudKey + "\"");
        return nullptr;
    }
    hud->SetActive(true);
    usingHudPool_.set(hud->GetInstanceID(), UsingHUD{hud, ui::RectTransform::Of(hud->transform()), master, hudKey});
    return hud;
}

void BattleWorldHUD::RecycleHUD(engine::GameObject* hudSceneObject) {
    if (!hudSceneObject) return;
    const int32_t id = hudSceneObject->GetInstanceID();
    const UsingHUD* record = usingHudPool_.get(id);
    if (!record) return;
    unusedHudPool_[record->hudKey].emplace_back(hudSceneObject);
    hudSceneObject->SetActive(false);
    usingHudPool_.erase(id);
}

std::size_t BattleWorldHUD::unusedCount(const std::string& hudKey) const {
    const auto* stack = unusedHudPool_.get(hudKey);
    return stack ? stack->size() : 0u;
}

void BattleWorldHUD::updateHUDPosition() {
    const render::Camera* world = worldCamera.get();
    const render::Camera* ui = uiCamera.get();
    if (!world || !ui) return;
    for (const auto& [id, record] : usingHudPool_) {
        const engine::Transform* follow = record.follow.get();
        engine::GameObject* hud = record.hudSceneObject.get();
        if (!follow || !hud) continue;
        const glm::vec3 screen = world->WorldToScreenPoint(follow->position());
        const glm::vec3 at = ui->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
        hud->transform()->SetPosition({at.x, at.y, 0.0f});
    }
}

void BattleWorldHUD::Reflect(engine::TypeBuilder<BattleWorldHUD>& type) {
    type.Name("Project.BattleModule.BattleWorldHUD");
    type.Field("HUDRoot", &BattleWorldHUD::HUDRoot);
    type.Field("HUDTemplateReference", &BattleWorldHUD::HUDTemplateReference);
    type.Field("hudFSM", &BattleWorldHUD::hudFSM);
    type.Field("worldCamera", &BattleWorldHUD::worldCamera);
    type.Field("uiCamera", &BattleWorldHUD::uiCamera);
}

}  // namespace Project::BattleModule
