#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

Scene::Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}

Scene::~Scene() {
    while (!roots_.empty()) roots_.pop_back();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Scene::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name() != rootName) continue;
        if (slash == std::string::npos) return r.get();
        if (Transform* t = r->transform()->Find(std::string_view(path).substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

}  // namespace engine
