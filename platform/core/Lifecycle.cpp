#include "platform/core/Lifecycle.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/GuiPass.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// Behaviours in creation order; destroyed or dropped ones leave null slots until compaction.
// `due` runs alongside: 1 while the member's hook is to be called (see Lifecycle::UpdateDue),
// so a walk skips waiting members without touching them.
struct SlotList {
    std::vector<Behaviour*> members;
    std::vector<std::uint8_t> due;
    std::size_t emptySlots = 0;
};

struct LifecycleState {
    // Every live behaviour in creation order; destroyed ones leave null slots until compaction.
    std::vector<Behaviour*> behaviours;
    std::size_t emptySlots = 0;
    // Per frame hook: the behaviours that may have it (Start: not yet started).
    std::array<SlotList, Behaviour::kHookCount> hooks;
    int wakeSuspension = 0;
    std::vector<Ref<Component>> pendingWake;
    std::vector<Ref<Object>> pendingDestroy;
    // Roots taken out of an unloading scene while their destruction was running; that
    // destruction frees them.
    std::vector<std::unique_ptr<GameObject>> dyingOrphans;
    double fixedAccumulator = 0.0;
    // Set while frame phases walk the behaviour list (no compaction then).
    int walking = 0;
};

LifecycleState& State() {
    static LifecycleState state;
    return state;
}

// Each behaviour of the subtree, depth first, parents before children.
std::vector<Ref<Behaviour>> SubtreeBehaviours(GameObject* root) {
    std::vector<Ref<Behaviour>> out;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < go->componentCount(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(go->GetComponentAt(i))) out.emplace_back(b);
        Transform* t = go->transform();
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i)->gameObject());
    }
    return out;
}

// The subtree's objects with children before their parents.
std::vector<GameObject*> SubtreeChildrenFirst(GameObject* root) {
    std::vector<GameObject*> preorder;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        preorder.push_back(go);
        Transform* t = go->transform();
        for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i)->gameObject());
    }
    std::reverse(preorder.begin(), preorder.end());
    return preorder;
}

}  // namespace

void Lifecycle::SetSceneOfSubtree(GameObject* root, Scene* scene) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->scene_ = scene;
        Transform* t = go->transform();
        for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i)->gameObject());
    }
}

namespace {

// Behaviours added meanwhile wait for the next walk (this one and WalkHook).
template <class Phase>
void WalkBehaviours(Phase&& phase) {
    auto& s = State();
    ++s.walking;
    const std::size_t count = s.behaviours.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Behaviour* b = s.behaviours[i]) phase(b);
    --s.walking;
}

// How many members ahead a hook walk starts loading the behaviour objects it is about to call.
constexpr std::size_t kPrefetchAhead = 4;

// Only the members that are due; the list's `due` flags mirror the behaviours' state.
template <class Phase>
void WalkHook(Lifecycle::Hook hook, Phase&& phase) {
    auto& s = State();
    const SlotList& list = s.hooks[static_cast<std::size_t>(hook)];
    ++s.walking;
    const std::size_t count = list.members.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The behaviours are spread over the heap: each call would otherwise wait for its object.
        if (const std::size_t ahead = i + kPrefetchAhead; ahead < count && list.due[ahead])
            __builtin_prefetch(list.members[ahead]);
        if (list.due[i]) phase(list.members[i]);
    }
    --s.walking;
}

}  // namespace

void Lifecycle::CompactSlots() {
    auto& s = State();
    if (s.walking) return;
    // Keeps the order and moves the due flags along (when given); `slot` names the member's place field.
    auto compact = [](std::vector<Behaviour*>& list, std::vector<std::uint8_t>* due, std::size_t& emptySlots, auto slot) {
        if (emptySlots == 0 || emptySlots * 2 < list.size()) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[kept] = list[i];
            if (due) (*due)[kept] = (*due)[i];
            slot(list[kept]) = kept;
            ++kept;
        }
        list.resize(kept);
        if (due) due->resize(kept);
        emptySlots = 0;
    };
    compact(s.behaviours, nullptr, s.emptySlots, [](Behaviour* b) -> std::size_t& { return b->slot_; });
    for (std::size_t h = 0; h < s.hooks.size(); ++h)
        compact(s.hooks[h].members, &s.hooks[h].due, s.hooks[h].emptySlots,
                [h](Behaviour* b) -> std::size_t& { return b->hookSlots_[h]; });
}

