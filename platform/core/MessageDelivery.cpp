#include "platform/core/MessageDelivery.h"

#include <functional>
#include <span>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace engine {
namespace {

GameObject* FindActive(GameObject* object, const std::string& name) {
    if (!object->activeSelf()) return nullptr;
    if (object->name() == name) return object;
    Transform* transform = object->transform();
    for (int i = 0; i < transform->childCount(); ++i)
        if (GameObject* found = FindActive(transform->GetChild(i)->gameObject(), name)) return found;
    return nullptr;
}

GameObject* FindActive(const std::string& name) {
    std::vector<Scene*> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    scenes.push_back(SceneManager::persistentScene());
    for (Scene* scene : scenes) {
        if (!scene) continue;
        for (GameObject* root : scene->GetRootGameObjects())
            if (GameObject* found = FindActive(root, name)) return found;
    }
    return nullptr;
}

}  // namespace

void MessageDelivery::Post(std::string objectName, std::string method, std::string message) {
    MainThreadQueue::Post([objectName = std::move(objectName), method = std::move(method), message = std::move(message)] {
        Deliver(objectName, method, message);
    });
}

bool MessageDelivery::Deliver(const std::string& objectName, const std::string& method, const std::string& message) {
    bool received = false;
    if (GameObject* target = FindActive(objectName)) {
        const Value argument(message);
        for (Component* component : target->GetComponents<Component>()) {
            const TypeInfo* info = TypeRegistry::FindAnywhere(typeid(*component));
            const MethodInfo* receiver = info ? info->FindMethod(method) : nullptr;
            if (!receiver || receiver->isStatic) continue;
            received = true;
            try {
                receiver->invoke(dynamic_cast<void*>(component), std::span<const Value>(&argument, 1));
            } catch (const std::exception& e) {
                Debug::LogError("Message '" + method + "' to '" + objectName + "' failed: " + e.what());
            }
        }
    }
    if (!received) Debug::LogWarning("Message '" + method + "' to '" + objectName + "' has no receiver");
    return received;
}

}  // namespace engine
