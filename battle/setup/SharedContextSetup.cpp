/*
 * Builds the SharedData of a battle world and returns it together with the two attack-speed
 * bounds. Create runs in two phases: the required inputs, the box layer, the "parameter" sheet and
 * the buff definitions are resolved first, each failure becoming a BattleSetupError, and only then
 * are colliders and scene objects made under the physics root. New checks belong in the first
 * phase, because the second has no clean-up of its own.
 */
#include "battle/setup/SharedContextSetup.h"

#include <string>

#include "battle/core/OuterBuffDefinition.h"
#include "battle/core/SharedData.h"
#include "battle/setup/BattleSetupError.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/LayerMask.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace Project::BattleModule {
namespace {

// Hands the pointer back once it is known not to be null, so callers can dereference the result in
// the same expression; name appears only in the error message.
template <class T>
T* Require(T* input, const char* name) {
    if (!input) throw BattleSetupError(std::string("battle set-up: the scene input ") + name + " is missing");
    return input;
}

// A scene object under the root holding a disabled static trigger of the physics world.
physics2d::ColliderHandle MakeTrigger(physics2d::Collider2D* collider, const char* name, engine::Transform& root, int layer,
                      engine::Ref<engine::Transform>& transform) {
    engine::GameObject* object = engine::GameObject::Create(name, &root);
    // Object and collider each carry their own layer, so both are set to the same one.
    object->SetLayer(layer);
    collider->SetIsTrigger(true);
    collider->SetEnabled(false);
    collider->SetLayer(layer);
    // The transform leaves through the reference parameter because the return value is taken by
    // the collider's handle.
    transform = object->transform();
    return collider->handle();
}

}  // namespace

SharedContextSetup::Result SharedContextSetup::Create(const Inputs& inputs) {
    ExcelSheetManager& sheets = *Require(inputs.excelSheetManager, "excelSheetManager");
    engine::Transform& physicsRoot = *Require(inputs.physicsRoot, "fighterViewPool.physicsRoot");
    physics2d::PhysicsWorld& physics = *Require(inputs.physicsWorld, "physics world");
    const assets::TextAsset& outerBuffText = *Require(inputs.outerBuffData, "outerBuffData");
    const int boxLayer = physics2d::LayerMask::NameToLayer(kBoxColliderLayer);
    if (boxLayer < 0)
        throw BattleSetupError(std::string("battle set-up: the physics layer \"") + kBoxColliderLayer + "\" is not defined");
    SharedData::Sheet parameter = sheets.GetSheet("parameter");
    if (!parameter) throw BattleSetupError("battle set-up: the sheet \"parameter\" is not loaded");
    // Parsed into a local while no scene object exists yet, then moved into the shared data near
    // the end. The catch adds the asset's name to the parser's message.
    OuterBuffDefinition::DefinitionMap definitions;
    try {
        definitions = OuterBuffDefinition::ParseDefinitions(outerBuffText.text());
    } catch (const std::exception& error) {
        throw BattleSetupError(std::string("battle set-up: outerBuffData \"") + outerBuffText.name() +
                               "\" is not an outer-buff definition list: " + error.what());
    }

    Result result;
    auto shared = std::make_shared<SharedData>();
    shared->playerConfig = inputs.playerConfig;
    shared->effectManager = inputs.effectManager;
    shared->excelSheetManager = &sheets;
    // The circle sits on layer 0, while the box uses the layer looked up by name above.
    shared->circleTemp = MakeTrigger(physics.CreateCircleCollider(), kCircleColliderName, physicsRoot, 0,
                                     shared->circleTempTransform);
    shared->boxTemp = MakeTrigger(physics.CreateBoxCollider(), kBoxColliderName, physicsRoot, boxLayer,
                                  shared->boxTempTransform);
    shared->parameterSheet = parameter;
    result.attackSpeedMin = parameter->GetFloat("atk_speed_min", "value_float");
    result.attackSpeedMax = parameter->GetFloat("atk_speed_max", "value_float");
    // Unlike "parameter", these two sheets are stored without a check, as are playerConfig and
    // effectManager, so code reading them has to allow for null.
    shared->stageSheet = sheets.GetSheet("stage");
    shared->propertyAdditionSheet = sheets.GetSheet("property_addition");
    shared->outerBuffDefinitions = std::move(definitions);
    result.sharedData = std::move(shared);
    return result;
}

}  // namespace Project::BattleModule