void Lifecycle::UpdateDue(Behaviour* b) noexcept {
    auto& s = State();
    const bool running = b->started_ && b->enableSent_;
    for (std::size_t h = 0; h < s.hooks.size(); ++h) {
        SlotList& list = s.hooks[h];
        const std::size_t slot = b->hookSlots_[h];
        if (slot < list.members.size() && list.members[slot] == b)
            list.due[slot] = static_cast<Hook>(h) == Hook::Start ? b->enableSent_ : running;
    }
}

void Lifecycle::DropHook(Behaviour* behaviour, Hook hook) noexcept {
    const auto h = static_cast<std::size_t>(hook);
    SlotList& list = State().hooks[h];
    std::size_t& slot = behaviour->hookSlots_[h];
    if (slot < list.members.size() && list.members[slot] == behaviour) {
        list.members[slot] = nullptr;
        list.due[slot] = 0;
        ++list.emptySlots;
    }
    slot = kNoSlot;
}

void Lifecycle::ReportHookException(Behaviour* behaviour, std::uint64_t destroyedBefore, std::string_view hook,
                                    std::exception_ptr error) noexcept {
    // When behaviours were freed during the hook, use this one only if it is still listed.
    const auto& listed = State().behaviours;
    if (behaviour && DestroyedBehaviourCount() != destroyedBefore &&
        std::find(listed.begin(), listed.end(), behaviour) == listed.end())
        behaviour = nullptr;
    try {
        std::string where = std::string(hook);
        if (behaviour && behaviour->gameObject()) where += " of '" + behaviour->gameObject()->name() + "'";
        Debug::LogError("Exception in " + where + ": " + ExceptionMessage(error));
    } catch (...) {
        // Logging itself failed (out of memory); nothing more can be reported.
    }
}

void Lifecycle::SendAwake(Behaviour* b) {
    b->awoken_ = true;
    Lifecycle::Invoke(b, "Awake", [b] { b->Awake(); });
}

void Lifecycle::SendEnable(Behaviour* b) {
    b->enableSent_ = true;
    UpdateDue(b);
    Lifecycle::Invoke(b, "OnEnable", [b] { b->OnEnable(); });
}

void Lifecycle::SendDisable(Behaviour* b) {
    if (!b->enableSent_) return;
    b->enableSent_ = false;
    UpdateDue(b);
    Lifecycle::Invoke(b, "OnDisable", [b] { b->OnDisable(); });
}

// Brings a behaviour on an active object up to date: Awake once, then OnEnable if enabled.
void Lifecycle::Wake(Behaviour* behaviour) {
    Ref<Behaviour> ref(behaviour);
    Behaviour* b = ref.get();
    if (!b || b->destroying_ || !b->gameObject()->activeInHierarchy()) return;
    if (!b->awoken_) SendAwake(b);
    b = ref.get();
    if (b && !b->destroying_ && b->enabled() && !b->enableSent_ && b->gameObject()->activeInHierarchy()) SendEnable(b);
}

void Lifecycle::OnComponentAttached(Component* component) {
    auto* b = dynamic_cast<Behaviour*>(component);
    if (!b) return;
    auto& s = State();
    b->slot_ = s.behaviours.size();
    s.behaviours.push_back(b);
    for (std::size_t h = 0; h < s.hooks.size(); ++h) {
        b->hookSlots_[h] = s.hooks[h].members.size();
        s.hooks[h].members.push_back(b);
        s.hooks[h].due.push_back(0);
    }
    if (s.wakeSuspension > 0) {
        s.pendingWake.emplace_back(component);
        return;
    }
    Wake(b);
}

void Lifecycle::OnBehaviourDestroyed(Behaviour* behaviour) noexcept {
    auto& s = State();
    ++destroyedBehaviours_;
    if (behaviour->slot_ < s.behaviours.size() && s.behaviours[behaviour->slot_] == behaviour) {
        s.behaviours[behaviour->slot_] = nullptr;
        ++s.emptySlots;
    }
    behaviour->slot_ = kNoSlot;
    for (std::size_t h = 0; h < Behaviour::kHookCount; ++h) DropHook(behaviour, static_cast<Hook>(h));
}

void Lifecycle::OnEnabledChanged(Behaviour* b) {
    if (State().wakeSuspension > 0 && !b->awoken_) return;  // handled when waking resumes
    if (b->enabled()) Wake(b);
    else SendDisable(b);
}

void Lifecycle::OnActivationChanged(GameObject* object, bool nowActive) {
    if (State().wakeSuspension > 0) return;
    for (const auto& ref : SubtreeBehaviours(object)) {
        if (nowActive) {
            Wake(ref.get());
        } else if (Behaviour* b = ref.get(); b && !b->gameObject()->activeInHierarchy()) {
            SendDisable(b);
        }
    }
}

