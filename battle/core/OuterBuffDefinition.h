#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "battle/core/BuffEnums.h"
#include "battle/core/OuterBuff.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"

namespace Project::BattleModule {

// The outer-buff text does not hold valid definitions.
class OuterBuffDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document of account-level outer-buff definitions, read once per battle world.
class OuterBuffDefinition {
public:
    // Settings of the actions that need them (the definition's actionCustomData).
    struct AddBuffDamageClampActionData {
        bool useVariableMax = false;
        VariableOption variableMax = VariableOption::CurrentHP;
        static void Reflect(engine::TypeBuilder<AddBuffDamageClampActionData>& b);
    };
    struct AddBuffDodgeDamageActionData {
        bool dodgeAttack = false;
        bool dodgeSkill = false;
        static void Reflect(engine::TypeBuilder<AddBuffDodgeDamageActionData>& b);
    };
    struct AddBuffImmuneDamageActionData {
        bool immuneAttack = false;
        bool immuneSkill = false;
        static void Reflect(engine::TypeBuilder<AddBuffImmuneDamageActionData>& b);
    };
    struct AddBuffIncreaseAggravationActionData {
        bool aggravateAttack = false;
        bool aggravateSkill = false;
        bool aggravateMelee = false;
        bool aggravateRanged = false;
        static void Reflect(engine::TypeBuilder<AddBuffIncreaseAggravationActionData>& b);
    };
    struct AddBuffIncreaseMitigationActionData {
        bool mitigateAttack = false;
        bool mitigateSkill = false;
        bool mitigateMelee = false;
        bool mitigateRanged = false;
        static void Reflect(engine::TypeBuilder<AddBuffIncreaseMitigationActionData>& b);
    };
    struct AddBuffIncreaseResistanceActionData {
        // Resistance key mask, 1 << ResistanceType.
        int type = 0;
        static void Reflect(engine::TypeBuilder<AddBuffIncreaseResistanceActionData>& b);
    };
    struct AddBuffInjuryInvalidActionData {
        // InjuryInvalid bits.
        int typeValue = 0;
        static void Reflect(engine::TypeBuilder<AddBuffInjuryInvalidActionData>& b);
    };
    struct AddBuffMarkActionData {
        // BuffMarkStatus bits.
        int markValue = 0;
        static void Reflect(engine::TypeBuilder<AddBuffMarkActionData>& b);
    };
    struct AddBuffStackActionData {
        std::string stackName;
        static void Reflect(engine::TypeBuilder<AddBuffStackActionData>& b);
    };
    struct AddResistanceBuffMarkActionData {
        int markValue = 0;
        BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;
        static void Reflect(engine::TypeBuilder<AddResistanceBuffMarkActionData>& b);
    };
    struct AddBuffSheetSkillActionData {
        SkillOption skillOption = SkillOption::Skill01;
        std::string rowkey;
        static void Reflect(engine::TypeBuilder<AddBuffSheetSkillActionData>& b);
    };

    // One outer buff: the request(s) made for "property_addition" rows whose "base_type" is
    // sheetKey.
    class BuffDefinition {
    public:
        std::string sheetKey;
        OuterBuff action = OuterBuff::AddBuffDamageClampAction;
        // Seconds; below 0 the buff never expires.
        float duration = -1.0f;
        std::string uniqueName;
        // One of the action-data records above, or absent.
        engine::Value actionCustomData;

        // The action data as record R; null when it holds none or another record.
        template <class R>
        [[nodiscard]] std::shared_ptr<R> ActionData() const {
            return actionCustomData.IsObject() ? actionCustomData.AsObject().As<R>() : nullptr;
        }

        static void Reflect(engine::TypeBuilder<BuffDefinition>& b);
    };

    using DefinitionMap = engine::OrderedMap<std::string, std::shared_ptr<BuffDefinition>>;

    std::vector<std::shared_ptr<BuffDefinition>> definitions;

    static void Reflect(engine::TypeBuilder<OuterBuffDefinition>& b);

    // Registers the document's types in the built-in type registry (once; later calls do nothing).
    static void RegisterTypes();

    // Reads the outer-buff text (the root object tagged "Project.BattleModule.OuterBuffDefinition"
    // under "class") and files its definitions by sheetKey, a later one replacing an earlier.
    // Throws OuterBuffDefinitionError when the text is not such an object, its "definitions" list
    // is missing, an entry is null or has an empty sheetKey, a member has the wrong type, or an
    // action that reads action data holds none or a record of another kind.
    static DefinitionMap ParseDefinitions(std::string_view json);
};

}  // namespace Project::BattleModule
