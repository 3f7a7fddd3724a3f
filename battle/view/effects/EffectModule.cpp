/*
 * Runs one effect from creation to its stop report, handing the actual playback to a controller
 * chosen by kind, or to child effects when the kind is MultiEffect. Awake records the authored
 * scale and trail times and builds the controller; InitializeControlData then readies the copy,
 * and PlayEffect starts it. The end of a play travels back through callbacks: a controller's
 * callback leads to Report, which calls onEffectStopped. A multi-effect puts its own callback on
 * its children and reports once every stop flag is set. Those flags, currentPhase and the speeds
 * are the state that the play, stop and phase calls share.
 */
#include "battle/view/effects/EffectModule.h"

#include <algorithm>
#include <limits>

#include "battle/view/effects/EffectModuleLineRendererController.h"
#include "battle/view/effects/EffectModuleParticleController.h"
#include "battle/view/effects/EffectModuleTimelineController.h"
#include "battle/view/effects/IEffectController.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

EffectModule::EffectModule() = default;
EffectModule::~EffectModule() = default;

engine::Transform* EffectModule::_transform() {
    if (!cacheTransform) cacheTransform = transform();
    return cacheTransform.get();
}

void EffectModule::Awake() {
    // InitializeControlData writes this scale back whenever it readies the copy, so it has to be
    // read before a play changes it.
    originScale = transform()->localScale();
    InitilaizeTrailRenderer();
    Initialize();
}

// The controller was built with a reference to this module, so the module lets go of it when it is
// destroyed.
void EffectModule::OnDestroy() { controller.reset(); }

// The two lists are filled in step: index i holds a trail in one and its authored time in the
// other. UpdateTrailRenderers overwrites the times on the trails themselves, so running this again
// after a speed change would take scaled times as the base values.
void EffectModule::InitilaizeTrailRenderer() {
    trailRenderers.clear();
    trailRendererTimes.clear();
    for (fx::TrailRenderer* trail : gameObject()->GetComponentsInChildren<fx::TrailRenderer>(false)) {
        trailRenderers.emplace_back(trail);
        trailRendererTimes.push_back(trail->time());
    }
}

void EffectModule::Report() {
    if (onEffectStopped) onEffectStopped(this);
}

// Captures a Ref instead of a bare this, so a callback that arrives after the module is gone does
// nothing.
std::function<void()> EffectModule::ReportCallback() {
    return [self = engine::Ref<EffectModule>(this)] {
        if (EffectModule* module = self.get()) module->Report();
    };
}

// The callback given to children. The child passes itself along so that the parent can find which
// flag to set, and the same Ref guard covers a parent that is already gone.
std::function<void(EffectModule*)> EffectModule::MultiStopCallback() {
    return [self = engine::Ref<EffectModule>(this)](EffectModule* child) {
        if (EffectModule* module = self.get()) module->onMultiEffectStop(child);
    };
}

void EffectModule::Initialize() {
    // A child of a multi-effect is initialised by its parent and by its own creation: the
    // controller made first is dropped, so only one listens to the director.
    controller.reset();
    // A controller is made only if the component its kind needs is assigned. Otherwise it stays
    // null, and the play, speed and soft-stop calls skip it.
    switch (effectMain) {
        case EffectMain::SequenceDirector:
            if (mainSequenceDirector) controller = std::make_shared<EffectModuleTimelineController>(*this, ReportCallback());
            break;
        case EffectMain::ParticleSystem:
            if (mainParticleSystem) controller = std::make_shared<EffectModuleParticleController>(*this, ReportCallback());
            break;
        case EffectMain::LineRenderer:
            if (mainLineRenderer) controller = std::make_shared<EffectModuleLineRendererController>(*this, ReportCallback());
            break;
        case EffectMain::MultiEffect:
            multiEffectStopFlags.assign(multiEffects.size(), false);
            for (std::size_t i = 0; i < multiEffects.size(); ++i)
                if (EffectModule* child = Child(i)) child->Initialize();
            break;
        default: break;
    }
}

