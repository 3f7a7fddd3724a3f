#include "battle/view/render/BillboardManager.h"

#include <vector>

#include "battle/view/render/Billboard.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/PipelineCameraData.h"

namespace Project {

namespace {
engine::Ref<BillboardManager>& Current() {
    static engine::Ref<BillboardManager> current;
    return current;
}
}  // namespace

BillboardManager* BillboardManager::Instance() {
    if (BillboardManager* current = Current().get()) return current;
    BillboardManager* found = engine::Object::FindObjectOfType<BillboardManager>();
    Current() = found;
    return found;
}

engine::Transform* BillboardManager::GetCameraTransform() {
    if (engine::Transform* stored = cameraTransform_.get()) return stored;
    render::Camera* camera = render::PipelineCameraData::FindBaseScreenCamera();
    if (!camera) return nullptr;
    cameraTransform_ = camera->transform();
    return cameraTransform_.get();
}

void BillboardManager::Register(Billboard* billboard) {
    if (billboard) billboards_.insert(engine::Ref<Billboard>(billboard));
}

void BillboardManager::Unregister(Billboard* billboard) {
    if (billboard) billboards_.erase(engine::Ref<Billboard>(billboard));
}

bool BillboardManager::IsRegistered(const Billboard* billboard) const {
    for (const auto& ref : billboards_)
        if (ref.get() == billboard) return true;
    return false;
}

void BillboardManager::OnEnable() { Current() = this; }

void BillboardManager::LateUpdate() {
    engine::Transform* camera = GetCameraTransform();
    if (!camera) return;
    const std::vector<engine::Ref<Billboard>> registered(billboards_.begin(), billboards_.end());
    for (const auto& ref : registered)
        if (Billboard* billboard = ref.get()) billboard->UpdateBillboard(camera);
}

void BillboardManager::Reflect(engine::TypeBuilder<BillboardManager>& type) { type.Name("Project.BillboardManager"); }

}  // namespace Project
