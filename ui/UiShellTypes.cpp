#include "ui/UiShellTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/StateMachineTypes.h"
#include "platform/ui/UiTypes.h"
#include "ui/AutoLocalization.h"
#include "ui/BuiltInAdaptors.h"
#include "ui/CanvasCoordinator.h"
#include "ui/HotfixActions.h"
#include "ui/LocalizationManager.h"
#include "ui/RectFixedArea.h"
#include "ui/UIView.h"
#include "ui/UIViewController.h"
#include "ui/ViewStackActions.h"

namespace Project {

void RegisterUiShellTypes() {
    ui::RegisterUiTypes();
    fsm::RegisterStateMachineTypes();
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Tessel::RectFixedArea>();
    registry.Register<CanvasCoordinator>();
    registry.Register<UIViewChild>();
    registry.Register<UIView>();
    registry.Register<UIViewPreloadList>();
    registry.Register<UIViewController>();
    registry.Register<LocalizationManager>();
    registry.Register<AutoLocalization>();
    RegisterViewStackActions();
    RegisterHotfixActions();
    RegisterBuiltInAdaptors();
}

}  // namespace Project