// The name becomes both the object's name and effectId, the pool key. Master, target, offset,
// timePosition and the speeds are not touched here.
void EffectModule::InitializeControlData(const std::string& name, StopCallback onStopped, bool isActive) {
    gameObject()->SetActive(isActive);
    SetName(name);
    effectId = name;
    engine::Transform* t = _transform();
    t->SetLocalScale(originScale);
    t->SetLocalEulerAngles(glm::vec3(0.0f));
    t->SetLocalPosition(glm::vec3(0.0f));
    fromPosition = glm::vec3(0.0f);
    onEffectStopped = std::move(onStopped);
    destPosition = glm::vec3(0.0f);
}

// With the callback cleared, a late report from the controller reaches nobody. This only drops
// references: it does not stop the controller.
void EffectModule::Reset() {
    onEffectStopped = nullptr;
    master = nullptr;
    target = nullptr;
    worldCamera = nullptr;
}

// The running speed is the product of the global and the own speed, and changing one keeps the
// other. Global 2 with own 0.5 runs at 1; setting global to 4 then gives 2.
void EffectModule::SetGlobalPlaySpeed(float speed) {
    globalPlaySpeed_ = speed;
    SetPlaySpeed(speed * selfPlaySpeed_);
}

void EffectModule::SetSelfPlaySpeed(float speed) {
    selfPlaySpeed_ = speed;
    SetPlaySpeed(globalPlaySpeed_ * speed);
}

// Applies a finished product without changing the global or own speed. Children receive it as it
// is, so a child's own speed is not multiplied in. In Phase mode it goes to the current child
// alone, and a line effect just stores it.
void EffectModule::SetPlaySpeed(float speed) {
    currentPlaySpeed_ = speed;
    switch (effectMain) {
        case EffectMain::SequenceDirector:
        case EffectMain::ParticleSystem:
            if (controller) controller->SetSpeed(speed);
            break;
        case EffectMain::MultiEffect:
            if (multiPlayMode == MultiPlayMode::Spawn) {
                for (std::size_t i = 0; i < multiEffects.size(); ++i)
                    if (EffectModule* child = Child(i)) child->SetPlaySpeed(speed);
            } else if (multiPlayMode == MultiPlayMode::Phase && currentPhase >= 0 &&
                       static_cast<std::size_t>(currentPhase) < multiEffects.size()) {
                if (EffectModule* child = Child(static_cast<std::size_t>(currentPhase))) child->SetPlaySpeed(speed);
            }
            break;
        default: break;
    }
}

void EffectModule::PlayEffect() {
    // Turns the billboards to the camera before anything starts to play.
    UpdateCameraFunction();
    // An earlier soft stop may have left this false on a reused copy.
    allowUpdateControllable_ = true;
    switch (effectMain) {
        case EffectMain::SequenceDirector:
        case EffectMain::ParticleSystem:
        case EffectMain::LineRenderer:
            if (controller) controller->Play();
            break;
        case EffectMain::MultiEffect: {
            multiEffectStopFlags.assign(multiEffects.size(), false);
            // All callbacks and flags are set before any child starts, because a child may stop
            // while it is being started and the parent must not report while others are still due.
            // An empty entry counts as stopped, since it will never report. With children A,
            // empty, C the flags begin false, true, false, and the parent reports after both A and
            // C have.
            for (std::size_t i = 0; i < multiEffects.size(); ++i) {
                if (EffectModule* child = Child(i)) {
                    child->onEffectStopped = MultiStopCallback();
                    multiEffectStopFlags[i] = false;
                } else {
                    multiEffectStopFlags[i] = true;
                }
            }
            if (multiPlayMode == MultiPlayMode::Spawn) {
                for (std::size_t i = 0; i < multiEffects.size(); ++i)
                    if (EffectModule* child = Child(i)) child->PlayEffect();
            } else if (multiPlayMode == MultiPlayMode::Phase) {
                // Only the first child starts here; the later ones wait for NextPhase.
                currentPhase = 0;
                if (!multiEffects.empty())
                    if (EffectModule* first = Child(0)) first->PlayEffect();
            }
            break;
        }
        default: break;
    }
}

