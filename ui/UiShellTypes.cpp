/*
 * Fills the built-in type registry with what the UI shell needs. Control runs straight through one
 * function: first the registration functions of the platform modules and backend models, then the
 * project's own components and actions. Some project types are registered directly and others
 * through helper functions that keep their own lists. A new type belongs in whichever list already
 * holds its kind.
 */
#include "ui/UiShellTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/effects/EffectTypes.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/statemachine/StateMachineTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UiTypes.h"
#include "ui/AudioGroup.h"
#include "ui/AudioManager.h"
#include "ui/AutoLocalization.h"
#include "ui/BuiltInAdaptors.h"
#include "ui/CanvasCoordinator.h"
#include "ui/CellView.h"
#include "ui/GetComponentsInChildren.h"
#include "ui/GetExcelData.h"
#include "ui/LocalizationActions.h"
#include "ui/HotfixActions.h"
#include "ui/LocalizationManager.h"
#include "ui/MorvantButton.h"
#include "ui/MorvantMultiStateImage.h"
#include "ui/MorvantToggle.h"
#include "ui/MorvantToggleGroup.h"
#include "ui/MyFPS.h"
#include "ui/PlayAudio.h"
#include "ui/RectFixedArea.h"
#include "ui/RectInViewActiveController.h"
#include "ui/ScrollRectFixed.h"
#include "ui/SetImageGrayRecursively.h"
#include "ui/TweenPlayer.h"
#include "ui/TweenTextLabelText.h"
#include "ui/UIAudioActions.h"
#include "ui/UIView.h"
#include "ui/UIViewController.h"
#include "ui/UiToggleGroupOnStateChangedEvent.h"
#include "ui/ViewStackActions.h"
#include "ui/stateMachineTimelineEvent.h"

namespace Project {

void RegisterUiShellTypes() {
    // No flag guards this function: a second call repeats every registration, so being idempotent
    // rests on Register and the helpers accepting types they already hold. The platform calls stay
    // ahead of the project types because those build on platform bases such as fsm::Action and
    // fx::PlayableBehaviour.
    ui::RegisterUiTypes();
    tween::RegisterTweenTypes();
    audio::RegisterAudioTypes();
    fx::RegisterEffectTypes();
    anim::RegisterAnimationTypes();
    fsm::RegisterStateMachineTypes();
    playfab::RegisterModelTypes();  // the backend calls read and write the SDK's models
    // RegisterViewStackActions fetches this same registry for itself, so direct and helper
    // registrations end up in one place.
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Tessel::RectFixedArea>();
    registry.Register<CanvasCoordinator>();
    registry.Register<UIViewChild>();
    registry.Register<UIView>();
    registry.Register<UIViewPreloadList>();
    registry.Register<UIViewController>();
    registry.Register<LocalizationManager>();
    registry.Register<AutoLocalization>();
    // View-stack actions are listed inside this helper, their shared base first, so a new one is
    // added there and not here.
    RegisterViewStackActions();
    RegisterHotfixActions();
    RegisterBuiltInAdaptors();
    registry.Register<TweenPlayer>();
    registry.Register<RectInViewActiveController>();
    registry.Register<MyFPS>();
    // This type gives its registered name, base and fields in its static Reflect. Data that names
    // it must use the string written there, Project.stateMachineTimelineEvent.
    registry.Register<stateMachineTimelineEvent>();
    registry.Register<MorvantButton>();
    registry.Register<SetImageGrayRecursively>();
    registry.Register<MorvantToggle>();
    registry.Register<MorvantToggleGroup>();
    // This is a state-machine action too, but it derives straight from fsm::Action and is not part
    // of the view-stack list, so it needs its own line here.
    registry.Register<UiToggleGroupOnStateChangedEvent>();
    registry.Register<MorvantMultiStateImage>();
    registry.Register<ScrollRectFixed>();
    registry.Register<CellView>();
    registry.Register<AudioManager>();
    registry.Register<AudioGroupList>();
    registry.Register<AudioGroup>();
    registry.Register<AudioImplementationReferences>();
    registry.Register<PlayAudio>();
    registry.Register<AudioSourceModifier>();
    registry.Register<UIAudioAction>();
    registry.Register<PlayUIAudioBGMFirstChannel>();
    registry.Register<PlayUIAudioBGMSecondChannel>();
    registry.Register<PlayUIAudioEffect>();
    registry.Register<StopUIAudioBGMFirstChannel>();
    registry.Register<StopUIAudioBGMSecondChannel>();
    registry.Register<GetExcelData>();
    registry.Register<GetLocalizationString>();
    registry.Register<SetLocalization>();
    registry.Register<SetLocalizationParameters>();
    registry.Register<TweenTextLabelText>();
    registry.Register<GetComponentsInChildren>();
}

}  // namespace Project
