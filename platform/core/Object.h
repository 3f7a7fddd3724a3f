#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;
class GameObject;
class Transform;
class ObjectTemplate;

// Shared liveness record of one engine object. References keep it, not the object;
// `alive` turns false when the object is destroyed.
struct ObjectLife {
    std::atomic<bool> alive{true};
    Object* object = nullptr;
    int32_t instanceId = 0;
};

// Base of every engine object: a name, a unique instance id and a liveness token.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] int32_t GetInstanceID() const noexcept { return life_->instanceId; }
    // False once the object is destroyed.
    [[nodiscard]] bool IsAlive() const noexcept { return life_->alive.load(std::memory_order_relaxed); }
    // True between Destroy and the end of the frame.
    [[nodiscard]] bool IsDestroyPending() const noexcept { return destroyPending_; }
    [[nodiscard]] const std::shared_ptr<ObjectLife>& life() const noexcept { return life_; }

    // Destroys a game object (with its children) or a component at the end of the frame.
    // Null or already destroyed objects are ignored.
    static void Destroy(Object* object);
    // Destroys at once (OnDisable, OnDestroy, children first).
    static void DestroyImmediate(Object* object);
    // Moves a root game object (or a component's object's root) to the persistent scene.
    static void DontDestroyOnLoad(Object* object);

    // One component of type T that is active and enabled, across all loaded scenes
    // (the persistent scene included); null when there is none.
    template <class T>
    static T* FindObjectOfType() {
        return dynamic_cast<T*>(FindFirstObject([](Object* o) { return dynamic_cast<T*>(o) != nullptr; }));
    }

    // A new instance of the template under `parent` (the active scene's root when null),
    // with the template's local position, rotation, scale and active state.
    static GameObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);
    // A copy of a scene object with its children under `parent` (the active scene's root when
    // null), named with "(Clone)" appended, with the original's local placement and active
    // states. Components are copied through their registered serialized fields (an
    // unregistered component is left out with a warning); references to objects inside the
    // original name their copies. The copies get Awake/OnEnable once every field is set.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

protected:
    explicit Object(std::string name = {});
    // Ends the liveness token (called from destructors and destruction).
    void MarkDead() noexcept;

private:
    friend class Lifecycle;
    static Object* FindFirstObject(bool (*matches)(Object*));

    std::string name_;
    std::shared_ptr<ObjectLife> life_;
    bool destroyPending_ = false;
    bool destroying_ = false;  // OnDisable/OnDestroy running, removal follows
};

}  // namespace engine
