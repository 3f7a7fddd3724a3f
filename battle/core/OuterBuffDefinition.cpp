#include "battle/core/OuterBuffDefinition.h"

#include <optional>
#include <typeindex>

#include "foundation/serialize/JSON.h"
#include "foundation/serialize/JSONSerializer.h"
#include "foundation/serialize/SerializeError.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

namespace {

constexpr const char* kDocumentName = "Project.BattleModule.OuterBuffDefinition";

using Definition = OuterBuffDefinition;

// The record an action reads from actionCustomData, or none for actions without settings.
std::optional<std::type_index> RequiredActionData(OuterBuff action) {
    switch (action) {
        case OuterBuff::AddBuffDamageClampAction: return typeid(Definition::AddBuffDamageClampActionData);
        case OuterBuff::AddBuffDodgeDamageAction: return typeid(Definition::AddBuffDodgeDamageActionData);
        case OuterBuff::AddBuffImmuneDamageAction: return typeid(Definition::AddBuffImmuneDamageActionData);
        case OuterBuff::AddBuffIncreaseAggravationAction: return typeid(Definition::AddBuffIncreaseAggravationActionData);
        case OuterBuff::AddBuffIncreaseMitigationAction: return typeid(Definition::AddBuffIncreaseMitigationActionData);
        case OuterBuff::AddBuffIncreaseResistanceAction: return typeid(Definition::AddBuffIncreaseResistanceActionData);
        case OuterBuff::AddBuffInjuryInvalidAction: return typeid(Definition::AddBuffInjuryInvalidActionData);
        case OuterBuff::AddBuffMarkAction: return typeid(Definition::AddBuffMarkActionData);
        case OuterBuff::AddBuffStackAction: return typeid(Definition::AddBuffStackActionData);
        case OuterBuff::AddResistanceBuffMarkAction: return typeid(Definition::AddResistanceBuffMarkActionData);
        case OuterBuff::AddBuffSheetSkillAction: return typeid(Definition::AddBuffSheetSkillActionData);
        default: return std::nullopt;
    }
}

void CheckActionData(const Definition::BuffDefinition& definition) {
    const std::optional<std::type_index> required = RequiredActionData(definition.action);
    if (!required) return;
    const engine::Value& data = definition.actionCustomData;
    if (data.IsObject() && data.AsObject().type == *required) return;
    const engine::TypeInfo* info = engine::TypeRegistry::BuiltIn().Find(*required);
    throw OuterBuffDefinitionError("outer-buff definition '" + definition.sheetKey + "': action " +
                                   std::to_string(static_cast<int>(definition.action)) + " needs actionCustomData of class '" +
                                   (info ? info->fullName : std::string("?")) + "'");
}

}  // namespace

void OuterBuffDefinition::AddBuffDamageClampActionData::Reflect(engine::TypeBuilder<AddBuffDamageClampActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffDamageClampActionData");
    b.Field("useVariableMax", &AddBuffDamageClampActionData::useVariableMax);
    b.Field("variableMax", &AddBuffDamageClampActionData::variableMax);
}

void OuterBuffDefinition::AddBuffDodgeDamageActionData::Reflect(engine::TypeBuilder<AddBuffDodgeDamageActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffDodgeDamageActionData");
    b.Field("dodgeAttack", &AddBuffDodgeDamageActionData::dodgeAttack);
    b.Field("dodgeSkill", &AddBuffDodgeDamageActionData::dodgeSkill);
}

void OuterBuffDefinition::AddBuffImmuneDamageActionData::Reflect(engine::TypeBuilder<AddBuffImmuneDamageActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffImmuneDamageActionData");
    b.Field("immuneAttack", &AddBuffImmuneDamageActionData::immuneAttack);
    b.Field("immuneSkill", &AddBuffImmuneDamageActionData::immuneSkill);
}

void OuterBuffDefinition::AddBuffIncreaseAggravationActionData::Reflect(
    engine::TypeBuilder<AddBuffIncreaseAggravationActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffIncreaseAggravationActionData");
    b.Field("aggravateAttack", &AddBuffIncreaseAggravationActionData::aggravateAttack);
    b.Field("aggravateSkill", &AddBuffIncreaseAggravationActionData::aggravateSkill);
    b.Field("aggravateMelee", &AddBuffIncreaseAggravationActionData::aggravateMelee);
    b.Field("aggravateRanged", &AddBuffIncreaseAggravationActionData::aggravateRanged);
}

void OuterBuffDefinition::AddBuffIncreaseMitigationActionData::Reflect(
    engine::TypeBuilder<AddBuffIncreaseMitigationActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffIncreaseMitigationActionData");
    b.Field("mitigateAttack", &AddBuffIncreaseMitigationActionData::mitigateAttack);
    b.Field("mitigateSkill", &AddBuffIncreaseMitigationActionData::mitigateSkill);
    b.Field("mitigateMelee", &AddBuffIncreaseMitigationActionData::mitigateMelee);
    b.Field("mitigateRanged", &AddBuffIncreaseMitigationActionData::mitigateRanged);
}

void OuterBuffDefinition::AddBuffIncreaseResistanceActionData::Reflect(
    engine::TypeBuilder<AddBuffIncreaseResistanceActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffIncreaseResistanceActionData");
    b.Field("type", &AddBuffIncreaseResistanceActionData::type);
}

