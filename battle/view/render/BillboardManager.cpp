#include "battle/view/render/BillboardManager.h"

#include <vector>

#include "battle/view/render/Billboard.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace Project {

namespace {
engine::Ref<BillboardManager>& Current() {
    static engine::Ref<BillboardManager> current;
    return current;
}
BillboardManager::CameraFinder& Finder() {
    static BillboardManager::CameraFinder finder;
    return finder;
}
}  // namespace

BillboardManager* BillboardManager::Instance() {
    if (BillboardManager* current = Current().get()) return current;
    BillboardManager* found = engine::Object::FindObjectOfType<BillboardManager>();
    Current() = found;
    return found;
}

void BillboardManager::SetCameraFinder(CameraFinder finder) { Finder() = std::move(finder); }

engine::Transform* BillboardManager::GetCameraTransform() {
    if (engine::Transform* stored = cameraTransform_.get()) return stored;
    if (Finder()) cameraTransform_ = Finder()();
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
