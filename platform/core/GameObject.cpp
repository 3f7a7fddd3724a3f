#include "platform/core/GameObject.h"

#include <stdexcept>

#include "platform/core/Errors.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->gameObject_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go in reverse order of creation; the transform, which owns the children, last.
    for (auto& c : components_) c->MarkDead();
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    if (parent) Lifecycle::AttachChild(parent, std::move(owned));
    else Lifecycle::AttachRoot(SceneManager::GetActiveScene(), std::move(owned));
    return go;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go; go = go->transform_->parent() ? go->transform_->parent()->gameObject() : nullptr)
        if (!go->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool before = activeInHierarchy();
    activeSelf_ = active;
    const bool after = activeInHierarchy();
    if (before != after) Lifecycle::OnActivationChanged(this, after);
}

Component* GameObject::AddComponent(std::string_view fullTypeName, const TypeRegistry* registry) {
    const TypeInfo* info = registry ? registry->Find(fullTypeName) : nullptr;
    if (!info) info = TypeRegistry::BuiltIn().Find(fullTypeName);
    if (!info || !info->isComponent || !info->componentFactory)
        throw FormatError("no component type named '" + std::string(fullTypeName) + "'");
    return AttachComponent(info->componentFactory());
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (!component || component->gameObject_) throw std::invalid_argument("AttachComponent needs a new component");
    if (dynamic_cast<Transform*>(component.get())) throw std::invalid_argument("every game object has one transform");
    component->gameObject_ = this;
    Component* c = component.get();
    components_.push_back(std::move(component));
    Lifecycle::OnComponentAttached(c);
    return c;
}

Component* GameObject::GetComponentAt(std::size_t index) const {
    if (index >= components_.size()) throw std::out_of_range("component index out of range");
    return components_[index].get();
}

void GameObject::VisitSubtree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
    if (!includeInactive && !activeInHierarchy()) return;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!visit(*go)) return;
        const Transform* t = go->transform();
        for (int i = t->childCount() - 1; i >= 0; --i) {
            const GameObject* child = t->GetChild(i)->gameObject();
            if (includeInactive || child->activeSelf()) stack.push_back(child);
        }
    }
}

}  // namespace engine
