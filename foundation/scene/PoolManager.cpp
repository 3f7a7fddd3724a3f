#include "foundation/scene/PoolManager.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace Project {

void PoolManager::Initialzie() {
    pool_ = {};
    list_ = {};
    idle_.clear();
}

engine::GameObject* PoolManager::Pop(std::string_view key, const engine::ObjectTemplate* origin, engine::Transform* parent) {
    const std::string name(key);
    ObjectList& stack = pool_[name];
    engine::GameObject* go = nullptr;
    if (!stack.empty()) {
        engine::Ref<engine::GameObject> top = stack.back();
        stack.pop_back();
        idle_.erase(top.identity());
        go = top.get();  // a destroyed one is dropped
    }
    if (go) {
        go->transform()->SetParent(parent, true);
    } else {
        if (!origin) return nullptr;
        go = origin->Instantiate(parent);
    }
    auto& handedOut = list_[name];
    if (!handedOut) handedOut = std::make_shared<ObjectList>();
    handedOut->emplace_back(go);
    return go;
}

void PoolManager::Forget(ObjectList& list, const engine::GameObject* go) {
    std::erase_if(list, [go](const engine::Ref<engine::GameObject>& o) { return o.identity() == go->life().get(); });
}

void PoolManager::PutIdle(ObjectList& stack, engine::GameObject* go) {
    for (auto& [k, handedOut] : list_)
        if (handedOut) Forget(*handedOut, go);
    if (!idle_.insert(go->life().get()).second) return;  // already idle
    go->SetActive(false);
    stack.emplace_back(go);
}

void PoolManager::Push(std::string_view key, engine::GameObject* go) {
    ObjectList* stack = pool_.get(std::string(key));
    if (!stack || !go || !go->IsAlive()) return;
    PutIdle(*stack, go);
}

std::shared_ptr<PoolManager::ObjectList> PoolManager::GetList(std::string_view key, bool includeUnuse) {
    const std::string name(key);
    if (includeUnuse) {
        const ObjectList* stack = pool_.get(name);
        if (!stack) return std::make_shared<ObjectList>();
        return std::make_shared<ObjectList>(stack->rbegin(), stack->rend());
    }
    const std::shared_ptr<ObjectList>* handedOut = list_.get(name);
    return handedOut && *handedOut ? *handedOut : std::make_shared<ObjectList>();
}

void PoolManager::RecycleList(std::string_view key) {
    const std::string name(key);
    std::shared_ptr<ObjectList>* found = list_.get(name);
    if (!found || !*found) return;
    const ObjectList handedOut = **found;  // PutIdle edits the list
    ObjectList& stack = pool_[name];
    for (const auto& ref : handedOut)
        if (engine::GameObject* go = ref.get()) PutIdle(stack, go);
    (*list_.get(name))->clear();
}

void PoolManager::RecycleAll() {
    std::vector<std::string> keys;
    for (const auto& [k, handedOut] : list_) keys.push_back(k);
    for (const auto& k : keys) RecycleList(k);
}

void PoolManager::ClearAll() {
    RecycleAll();
    for (auto& [k, stack] : pool_) {
        for (const auto& ref : stack) {
            idle_.erase(ref.identity());
            engine::Object::Destroy(ref.get());
        }
        stack.clear();
    }
}

}  // namespace Project
