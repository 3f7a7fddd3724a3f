#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Scene;
class Transform;
class TypeRegistry;

// A scene object: name, active flag, layer, tag, a transform and components. Root objects are
// owned by their scene, children by their parent's transform, components by their object.
class GameObject final : public Object {
public:
    // A new active object under `parent`, or at the root of the active scene when null.
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    ~GameObject() override;

    [[nodiscard]] Transform* transform() const noexcept { return transform_; }
    [[nodiscard]] Scene* scene() const noexcept { return scene_; }

    [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
    // Active itself and every ancestor active.
    [[nodiscard]] bool activeInHierarchy() const;
    // Sends Awake / OnEnable / OnDisable to the behaviours whose state changes.
    void SetActive(bool active);

    [[nodiscard]] int layer() const noexcept { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const noexcept { return tag_ == tag; }

    // Creates a component; on an active object it gets Awake and OnEnable at once.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
        static_assert(!std::is_same_v<T, Transform>, "every game object has one transform");
        return static_cast<T*>(AttachComponent(std::unique_ptr<Component>(new T())));
    }
    // Creates a component by its registered full type name (the built-in registry when
    // `registry` is null); throws FormatError when the name names no component type.
    Component* AddComponent(std::string_view fullTypeName, const TypeRegistry* registry = nullptr);
    // Takes ownership of a new component (not yet attached) and wakes it as AddComponent does.
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }

    [[nodiscard]] std::size_t componentCount() const noexcept { return components_.size(); }
    [[nodiscard]] Component* GetComponentAt(std::size_t index) const;

private:
    friend class Lifecycle;
    friend class Transform;
    explicit GameObject(std::string name);

    // Walks this object and its descendants depth first while `visit` returns true.
    void VisitSubtree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    bool activeSelf_ = true;
    int layer_ = 0;
    std::string tag_ = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}

}  // namespace engine

#include "platform/core/Transform.h"
