#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

namespace engine {

class Behaviour;
class Component;
class GameObject;
class GuiDriver;
class Object;
class Scene;
class Transform;

// Engine-internal bookkeeping behind objects, scenes and the frame loop: the behaviour list,
// waking and activation, deferred destruction and moves between owners. Main thread only.
class Lifecycle {
public:
    // The frame hooks with a list of their own, in creation order like the behaviour list.
    enum class Hook : std::uint8_t { Start, FixedUpdate, Update, LateUpdate, OnGUI };
    // Takes the behaviour off the hook's list (the hook is not overridden, or Start was sent).
    static void DropHook(Behaviour* behaviour, Hook hook) noexcept;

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
    // OnGUI of every started, active and enabled behaviour, framed by the driver.
    static void RunOnGUI(GuiDriver& driver);
    static void FlushDestroyed();
    static void SendPause(bool paused);
    static void SendFocus(bool hasFocus);
    static void SendQuit();
    // OnTransformParentChanged to the active and enabled behaviours of a re-parented subtree.
    static void SendParentChanged(GameObject* object);

    // Destruction.
    static void ScheduleDestroy(Object* object);
    static void DestroyNow(Object* object);

    // Owners: a root of a scene or a child of a transform.
    static std::unique_ptr<GameObject> Detach(GameObject* object);
    // Destroys a root of a scene that is being unloaded. A root whose destruction is already
    // under way further up the stack is only taken out of the scene; that destruction ends it.
    static void DestroyRootForUnload(Scene* scene, GameObject* root);
    static void AttachRoot(Scene* scene, std::unique_ptr<GameObject> object);
    static void AttachChild(Transform* parent, std::unique_ptr<GameObject> object);

    // Calls one hook, reporting an exception to the error log instead of letting it out.
    // The hook may destroy its own behaviour before it throws; the report then leaves it out.
    template <class F>
    static void Invoke(Behaviour* behaviour, std::string_view hook, F&& call) {
        const std::uint64_t destroyedBefore = DestroyedBehaviourCount();
        try {
            call();
        } catch (...) {
            ReportHookException(behaviour, destroyedBefore, hook, std::current_exception());
        }
    }
    static void ReportHookException(Behaviour* behaviour, std::uint64_t destroyedBefore, std::string_view hook,
                                    std::exception_ptr error) noexcept;
    // Behaviours freed so far.
    static std::uint64_t DestroyedBehaviourCount() noexcept { return destroyedBehaviours_; }

    // Drops all pending work and the behaviour list (the objects are gone already).
    static void ResetState();
    // Scenes (implemented with SceneManager).
    static void ResetScenes();

private:
    static void SendAwake(Behaviour* b);
    static void SendEnable(Behaviour* b);
    static void SendDisable(Behaviour* b);
    static void Wake(Behaviour* b);
    // Marks where the behaviour's frame hooks are due: Start once enabled, the others once
    // started and enabled. Called whenever those states change.
    static void UpdateDue(Behaviour* b) noexcept;
    static void SetSceneOfSubtree(GameObject* root, Scene* scene);
    static void CompactSlots();

    // Read around every hook call, so kept out of the lazily built state.
    static inline std::uint64_t destroyedBehaviours_ = 0;
};

}  // namespace engine
