#pragma once

#include <exception>
#include <memory>
#include <string_view>

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class Scene;
class Transform;

// Engine-internal bookkeeping behind objects, scenes and the frame loop: the behaviour list,
// waking and activation, deferred destruction and moves between owners. Main thread only.
class Lifecycle {
public:
    // Component creation and activation.
    static void OnComponentAttached(Component* component);
    static void OnBehaviourDestroyed(Behaviour* behaviour) noexcept;
    static void OnEnabledChanged(Behaviour* behaviour);
    static void OnActivationChanged(GameObject* object, bool nowActive);
    // While suspended (template and scene building), new components wait for Awake/OnEnable
    // until the outermost Resume.
    static void SuspendWaking();
    static void ResumeWaking();
    static void SetActiveSilently(GameObject* object, bool active);

    // Frame phases.
    static void WakePending();
    static void RunStarts();
    static void RunFixedUpdates();
    static void RunUpdates();
    static void RunLateUpdates();
    static void FlushDestroyed();
    static void SendPause(bool paused);
    static void SendFocus(bool hasFocus);
    static void SendQuit();

    // Destruction.
    static void ScheduleDestroy(Object* object);
    static void DestroyNow(Object* object);

    // Owners: a root of a scene or a child of a transform.
    static std::unique_ptr<GameObject> Detach(GameObject* object);
    static void AttachRoot(Scene* scene, std::unique_ptr<GameObject> object);
    static void AttachChild(Transform* parent, std::unique_ptr<GameObject> object);

    // Calls one hook, reporting an exception to the error log instead of letting it out.
    template <class F>
    static void Invoke(Behaviour* behaviour, std::string_view hook, F&& call) {
        try {
            call();
        } catch (...) {
            ReportHookException(behaviour, hook, std::current_exception());
        }
    }
    static void ReportHookException(Behaviour* behaviour, std::string_view hook, std::exception_ptr error) noexcept;

    // Drops all pending work and the behaviour list (the objects are gone already).
    static void ResetState();
    // Scenes (implemented with SceneManager).
    static void ResetScenes();

private:
    static void SendAwake(Behaviour* b);
    static void SendEnable(Behaviour* b);
    static void SendDisable(Behaviour* b);
    static void Wake(Behaviour* b);
    static void SetSceneOfSubtree(GameObject* root, Scene* scene);
    static void CompactSlots();
};

}  // namespace engine
