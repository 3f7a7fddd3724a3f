#include "battle/view/BattleViewTypes.h"

#include "battle/core/SharedFighter.h"
#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/effects/EffectUpdater.h"
#include "battle/view/effects/LoopBehaviour.h"
#include "battle/view/effects/LoopBehaviourData.h"
#include "battle/view/effects/LoopClip.h"
#include "battle/view/effects/LoopTrack.h"
#include "battle/view/effects/MainParticleSystemController.h"
#include "battle/view/fighters/BattleWorldHUD.h"
#include "battle/view/fighters/Category.h"
#include "battle/view/fighters/CharacterCollection.h"
#include "battle/view/model/CharacterModel.h"
#include "battle/view/model/CharacterPlayer.h"
#include "battle/view/model/GlobalCharacterData.h"
#include "battle/view/model/SkinReference.h"
#include "battle/view/render/AutoAssignRenderTexture.h"
#include "battle/view/render/BackgroundAnimationPlayer.h"
#include "battle/view/render/Billboard.h"
#include "battle/view/render/BillboardManager.h"
#include "battle/view/render/CharacterDisplayForUI.h"
#include "battle/view/render/FlipAndRotate.h"
#include "battle/view/render/FlipAndRotateSkeleton.h"
#include "battle/view/render/MVPostEffectRenderFeature.h"
#include "battle/view/render/MVPostEffectSettings.h"
#include "battle/view/render/SkeletonAnimationEventHandler.h"
#include "battle/view/tools/EffectModuleViewer.h"
#include "battle/view/tools/EffectPreviewer.h"
#include "foundation/FoundationTypes.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/effects/EffectTypes.h"
#include "platform/physics2d/Physics2DTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/statemachine/StateMachineTypes.h"
#include "platform/ui/UiTypes.h"

namespace Project::BattleModule {

void RegisterBattleViewTypes() {
    RegisterFoundationTypes();  // the HUD and the views name object references
    anim::RegisterAnimationTypes();
    physics2d::RegisterPhysics2DTypes();
    // Effect templates and the HUD name the types of the effect, render, UI and state-machine layers.
    fx::RegisterEffectTypes();
    render::RegisterRenderTypes();
    ui::RegisterUiTypes();
    fsm::RegisterStateMachineTypes();
    BehaviourTasks::RegisterVariableKinds();  // the fighter views' trees name the fighter variable kinds
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Category>();
    registry.Register<Category::Character>();
    registry.Register<Category::Hero>();
    registry.Register<Category::Troop>();
    registry.Register<Category::WorldBoss>();
    registry.Register<Category::Elf>();
    registry.Register<CharacterCollection::ProjectileData>();
    registry.Register<CharacterCollection>();
    registry.Register<CharacterModel::Link>();
    registry.Register<CharacterModel::Activation>();
    registry.Register<CharacterModel>();
    registry.Register<CharacterPlayer>();
    registry.Register<GlobalCharacterData::Pair>();
    registry.Register<GlobalCharacterData>();
    registry.Register<Billboard>();
    registry.Register<BillboardManager>();
    registry.Register<CharacterDisplayForUI>();
    registry.Register<SkinReference>();
    registry.Register<SkinReference::Setting>();
    registry.Register<LoopBehaviour>();
    registry.Register<LoopBehaviourData>();
    registry.Register<LoopClip>();
    registry.Register<LoopTrack>();
    registry.Register<MainParticleSystemController>();
    registry.Register<MainParticleSystemController::SubParticleSystemStopListener>();
    registry.Register<EffectModule>();
    registry.Register<EffectModule::Controllable>();
    registry.Register<EffectManager::EffectUpdater>();
    registry.Register<BattleWorldHUD>();
    registry.Register<Rendering::MVPostEffectSettings>();
    registry.Register<Rendering::MVPostEffectRenderFeature>();
    registry.Register<AutoAssignRenderTexture>();
    registry.Register<PreviewFighter>();
    registry.Register<PreviewFighterArray>();
    registry.Register<EffectPreviewer>();
    registry.Register<EffectModuleViewer>();
    // Scene animation components and the scene events they fire.
    registry.Register<engine::SceneEventCall>();
    registry.Register<engine::SceneEvent>();
    registry.Register<EngineEventWithDelay>();
    registry.Register<AnimationEventMapping>();
    registry.Register<SkeletonAnimationEventHandler>();
    registry.Register<FlipAndRotate>();
    registry.Register<FlipAndRotateSkeleton>();
    registry.Register<BackgroundAnimationPlayer::PlayInfo>();
    registry.Register<BackgroundAnimationPlayer>();
    registry.Register<DeviceQualityScriptable>();
}

}  // namespace Project::BattleModule
