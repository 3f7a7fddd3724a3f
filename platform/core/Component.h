#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to a game object. Created only by GameObject::AddComponent; owned by
// its game object.
class Component : public Object {
public:
    [[nodiscard]] GameObject* gameObject() const noexcept { return gameObject_; }
    [[nodiscard]] Transform* transform() const;
    // A component's name is its game object's name.
    [[nodiscard]] const std::string& name() const override;
    void SetName(std::string name) override;
    [[nodiscard]] const std::string& tag() const;

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine

// The component templates above are defined with GameObject.
#include "platform/core/GameObject.h"