void Lifecycle::SuspendWaking() { ++State().wakeSuspension; }

void Lifecycle::ResumeWaking() {
    auto& s = State();
    if (s.wakeSuspension > 0 && --s.wakeSuspension == 0) WakePending();
}

void Lifecycle::SetActiveSilently(GameObject* object, bool active) { object->activeSelf_ = active; }

void Lifecycle::WakePending() {
    auto& s = State();
    if (s.wakeSuspension > 0) return;
    while (!s.pendingWake.empty()) {
        auto batch = std::move(s.pendingWake);
        s.pendingWake.clear();
        for (const auto& ref : batch) Wake(ref.Cast<Behaviour>().get());
    }
}

void Lifecycle::RunStarts() {
    WalkHook(Hook::Start, [](Behaviour* b) {
        DropHook(b, Hook::Start);
        if (b->started_) return;
        b->started_ = true;
        UpdateDue(b);
        Invoke(b, "Start", [b] { b->Start(); });
    });
}

void Lifecycle::RunFixedUpdates() {
    auto& s = State();
    const double step = Time::fixedDeltaTime();
    s.fixedAccumulator += Time::deltaTime();
    if (!(step > 0.0)) {
        s.fixedAccumulator = 0.0;
        return;
    }
    // A little slack so that steps of exactly one fixed length are not lost to rounding.
    Time::SetInFixedStep(true);
    while (s.fixedAccumulator + 1e-7 >= step) {
        s.fixedAccumulator -= step;
        WalkHook(Hook::FixedUpdate, [](Behaviour* b) { Invoke(b, "FixedUpdate", [b] { b->FixedUpdate(); }); });
    }
    Time::SetInFixedStep(false);
    if (s.fixedAccumulator < 0.0) s.fixedAccumulator = 0.0;
}

void Lifecycle::RunUpdates() {
    WalkHook(Hook::Update, [](Behaviour* b) { Invoke(b, "Update", [b] { b->Update(); }); });
}

void Lifecycle::RunLateUpdates() {
    WalkHook(Hook::LateUpdate, [](Behaviour* b) { Invoke(b, "LateUpdate", [b] { b->LateUpdate(); }); });
}

void Lifecycle::RunOnGUI(GuiDriver& driver) {
    WalkHook(Hook::OnGUI, [&driver](Behaviour* b) {
        const Ref<Behaviour> live(b);
        driver.BeginBehaviour(*b);
        Invoke(b, "OnGUI", [b] { b->OnGUI(); });
        if (live) driver.EndBehaviour(*b);
    });
}

