#include "platform/core/Object.h"

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

std::atomic<int32_t>& NextInstanceId() {
    static std::atomic<int32_t> next{1};
    return next;
}

}  // namespace

Object::Object(std::string name) : name_(std::move(name)), life_(std::make_shared<ObjectLife>()) {
    life_->object = this;
    life_->instanceId = NextInstanceId().fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() { MarkDead(); }

void Object::MarkDead() noexcept {
    life_->alive.store(false, std::memory_order_relaxed);
    life_->object = nullptr;
}

void Object::Destroy(Object* object) { Lifecycle::ScheduleDestroy(object); }

void Object::DestroyImmediate(Object* object) { Lifecycle::DestroyNow(object); }

void Object::DontDestroyOnLoad(Object* object) {
    if (!object || !object->IsAlive()) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    }
    if (!go) return;
    if (go->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root game objects or components on root game objects");
        return;
    }
    Scene* persistent = SceneManager::persistentScene();
    if (go->scene() == persistent) return;
    Lifecycle::AttachRoot(persistent, Lifecycle::Detach(go));
}

Object* Object::FindFirstObject(bool (*matches)(Object*)) {
    auto search = [matches](Scene* scene) -> Object* {
        for (GameObject* root : scene->GetRootGameObjects()) {
            for (Component* c : root->GetComponentsInChildren<Component>(false)) {
                if (!matches(c) || !c->IsAlive()) continue;
                auto* b = dynamic_cast<Behaviour*>(c);
                if (!b || b->isActiveAndEnabled()) return c;
            }
        }
        return nullptr;
    };
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (Object* found = search(SceneManager::GetSceneAt(i))) return found;
    return search(SceneManager::persistentScene());
}

GameObject* Object::Instantiate(const ObjectTemplate& original, Transform* parent) {
    return original.Instantiate(parent);
}

}  // namespace engine
