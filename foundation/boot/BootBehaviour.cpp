#include "foundation/boot/BootBehaviour.h"

#include <glm/vec3.hpp>

#include "foundation/assets/AssetManager.h"
#include "platform/core/AsciiText.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TypeRegistry.h"

namespace Project {

void BootBehaviour::DynamicLoading::Reflect(engine::TypeBuilder<DynamicLoading>& type) {
    type.Name(std::string(kTypeFullName));
    type.Field("assetId", &DynamicLoading::assetId);
    type.Field("parent", &DynamicLoading::parent);
    type.Field("activeOnLoaded", &DynamicLoading::activeOnLoaded);
}

void BootBehaviour::Reflect(engine::TypeBuilder<BootBehaviour>& type) {
    type.Name(std::string(kTypeFullName));
    type.Field("dynamicLoadings", &BootBehaviour::dynamicLoadings);
}

void BootBehaviour::Start() {
    AssetManager* assetService = AssetManager::Instance();
    for (const auto& entry : dynamicLoadings) {
        if (!entry || entry->assetId.empty()) continue;
        const engine::Ref<engine::Transform> parent = entry->parent;
        const bool activeOnLoaded = entry->activeOnLoaded;
        // Placement runs from the load's completion; this component is gone by then.
        (void)assetService->LoadAssetAsync<engine::ObjectTemplate>(
            engine::ToLowerAscii(entry->assetId), {},
            [parent, activeOnLoaded](std::shared_ptr<engine::ObjectTemplate> loaded) {
                PlaceLoaded(loaded.get(), parent, activeOnLoaded);
            });
    }
    dynamicLoadings.clear();
    engine::Object::Destroy(gameObject());
}

engine::GameObject* BootBehaviour::PlaceLoaded(const engine::ObjectTemplate* loaded,
                                               const engine::Ref<engine::Transform>& parent, bool activeOnLoaded) {
    if (loaded == nullptr) return nullptr;
    engine::GameObject* instance = loaded->Instantiate(parent.get());
    engine::Transform* transform = instance->transform();
    transform->SetLocalPosition(glm::vec3(0.0f));
    transform->SetLocalEulerAngles(glm::vec3(0.0f));
    transform->SetLocalScale(glm::vec3(1.0f));
    instance->SetActive(activeOnLoaded);
    return instance;
}

}  // namespace Project