void Lifecycle::SendPause(bool paused) {
    WalkBehaviours([paused](Behaviour* b) {
        if (b->awoken_ && b->gameObject()->activeInHierarchy())
            Invoke(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    });
}

void Lifecycle::SendFocus(bool hasFocus) {
    WalkBehaviours([hasFocus](Behaviour* b) {
        if (b->awoken_ && b->gameObject()->activeInHierarchy())
            Invoke(b, "OnApplicationFocus", [b, hasFocus] { b->OnApplicationFocus(hasFocus); });
    });
}

void Lifecycle::SendQuit() {
    WalkBehaviours([](Behaviour* b) {
        if (b->awoken_ && b->gameObject()->activeInHierarchy())
            Invoke(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    });
}

void Lifecycle::SendParentChanged(GameObject* object) {
    if (State().wakeSuspension > 0) return;  // objects being built are placed, not moved
    for (const auto& ref : SubtreeBehaviours(object)) {
        Behaviour* b = ref.get();
        if (b && b->awoken_ && b->enableSent_ && b->gameObject()->activeInHierarchy())
            Invoke(b, "OnTransformParentChanged", [b] { b->OnTransformParentChanged(); });
    }
}

void Lifecycle::ScheduleDestroy(Object* object) {
    if (!object || !object->IsAlive() || object->destroyPending_) return;
    object->destroyPending_ = true;
    State().pendingDestroy.emplace_back(object);
}

void Lifecycle::FlushDestroyed() {
    auto& s = State();
    // Objects destroyed by OnDestroy hooks of this flush wait for the next frame.
    auto batch = std::move(s.pendingDestroy);
    s.pendingDestroy.clear();
    for (const auto& ref : batch)
        if (Object* o = ref.get()) DestroyNow(o);
    CompactSlots();
}

void Lifecycle::DestroyNow(Object* object) {
    if (!object || !object->IsAlive() || object->destroying_) return;

    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // A hook may free this object (a nested destruction, a scene unload): test the token.
        const Ref<GameObject> self(go);
        auto objects = SubtreeChildrenFirst(go);
        std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
        for (GameObject* o : objects) o->destroying_ = true;
        for (const auto& ref : refs) {
            GameObject* o = ref.get();
            if (!o) continue;
            std::vector<Ref<Behaviour>> behaviours;
            for (std::size_t i = 0; i < o->componentCount(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(o->GetComponentAt(i))) behaviours.emplace_back(b);
            for (const auto& b : behaviours)
                if (b) SendDisable(b.get());
            for (const auto& b : behaviours)
                if (Behaviour* live = b.get(); live && live->awoken_ && !live->destroying_) {
                    live->destroying_ = true;
                    Invoke(live, "OnDestroy", [live] { live->OnDestroy(); });
                }
        }
        if (!self) return;
        for (const auto& ref : refs) {
            if (GameObject* o = ref.get()) {
                for (std::size_t i = 0; i < o->componentCount(); ++i) o->GetComponentAt(i)->MarkDead();
                o->MarkDead();
            }
        }
        std::unique_ptr<GameObject> owned = Detach(go);
        owned.reset();
        return;
    }

    if (auto* component = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(component)) {
            Debug::LogError("Destroying the transform component is not permitted; destroy the game object instead");
            object->destroyPending_ = false;
            return;
        }
        component->destroying_ = true;
        Ref<Component> ref(component);
        if (auto* b = dynamic_cast<Behaviour*>(component)) {
            SendDisable(b);
            if (ref && b->awoken_) Invoke(b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        if (!ref) return;
        GameObject* go = component->gameObject();
        component->MarkDead();
        auto& list = go->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
        if (it != list.end()) {
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
        }
        return;
    }

    // Other engine objects (assets) are owned elsewhere; they only stop being alive.
    object->MarkDead();
}

std::unique_ptr<GameObject> Lifecycle::Detach(GameObject* object) {
    std::vector<std::unique_ptr<GameObject>>* owner = nullptr;
    Transform* t = object->transform();
    if (t->parent_) owner = &t->parent_->children_;
    else if (object->scene_) owner = &object->scene_->roots_;
    else owner = &State().dyingOrphans;
    t->parent_ = nullptr;
    t->Invalidate();
    if (!owner) return nullptr;
    auto it = std::find_if(owner->begin(), owner->end(), [&](const auto& o) { return o.get() == object; });
    if (it == owner->end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    owner->erase(it);
    return owned;
}

void Lifecycle::DestroyRootForUnload(Scene* scene, GameObject* root) {
    if (root->destroying_ && root->IsAlive()) {
        std::unique_ptr<GameObject> owned = Detach(root);
        SetSceneOfSubtree(root, nullptr);
        if (owned) State().dyingOrphans.push_back(std::move(owned));
        return;
    }
    DestroyNow(root);
    // A root still in place after its destruction is dropped, so the unload always ends.
    auto& roots = scene->roots_;
    if (!roots.empty() && roots.back().get() == root) roots.pop_back();
}

void Lifecycle::AttachRoot(Scene* scene, std::unique_ptr<GameObject> object) {
    GameObject* go = object.get();
    go->transform()->parent_ = nullptr;
    go->transform()->Invalidate();
    scene->roots_.push_back(std::move(object));
    SetSceneOfSubtree(go, scene);
}

void Lifecycle::AttachChild(Transform* parent, std::unique_ptr<GameObject> object) {
    GameObject* go = object.get();
    go->transform()->parent_ = parent;
    go->transform()->Invalidate();
    parent->children_.push_back(std::move(object));
    SetSceneOfSubtree(go, parent->gameObject()->scene_);
}

void Lifecycle::ResetState() {
    auto& s = State();
    s.pendingWake.clear();
    s.pendingDestroy.clear();
    s.dyingOrphans.clear();
    s.fixedAccumulator = 0.0;
    s.wakeSuspension = 0;
    for (Behaviour* b : s.behaviours)
        if (b) {
            b->slot_ = kNoSlot;
            std::fill(std::begin(b->hookSlots_), std::end(b->hookSlots_), kNoSlot);
        }
    s.behaviours.clear();
    s.emptySlots = 0;
    for (SlotList& list : s.hooks) list = SlotList();
}

}  // namespace engine
