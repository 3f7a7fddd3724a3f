#pragma once

namespace engine {

class GameObject;
class ObjectTemplate;

// The prefab of a template: one instance per live template that stands for the template
// wherever a scene object or a component of it is referred to, so that every reference to one
// template names the same object. Prefabs are built on first use, named as the template (no
// "(Clone)"), under an inactive holder in the persistent scene, so none of them wakes; they
// are copied with Object::Instantiate and never changed. Prefabs of templates that no longer
// exist are destroyed at a later call. Main thread only.
class Prefabs {
public:
    [[nodiscard]] static GameObject* Of(const ObjectTemplate& original);
    // The holder of every prefab (null before the first prefab).
    [[nodiscard]] static GameObject* Holder();
};

}  // namespace engine
