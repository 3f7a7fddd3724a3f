#pragma once

#include <string>

#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace Project::BattleModule {
class FighterView;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// Switches the push collider, written directly: the view's forced-off colliders are not
// consulted.
struct PushEnableStep {
    static constexpr const char* kName = "SetPushEnable";
    bool enabledPush = false;

    void Apply(FighterView& view) const;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bool>("enabledPush", &PushEnableStep::enabledPush);
    }
};

// The push body's mass: the character model's when asked and known, else mass.
struct PushMassStep {
    static constexpr const char* kName = "SetPushMass";
    bt::SharedFloat mass;
    bt::SharedBool tryUseModelSetting;

    void Apply(FighterView& view) const;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<bt::SharedFloat>("mass", &PushMassStep::mass);
        type.template Field<bt::SharedBool>("tryUseModelSetting", &PushMassStep::tryUseModelSetting);
    }
};

// The push body's type: the character model's when asked and known, else rigidbodyType.
struct RigidbodyTypeStep {
    static constexpr const char* kName = "SetRigidbodyType";
    physics2d::RigidbodyType2D rigidbodyType = physics2d::RigidbodyType2D::Dynamic;
    bt::SharedBool tryUseModelSetting;

    void Apply(FighterView& view) const;
    template <class T>
    static void ReflectFields(engine::TypeBuilder<T>& type) {
        type.template Field<physics2d::RigidbodyType2D>("rigidbodyType", &RigidbodyTypeStep::rigidbodyType);
        type.template Field<bt::SharedBool>("tryUseModelSetting", &RigidbodyTypeStep::tryUseModelSetting);
    }
};

// A push-body setting on the own fighter's view (plain), or on the own fighter or each live
// fighter of target (With). Views without the part are left alone. Success always.
template <class Step, bool With>
class PushBodyTask : public BattleTask<BaseAction>, public Step {
public:
    bt::SharedBool isTargetSelf{true};  // With only
    SharedFighter target;               // With only

    bt::TaskStatus OnUpdateInherit() override {
        if (!bound()) return bt::TaskStatus::Success;
        if constexpr (With) {
            ForSelfOrTargets(isTargetSelf.Value(), target, [&](int e) { DoUpdate(e); });
        } else {
            DoUpdate(entity);
        }
        return bt::TaskStatus::Success;
    }
    void DoUpdate(int targetEntity) {
        if (FighterView* view = ViewOf(targetEntity)) this->Apply(*view);
    }

    static void Reflect(engine::TypeBuilder<PushBodyTask>& type) {
        type.Name(std::string(kTaskNamespace) + Step::kName + (With ? "With" : "")).template Base<BaseAction>();
        if constexpr (With) {
            type.Field("isTargetSelf", &PushBodyTask::isTargetSelf);
            type.Field("target", &PushBodyTask::target);
        }
        Step::ReflectFields(type);
    }

private:
    [[nodiscard]] FighterView* ViewOf(int fighter) const;
};

using SetPushEnable = PushBodyTask<PushEnableStep, false>;
using SetPushEnableWith = PushBodyTask<PushEnableStep, true>;
using SetPushMass = PushBodyTask<PushMassStep, false>;
using SetPushMassWith = PushBodyTask<PushMassStep, true>;
using SetRigidbodyType = PushBodyTask<RigidbodyTypeStep, false>;
using SetRigidbodyTypeWith = PushBodyTask<RigidbodyTypeStep, true>;

}  // namespace Project::BattleModule::BehaviourTasks