void OuterBuffDefinition::AddBuffInjuryInvalidActionData::Reflect(engine::TypeBuilder<AddBuffInjuryInvalidActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffInjuryInvalidActionData");
    b.Field("typeValue", &AddBuffInjuryInvalidActionData::typeValue);
}

void OuterBuffDefinition::AddBuffMarkActionData::Reflect(engine::TypeBuilder<AddBuffMarkActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffMarkActionData");
    b.Field("markValue", &AddBuffMarkActionData::markValue);
}

void OuterBuffDefinition::AddBuffStackActionData::Reflect(engine::TypeBuilder<AddBuffStackActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffStackActionData");
    b.Field("stackName", &AddBuffStackActionData::stackName);
}

void OuterBuffDefinition::AddResistanceBuffMarkActionData::Reflect(engine::TypeBuilder<AddResistanceBuffMarkActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddResistanceBuffMarkActionData");
    b.Field("markValue", &AddResistanceBuffMarkActionData::markValue);
    b.Field("checkOption", &AddResistanceBuffMarkActionData::checkOption);
}

void OuterBuffDefinition::AddBuffSheetSkillActionData::Reflect(engine::TypeBuilder<AddBuffSheetSkillActionData>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+AddBuffSheetSkillActionData");
    b.Field("skillOption", &AddBuffSheetSkillActionData::skillOption);
    b.Field("rowkey", &AddBuffSheetSkillActionData::rowkey);
}

void OuterBuffDefinition::BuffDefinition::Reflect(engine::TypeBuilder<BuffDefinition>& b) {
    b.Name("Project.BattleModule.OuterBuffDefinition+BuffDefinition");
    b.Field("sheetKey", &BuffDefinition::sheetKey);
    b.Field("action", &BuffDefinition::action);
    b.Field("duration", &BuffDefinition::duration);
    b.Field("uniqueName", &BuffDefinition::uniqueName);
    b.Field("actionCustomData", &BuffDefinition::actionCustomData);
}

void OuterBuffDefinition::Reflect(engine::TypeBuilder<OuterBuffDefinition>& b) {
    b.Name(kDocumentName);
    b.Field("definitions", &OuterBuffDefinition::definitions);
}

void OuterBuffDefinition::RegisterTypes() {
    static const bool registered = [] {
        engine::TypeRegistry& registry = engine::TypeRegistry::BuiltIn();
        registry.Register<OuterBuffDefinition>();
        registry.Register<BuffDefinition>();
        registry.Register<AddBuffDamageClampActionData>();
        registry.Register<AddBuffDodgeDamageActionData>();
        registry.Register<AddBuffImmuneDamageActionData>();
        registry.Register<AddBuffIncreaseAggravationActionData>();
        registry.Register<AddBuffIncreaseMitigationActionData>();
        registry.Register<AddBuffIncreaseResistanceActionData>();
        registry.Register<AddBuffInjuryInvalidActionData>();
        registry.Register<AddBuffMarkActionData>();
        registry.Register<AddBuffStackActionData>();
        registry.Register<AddResistanceBuffMarkActionData>();
        registry.Register<AddBuffSheetSkillActionData>();
        return true;
    }();
    (void)registered;
}

OuterBuffDefinition::DefinitionMap OuterBuffDefinition::ParseDefinitions(std::string_view json) {
    bool decoded = false;
    const engine::Value tree = Morvant::Utility::JSON::JsonDecode(json, decoded);
    if (!decoded || !tree.IsTable()) throw OuterBuffDefinitionError("outer-buff definitions: the text is not a JSON object");
    const engine::Value* cls = tree.AsTable()->get(Morvant::Utility::JSONSerializer::CLASS);
    if (!cls || !cls->IsString() || cls->AsString() != kDocumentName)
        throw OuterBuffDefinitionError(std::string("outer-buff definitions: the object is not of class '") + kDocumentName + "'");
    const engine::Value* list = tree.AsTable()->get("definitions");
    if (!list || !list->IsList()) throw OuterBuffDefinitionError("outer-buff definitions: the \"definitions\" list is missing");

    std::shared_ptr<OuterBuffDefinition> document;
    try {
        const engine::Value object = Morvant::Utility::JSONSerializer::FromHashtable(tree);
        if (object.IsObject()) document = object.AsObject().As<OuterBuffDefinition>();
    } catch (const Morvant::Utility::SerializeError& e) {
        throw OuterBuffDefinitionError(std::string("outer-buff definitions: ") + e.what());
    }
    if (!document) throw OuterBuffDefinitionError("outer-buff definitions: the text does not decode to a definition document");

    DefinitionMap byKey;
    for (std::size_t i = 0; i < document->definitions.size(); ++i) {
        const std::shared_ptr<BuffDefinition>& definition = document->definitions[i];
        if (!definition) throw OuterBuffDefinitionError("outer-buff definitions: entry " + std::to_string(i) + " is missing");
        if (definition->sheetKey.empty())
            throw OuterBuffDefinitionError("outer-buff definitions: entry " + std::to_string(i) + " has no sheetKey");
        CheckActionData(*definition);
        byKey.set(definition->sheetKey, definition);
    }
    return byKey;
}

}  // namespace Project::BattleModule