void EffectModule::Stop() {
    // A multi-effect ignores its own effectStop: the soft path calls Stop on its children, and
    // each of them follows its own setting.
    if (effectMain == EffectMain::MultiEffect) {
        SoftStopEffect();
        return;
    }
    if (effectStop == EffectStop::Hard) HardStopEffect();
    else if (effectStop == EffectStop::Soft) SoftStopEffect();
}

void EffectModule::HardStopEffect() {
    switch (effectMain) {
        case EffectMain::SequenceDirector:
            // The director's stopped notification makes the report.
            if (controller) controller->StopImmediately();
            break;
        case EffectMain::MultiEffect: {
            // Guards against this effect being destroyed while a child stops; the loop and the
            // report both check it before touching members.
            const engine::Ref<EffectModule> self(this);
            for (std::size_t i = 0; i < multiEffects.size() && self; ++i) {
                if (EffectModule* child = Child(i)) {
                    // The child's stop must not come back through onMultiEffectStop, as the parent
                    // makes a single report itself after the loop.
                    child->onEffectStopped = nullptr;
                    child->HardStopEffect();
                }
            }
            if (self) Report();
            break;
        }
        // The remaining kinds report at once, without a call to their controller.
        default: Report(); break;
    }
}

void EffectModule::SoftStopEffect() {
    switch (effectMain) {
        case EffectMain::SequenceDirector:
        case EffectMain::ParticleSystem:
        case EffectMain::LineRenderer:
            // With isBreakControllable set, which is the default, this turns false while the
            // effect plays out, until PlayEffect sets it again.
            allowUpdateControllable_ = !isBreakControllable;
            if (controller) controller->Stop();
            break;
        case EffectMain::MultiEffect: {
            allowUpdateControllable_ = false;
            // The flag array always matches the children here (Initialize and PlayEffect size it).
            multiEffectStopFlags.resize(multiEffects.size(), true);
            EffectModule* current = nullptr;
            for (std::size_t i = 0; i < multiEffects.size(); ++i) {
                EffectModule* child = Child(i);
                if (!child) continue;
                // Phases other than the current one are marked as stopped, so the parent waits for
                // the current child alone. With three children and currentPhase 1 the flags become
                // true, false, true, and the report of child 1 completes them.
                if (multiPlayMode == MultiPlayMode::Phase) {
                    if (static_cast<int>(i) == currentPhase) {
                        current = child;
                        multiEffectStopFlags[i] = false;
                    } else {
                        multiEffectStopFlags[i] = true;
                    }
                } else if (multiPlayMode == MultiPlayMode::Spawn) {
                    child->Stop();
                }
            }
            // Stopped only after the loop, because the child may report during the call and
            // onMultiEffectStop needs the final flags by then.
            if (current) {
                current->onEffectStopped = MultiStopCallback();
                current->Stop();
            }
            break;
        }
        default: Report(); break;
    }
}

void EffectModule::onMultiEffectStop(EffectModule* subEffect) {
    for (std::size_t i = 0; i < multiEffects.size() && i < multiEffectStopFlags.size(); ++i) {
        if (multiEffects[i].get() == subEffect) {
            multiEffectStopFlags[i] = true;
            break;
        }
    }
    // True when no flag is still false, so the report that sets the last flag also passes the stop
    // on to the parent's listener.
    if (std::none_of(multiEffectStopFlags.begin(), multiEffectStopFlags.end(), [](bool stopped) { return !stopped; }))
        Report();
}

// The old child is stopped softly whatever its effectStop says, so it can play out while the next
// one begins. Leaving the last phase moves currentPhase past the end, for example from 2 to 3 with
// three children, and starts nothing.
void EffectModule::NextPhase() {
    if (effectMain != EffectMain::MultiEffect || multiPlayMode != MultiPlayMode::Phase) return;
    const auto inside = [this](int phase) { return phase >= 0 && static_cast<std::size_t>(phase) < multiEffects.size(); };
    if (inside(currentPhase))
        if (EffectModule* child = Child(static_cast<std::size_t>(currentPhase))) child->SoftStopEffect();
    // Advanced after the soft stop, so a report made during that call still sees the old phase.
    ++currentPhase;
    if (inside(currentPhase))
        if (EffectModule* child = Child(static_cast<std::size_t>(currentPhase))) child->PlayEffect();
}

