#include "battle/tasks/variables/FighterVariableTasks.h"

#include <memory>
#include <vector>

#include "battle/view/fighters/FighterView.h"
#include "battle/view/model/CharacterPlayer.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

FighterView* FighterVariableTask::LiveView(int fighter) const {
    if (!IsEntityFighterAndAlive(fighter)) return nullptr;
    return pool<FighterTransform>().Get(fighter).view.get();
}

bt::BehaviorTree* FighterVariableTask::LiveTree(int fighter) const {
    FighterView* view = LiveView(fighter);
    return view ? view->GetBehaviorTree() : nullptr;
}

void FighterVariableTask::Synchronize(bt::BehaviorTree& from, bt::BehaviorTree& to) {
    // A copy: setting on the destination may add to the list when both are one tree.
    const std::vector<std::shared_ptr<bt::SharedVariable>> variables = from.GetAllVariables();
    for (const auto& variable : variables) {
        if (variable && to.GetVariable(variable->Name())) to.SetVariable(variable->Name(), variable);
    }
}

bt::TaskStatus SynchronizeFighterVariables::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    const int other = target.Value()->Single();
    if (!IsEntityFighterAndAlive(other)) return bt::TaskStatus::Success;
    bt::BehaviorTree* own = LiveTree(entity);
    bt::BehaviorTree* theirs = LiveTree(other);
    if (!own || !theirs) return bt::TaskStatus::Success;
    if (isSyncToOrFrom.Value()) Synchronize(*own, *theirs);
    else Synchronize(*theirs, *own);
    return bt::TaskStatus::Success;
}

void SynchronizeFighterVariables::Reflect(engine::TypeBuilder<SynchronizeFighterVariables>& type) {
    type.Name(std::string(kTaskNamespace) + "SynchronizeFighterVariables").Base<BaseAction>();
    type.Field("target", &SynchronizeFighterVariables::target);
    type.Field("isSyncToOrFrom", &SynchronizeFighterVariables::isSyncToOrFrom);
}

bt::TaskStatus SynchronizeFighterVariablesWith::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    bt::BehaviorTree* from = LiveTree(source.Value()->Single());
    bt::BehaviorTree* to = LiveTree(dest.Value()->Single());
    if (from && to) Synchronize(*from, *to);
    return bt::TaskStatus::Success;
}

void SynchronizeFighterVariablesWith::Reflect(engine::TypeBuilder<SynchronizeFighterVariablesWith>& type) {
    type.Name(std::string(kTaskNamespace) + "SynchronizeFighterVariablesWith").Base<BaseAction>();
    type.Field("source", &SynchronizeFighterVariablesWith::source);
    type.Field("dest", &SynchronizeFighterVariablesWith::dest);
}

bt::TaskStatus CopyFighterVariable::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    FighterView* from = LiveView(sourceTarget.Value()->Single());
    FighterView* to = LiveView(destTarget.Value()->Single());
    if (!from || !to) return bt::TaskStatus::Success;
    const auto source = from->GetBehaviorVariable(sourceVariableName.Value());
    const auto dest = to->GetBehaviorVariable(destVariableName.Value());
    if (!source || !dest || !bt::SameKind(*source, *dest)) return bt::TaskStatus::Success;

    if (auto fighters = std::dynamic_pointer_cast<bt::TypedVariable<SharedFighterKind>>(dest)) {
        const auto& fromTarget = std::static_pointer_cast<bt::TypedVariable<SharedFighterKind>>(source)->Value();
        FighterSet& members = fighters->Value()->Multiple();
        const FighterSet copy = fromTarget->Multiple();  // the same set when both name one target
        members.Clear();
        copy.ForEach([&](int member) { members.Add(member); });
    } else if (auto list = std::dynamic_pointer_cast<bt::TypedVariable<SharedIntListKind>>(dest)) {
        const auto& sourceList = std::static_pointer_cast<bt::TypedVariable<SharedIntListKind>>(source)->Value();
        std::vector<int32_t> copy = sourceList ? *sourceList : std::vector<int32_t>{};
        if (list->Value()) *list->Value() = std::move(copy);
        else list->Set(std::make_shared<std::vector<int32_t>>(std::move(copy)));
    } else {
        dest->CopyValueFrom(*source);
    }
    return bt::TaskStatus::Success;
}

void CopyFighterVariable::Reflect(engine::TypeBuilder<CopyFighterVariable>& type) {
    type.Name(std::string(kTaskNamespace) + "CopyFighterVariable").Base<BaseAction>();
    type.Field("sourceTarget", &CopyFighterVariable::sourceTarget);
    type.Field("sourceVariableName", &CopyFighterVariable::sourceVariableName);
    type.Field("destTarget", &CopyFighterVariable::destTarget);
    type.Field("destVariableName", &CopyFighterVariable::destVariableName);
}

bt::TaskStatus GetFighterBehaviour::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    if (FighterView* view = LiveView(target.Value()->Single()))
        storeValue.SetValue(engine::Ref<engine::GameObject>(view->GetBehaviorTreeSceneObject()));
    return bt::TaskStatus::Success;
}

void GetFighterBehaviour::Reflect(engine::TypeBuilder<GetFighterBehaviour>& type) {
    type.Name(std::string(kTaskNamespace) + "GetFighterBehaviour").Base<BaseAction>();
    type.Field("target", &GetFighterBehaviour::target);
    type.Field("storeValue", &GetFighterBehaviour::storeValue);
}

template <bool With>
bt::TaskStatus SetSkeletonSkinTask<With>::OnUpdateInherit() {
    if (!this->bound()) return bt::TaskStatus::Success;
    if (!With || isTargetSelf.Value()) {
        DoUpdate(this->entity);
    } else {
        this->ForLiveTargets(target, [&](int member) { DoUpdate(member); });
    }
    return bt::TaskStatus::Success;
}

template <bool With>
void SetSkeletonSkinTask<With>::DoUpdate(int targetEntity) {
    if (!this->IsEntityFighterAndAlive(targetEntity)) return;
    const FighterView* view = this->shared().FighterTransformPool->Get(targetEntity).view.get();
    if (CharacterPlayer* player = view ? view->GetCharacterPlayer() : nullptr) player->SetSkeletonSkin(skinName.Value());
}

template <bool With>
void SetSkeletonSkinTask<With>::Reflect(engine::TypeBuilder<SetSkeletonSkinTask>& type) {
    type.Name(std::string(kTaskNamespace) + (With ? "SetSkeletonSkinWith" : "SetSkeletonSkin")).template Base<BaseAction>();
    if constexpr (With) {
        type.Field("isTargetSelf", &SetSkeletonSkinTask::isTargetSelf);
        type.Field("target", &SetSkeletonSkinTask::target);
    }
    type.Field("skinName", &SetSkeletonSkinTask::skinName);
}

template class SetSkeletonSkinTask<false>;
template class SetSkeletonSkinTask<true>;

void RegisterFighterVariableTasks(engine::TypeRegistry& registry) {
    registry.Register<SynchronizeFighterVariables>();
    registry.Register<SynchronizeFighterVariablesWith>();
    registry.Register<CopyFighterVariable>();
    registry.Register<GetFighterBehaviour>();
    registry.Register<SetSkeletonSkin>();
    registry.Register<SetSkeletonSkinWith>();
}

}  // namespace Project::BattleModule::BehaviourTasks
