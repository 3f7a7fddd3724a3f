#include "battle/view/render/Billboard.h"

#include "battle/view/render/BillboardManager.h"
#include "platform/core/TypeRegistry.h"

namespace Project {

engine::Transform* Billboard::transformCache() {
    if (!transformCache_) transformCache_ = transform();
    return transformCache_;
}

void Billboard::UpdateBillboard(const engine::Transform* cameraTransform) {
    if (cameraTransform) transformCache()->SetRotation(cameraTransform->rotation());
}

void Billboard::OnEnable() {
    BillboardManager* manager = BillboardManager::Instance();
    if (!manager) return;
    engine::Transform* camera = manager->GetCameraTransform();
    if (!camera) return;
    manager->Register(this);
    UpdateBillboard(camera);
}

void Billboard::OnDisable() {
    if (BillboardManager* manager = BillboardManager::Instance()) manager->Unregister(this);
}

void Billboard::Reflect(engine::TypeBuilder<Billboard>& type) { type.Name("Project.Billboard"); }

}  // namespace Project