// Scales from the stored authored times, so repeated calls do not build up. A trail of 0.5 seconds
// gets 0.25 at speed 2 and 1 at speed 0.5.
void EffectModule::UpdateTrailRenderers() {
    if (trailRenderers.empty()) return;
    for (std::size_t i = 0; i < trailRenderers.size() && i < trailRendererTimes.size(); ++i) {
        fx::TrailRenderer* trail = trailRenderers[i].get();
        if (!trail) continue;
        // At speed 0 the trails stop fading.
        trail->SetTime(currentPlaySpeed_ != 0.0f ? (1.0f / currentPlaySpeed_) * trailRendererTimes[i]
                                                 : std::numeric_limits<float>::max());
    }
}

void EffectModule::UpdateCameraFunction() {
    // Headless runs are always in play mode, so there is no editor fallback camera.
    const render::Camera* camera = worldCamera.get();
    // Without a camera the targets keep the rotation they have.
    if (!camera) return;
    const engine::Transform* view = camera->transform();
    const glm::vec3 forward = view->forward();
    // Looking along the camera's forward, rather than at its position, leaves all these targets
    // parallel to one another wherever they stand.
    for (const auto& ref : billboardTargets)
        if (engine::Transform* t = ref.get()) t->LookAt(t->position() + forward);
    const glm::vec3 euler = view->eulerAngles();
    for (const auto& ref : relativeBillboardTargets) {
        engine::Transform* t = ref.get();
        if (!t) continue;
        // The parent's heading in degrees is turned into roll, so the target faces like the camera
        // but spins in the view plane with its parent. Camera angles (30, 45, 0) and a parent yaw
        // of 90 give (30, 45, -90). A target without a parent uses its own yaw.
        const float yaw = t->parent() ? t->parent()->eulerAngles().y : t->eulerAngles().y;
        t->SetEulerAngles({euler.x, euler.y, euler.z - yaw});
    }
}

void EffectModule::Controllable::Reflect(engine::TypeBuilder<Controllable>& type) {
    type.Name("Project.BattleModule.EffectModule+Controllable");
    type.Field("effect", &Controllable::effect);
    type.Field("controlTarget", &Controllable::controlTarget);
    type.Field("isFollowed", &Controllable::isFollowed);
    type.Field("isDirectional", &Controllable::isDirectional);
    type.Field("emitTime", &Controllable::emitTime);
    type.Field("impactTime", &Controllable::impactTime);
    type.Field("effectDistance", &Controllable::effectDistance);
}

// The strings are the template field names, so renaming one affects the templates, while renaming
// a member does not. State of the current play, such as flags, phase and callbacks, is not
// registered.
void EffectModule::Reflect(engine::TypeBuilder<EffectModule>& type) {
    using M = EffectModule;
    type.Name("Project.BattleModule.EffectModule");
    type.Field("effectMain", &M::effectMain);
    type.Field("effectStop", &M::effectStop);
    type.Field("mainSequenceDirector", &M::mainSequenceDirector);
    type.Field("mainParticleSystem", &M::mainParticleSystem);
    type.Field("mainLineRenderer", &M::mainLineRenderer);
    type.Field("multiEffects", &M::multiEffects);
    type.Field("multiPlayMode", &M::multiPlayMode);
    type.Field("isTimingFromTrack", &M::isTimingFromTrack);
    type.Field("isBreakControllable", &M::isBreakControllable);
    type.Field("controllableDatas", &M::controllableDatas);
    type.Field("lineStartOffset", &M::lineStartOffset);
    type.Field("lineEndOffset", &M::lineEndOffset);
    type.Field("lineStopDirector", &M::lineStopDirector);
    type.Field("lineOriginalPositions", &M::lineOriginalPositions);
    type.Field("billboardTargets", &M::billboardTargets);
    type.Field("relativeBillboardTargets", &M::relativeBillboardTargets);
    type.Field("lifeTime", &M::lifeTime);
    // A private member, registered under its name without the trailing underscore.
    type.Field("selfPlaySpeed", &M::selfPlaySpeed_);
}

}  // namespace Project::BattleModule
