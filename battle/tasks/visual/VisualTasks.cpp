#include "battle/tasks/visual/VisualTasks.h"

#include "battle/view/fighters/FighterView.h"
#include "foundation/UIShellHooks.h"
#include "platform/assets/AudioClip.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus PlayOnceSound::OnUpdateInherit() {
    UIShellHooks::PlayFX(fxClip);  // silent while the shell has no audio front end
    return bt::TaskStatus::Success;
}

void PlayOnceSound::Reflect(engine::TypeBuilder<PlayOnceSound>& type) {
    type.Name(std::string(kTaskNamespace) + "PlayOnceSound").Base<BaseAction>();
    type.Field("fxClip", &PlayOnceSound::fxClip);
}

bt::TaskStatus FighterVisualTask::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Success;
    ForLiveTargets(target, [&](int member) {
        if (FighterView* view = pool<FighterTransform>().Get(member).view.get()) Apply(*view);
    });
    return bt::TaskStatus::Success;
}

void SetCharacterModelStateEnabled::Apply(FighterView& view) {
    view.SetCharacterStateEnabled(stateName.Value(), enabled.Value());
}

void SetCharacterModelStateEnabled::Reflect(engine::TypeBuilder<SetCharacterModelStateEnabled>& type) {
    type.Name(std::string(kTaskNamespace) + "SetCharacterModelStateEnabled").Base<BaseAction>();
    type.Field<SharedFighter>("target", &SetCharacterModelStateEnabled::target);
    type.Field("stateName", &SetCharacterModelStateEnabled::stateName);
    type.Field("enabled", &SetCharacterModelStateEnabled::enabled);
}

void SetCharacterModelVisible::Apply(FighterView& view) { view.isModelVisible(isVisible.Value()); }

void SetCharacterModelVisible::Reflect(engine::TypeBuilder<SetCharacterModelVisible>& type) {
    type.Name(std::string(kTaskNamespace) + "SetCharacterModelVisible").Base<BaseAction>();
    type.Field<SharedFighter>("target", &SetCharacterModelVisible::target);
    type.Field("isVisible", &SetCharacterModelVisible::isVisible);
}

void SetCharacterVisualize::Apply(FighterView& view) {
    if (visualMask & kModel) view.isModelVisible(isVisible.Value());
    if (visualMask & kHPBar) view.isHPBarVisible(isVisible.Value());
}

void SetCharacterVisualize::Reflect(engine::TypeBuilder<SetCharacterVisualize>& type) {
    type.Name(std::string(kTaskNamespace) + "SetCharacterVisualize").Base<BaseAction>();
    type.Field<SharedFighter>("target", &SetCharacterVisualize::target);
    type.Field("visualMask", &SetCharacterVisualize::visualMask);
    type.Field("isVisible", &SetCharacterVisualize::isVisible);
}

void RegisterVisualTasks(engine::TypeRegistry& registry) {
    registry.Register<PlayOnceSound>();
    registry.Register<SetCharacterModelStateEnabled>();
    registry.Register<SetCharacterModelVisible>();
    registry.Register<SetCharacterVisualize>();
}

}  // namespace Project::BattleModule::BehaviourTasks
