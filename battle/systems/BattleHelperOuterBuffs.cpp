/*
 * Turns rows of the property-addition sheet into fighter bonuses by two routes.
 * ParsePropertyAddition sums flat extras and whole-number skill values into its outputs and sets
 * the "base_unity" ids aside in a list. ApplyOuterBuffToFighter walks the id list held by a
 * fighter's FighterProperty, finds a definition through each row's base type, and lets
 * MakeOuterBuffRequests put request components on new entities. The fighter's own components are
 * not changed here; a request names its fighter as target.
 */
#include <limits>
#include <string_view>

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "foundation/sheets/ExcelSheet.h"
#include "platform/core/FloatToInt.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

namespace {

using Definition = OuterBuffDefinition::BuffDefinition;

// a + b, held at int's bounds instead of overflowing.
int AddSaturated(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Two ints can only overflow when they have the same sign, so the sign of b alone tells which
    // bound was passed: the maximum plus 1 stays at the maximum.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// The skill output selected by "1" to "4", or null.
int* SkillOutput(std::string_view number, int& skill_01, int& skill_02, int& skill_03, int& skill_04) {
    // The match is on the exact text, so "5", "01" and an empty string all give null, and
    // ParsePropertyAddition then ignores the row. The pointer refers to the caller's own variable,
    // so adding through it changes the output directly.
    if (number == "1") return &skill_01;
    if (number == "2") return &skill_02;
    if (number == "3") return &skill_03;
    if (number == "4") return &skill_04;
    return nullptr;
}

// The first two parts of text split at every '_'; false when there is no second part.
bool FirstTwoParts(std::string_view text, std::string_view& first, std::string_view& second) {
    const std::size_t cut = text.find('_');
    if (cut == std::string_view::npos) return false;
    // Both results are views into text and stay valid only as long as its characters do. "12_3_x"
    // gives "12" and "3", while "12_" still returns true with an empty second part.
    first = text.substr(0, cut);
    second = text.substr(cut + 1);
    // Without another '_' the find gives npos, and substr then keeps the whole rest.
    second = second.substr(0, second.find('_'));
    return true;
}

// A request component on a new entity of its own.
template <class Request>
Request& NewRequest(ecs::World& world) {
    // A new entity for each request lets several requests of the same kind exist for one fighter
    // at once, for example two ATK rows in one list.
    const int entity = world.NewEntity();
    return world.GetPool<Request>().Add(entity);
}

// A request with the definition's header: target, duration and unique name.
template <class Request>
Request& NewHeaderRequest(ecs::World& world, int fighter, const Definition& definition) {
    Request& request = NewRequest<Request>(world);
    // The request sits on another entity, so this field is its link to the fighter.
    request.targetEntity = fighter;
    request.duration = definition.duration;
    request.uniqueName = definition.uniqueName;
    return request;
}

// As NewHeaderRequest, with the fighter as the source too.
template <class Request>
Request& NewSourcedRequest(ecs::World& world, int fighter, const Definition& definition) {
    Request& request = NewHeaderRequest<Request>(world, fighter, definition);
    request.sourceEntity = fighter;
    return request;
}

// Dodge and immune: both flags give the combined kind, one flag its own kind, none nothing.
template <class Both, class AttackOnly, class SkillOnly, class Write>
void MakeDamageKindRequest(ecs::World& world, int fighter, const Definition& definition, bool attack, bool skill,
                           Write write) {
    // Tested before the single flags; otherwise a definition with both flags would end in the
    // attack-only branch. The write callback is generic because the three request types are
    // unrelated.
    if (attack && skill) {
        write(NewHeaderRequest<Both>(world, fighter, definition));
    } else if (attack) {
        write(NewHeaderRequest<AttackOnly>(world, fighter, definition));
    } else if (skill) {
        write(NewHeaderRequest<SkillOnly>(world, fighter, definition));
    }
}

// Aggravation or mitigation: a combined kind for the first matching pair, else one request
// per flag in the order attack, skill, melee, ranged.
template <class AttackMelee, class AttackRanged, class SkillMelee, class SkillRanged, class Attack, class Skill,
          class Melee, class Ranged>
void MakeModifierRequests(ecs::World& world, int fighter, const Definition& definition, float value, bool attack,
                          bool skill, bool melee, bool ranged) {
    // The request type is only a template argument and cannot be deduced from a call, hence the
    // explicit operator() calls below.
    auto make = [&]<class Request>() { NewHeaderRequest<Request>(world, fighter, definition).increase_outer = value; };
    // The first matching pair wins and ends the choice: attack, skill and melee together make only
    // the AttackMelee request, and the skill flag adds nothing.
    if (attack && melee) {
        make.template operator()<AttackMelee>();
    } else if (attack && ranged) {
        make.template operator()<AttackRanged>();
    } else if (skill && melee) {
        make.template operator()<SkillMelee>();
    } else if (skill && ranged) {
        make.template operator()<SkillRanged>();
    } else {
        // Reached when no attack or skill flag meets a melee or ranged flag. Attack with skill
        // therefore makes two separate requests, each with the full value, as does melee with
        // ranged. No flag at all makes none.
        if (attack) make.template operator()<Attack>();
        if (skill) make.template operator()<Skill>();
        if (melee) make.template operator()<Melee>();
        if (ranged) make.template operator()<Ranged>();
    }
}

using Data = OuterBuffDefinition;

// The request(s) of one definition for one row value.
void MakeOuterBuffRequests(ecs::World& world, int fighter, const Definition& definition, float value) {
    // Cases that need action data fetch it before creating a request, so a definition without that
    // data leaves no half-filled entity in the world. Each case returns by itself.
    switch (definition.action) {
        case OuterBuff::AddBuffDamageClampAction: {
            const auto data = definition.ActionData<Data::AddBuffDamageClampActionData>();
            if (!data) return;
            AddBuffDamageClamp& request = NewSourcedRequest<AddBuffDamageClamp>(world, fighter, definition);
            request.useVariableMax = data->useVariableMax;
            request.variableMax = data->variableMax;
            // The row value goes into both fields, and useVariableMax travels with them: a value
            // of 0.3 sets multiplierMax and constantMax to 0.3.
            request.multiplierMax = value;
            request.constantMax = value;
            // The lower side is fixed here and takes nothing from the definition or the row.
            request.useVariableMin = false;
            request.variableMin = VariableOption::MaxHP;
            request.multiplierMin = 0.0f;
            request.constantMin = 0.0f;
            return;
        }
        case OuterBuff::AddBuffDamageClampInvalidAction:
            // Needs neither action data nor the row value; the header and source are the whole
            // request.
            NewSourcedRequest<AddBuffDamageClampInvalid>(world, fighter, definition);
            return;
        case OuterBuff::AddBuffDodgeDamageAction: {
            const auto data = definition.ActionData<Data::AddBuffDodgeDamageActionData>();
            if (!data) return;
            MakeDamageKindRequest<AddBuffDodgeAttackAndSkillDamage, AddBuffDodgeAttackDamage, AddBuffDodgeSkillDamage>(
                world, fighter, definition, data->dodgeAttack, data->dodgeSkill,
                [value](auto& request) { request.probability_outer = value; });
            return;
        }
        case OuterBuff::AddBuffImmuneDamageAction: {
            const auto data = definition.ActionData<Data::AddBuffImmuneDamageActionData>();
            if (!data) return;
            // The count is truncated once, when the lambda is made, so a row value of 2.9 gives
            // buffCount_outer 2 for whichever kind is chosen.
            MakeDamageKindRequest<AddBuffImmuneAttackAndSkillDamage, AddBuffImmuneAttackDamage, AddBuffImmuneSkillDamage>(
                world, fighter, definition, data->immuneAttack, data->immuneSkill,
                [count = engine::TruncateToInt(value)](auto& request) { request.buffCount_outer = count; });
            return;
        }
        case OuterBuff::AddBuffIncreaseAggravationAction: {
            const auto data = definition.ActionData<Data::AddBuffIncreaseAggravationActionData>();
            if (!data) return;
            // The template arguments must stay in the order of MakeModifierRequests: four pairs,
            // then attack, skill, melee, ranged. The four flags at the end follow the same order,
            // and as all are bool, the compiler would not notice a swap.
            MakeModifierRequests<AddBuffIncreaseAttackMeleeAggravation, AddBuffIncreaseAttackRangedAggravation,
                                 AddBuffIncreaseSkillMeleeAggravation, AddBuffIncreaseSkillRangedAggravation,
                                 AddBuffIncreaseAttackAggravation, AddBuffIncreaseSkillAggravation, AddBuffIncreaseMeleeAggravation,
                                 AddBuffIncreaseRangedAggravation>(world, fighter, definition, value, data->aggravateAttack,
                                                               data->aggravateSkill, data->aggravateMelee,
                                                               data->aggravateRanged);
            return;
        }
        case OuterBuff::AddBuffIncreaseMitigationAction: {
            const auto data = definition.ActionData<Data::AddBuffIncreaseMitigationActionData>();
            if (!data) return;
            // Same argument order as for aggravation, with the mitigation kinds and flags.
            MakeModifierRequests<AddBuffIncreaseAttackMeleeMitigation, AddBuffIncreaseAttackRangedMitigation,
                                 AddBuffIncreaseSkillMeleeMitigation, AddBuffIncreaseSkillRangedMitigation,
                                 AddBuffIncreaseAttackMitigation, AddBuffIncreaseSkillMitigation, AddBuffIncreaseMeleeMitigation,
                                 AddBuffIncreaseRangedMitigation>(world, fighter, definition, value, data->mitigateAttack,
                                                               data->mitigateSkill, data->mitigateMelee,
                                                               data->mitigateRanged);
            return;
        }
        // The actions whose request is the stat kind of the same name.
        case OuterBuff::AddBuffIncreaseATKAction:
            // The row value is stored unscaled, and the inner share of the buff is not touched.
            NewHeaderRequest<AddBuffIncreaseATK>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseAttackAction:
            NewHeaderRequest<AddBuffIncreaseAttack>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseAttackCriticalAction:
            NewHeaderRequest<AddBuffIncreaseAttackCritical>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseAttackCriticalDamageAction:
            NewHeaderRequest<AddBuffIncreaseAttackCriticalDamage>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseAttackSpeedAction:
            NewHeaderRequest<AddBuffIncreaseAttackSpeed>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseDEFAction:
            NewHeaderRequest<AddBuffIncreaseDEF>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseHPAction:
            NewHeaderRequest<AddBuffIncreaseHP>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseMoveSpeedAction:
            NewHeaderRequest<AddBuffIncreaseMoveSpeed>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseReceiveHealAction:
            NewHeaderRequest<AddBuffIncreaseReceiveHeal>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseSkillAction:
            NewHeaderRequest<AddBuffIncreaseSkill>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseSkillCriticalAction:
            NewHeaderRequest<AddBuffIncreaseSkillCritical>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseSkillCriticalDamageAction:
            NewHeaderRequest<AddBuffIncreaseSkillCriticalDamage>(world, fighter, definition).increase_outer = value;
            return;
        case OuterBuff::AddBuffIncreaseResistanceAction: {
            const auto data = definition.ActionData<Data::AddBuffIncreaseResistanceActionData>();
            if (!data) return;
            AddBuffIncreaseResistance& request = NewHeaderRequest<AddBuffIncreaseResistance>(world, fighter, definition);
            // The definition says which resistance is raised, the row only by how much.
            request.type = data->type;
            request.increase_outer = value;
            return;
        }
        case OuterBuff::AddBuffIncreaseShieldAction: {
            // Made without the header helper, so the definition's duration and unique name are not
            // passed on for a shield.
            AddBuffIncreaseShield& request = NewRequest<AddBuffIncreaseShield>(world);
            request.targetEntity = fighter;
            request.increase_outer = value;
            return;
        }
        case OuterBuff::AddBuffInjuryInvalidAction: {
            const auto data = definition.ActionData<Data::AddBuffInjuryInvalidActionData>();
            if (!data) return;
            // The value comes from the definition; the row value plays no part.
            NewSourcedRequest<AddBuffInjuryInvalid>(world, fighter, definition).value = data->typeValue;
            return;
        }
        case OuterBuff::AddBuffMarkAction: {
            const auto data = definition.ActionData<Data::AddBuffMarkActionData>();
            if (!data) return;
            // The mark bits also come from the definition, so rows with different values but the
            // same base type ask for the same mark.
            NewSourcedRequest<AddBuffMark>(world, fighter, definition).value = data->markValue;
            return;
        }
        case OuterBuff::AddBuffStackAction: {
            const auto data = definition.ActionData<Data::AddBuffStackActionData>();
            if (!data) return;
            // Filled by hand because a stack request carries the stack name in place of the
            // definition's unique name. The row value is the amount.
            AddBuffStack& request = NewRequest<AddBuffStack>(world);
            request.targetEntity = fighter;
            request.duration = definition.duration;
            request.stackName = data->stackName;
            request.stackValue = value;
            return;
        }
        case OuterBuff::AddResistanceBuffMarkAction: {
            const auto data = definition.ActionData<Data::AddResistanceBuffMarkActionData>();
            if (!data) return;
            AddResistanceBuffMark& request = NewSourcedRequest<AddResistanceBuffMark>(world, fighter, definition);
            // Mark and check option both come from the definition, and the row value is not used.
            request.value = data->markValue;
            request.checkOption = data->checkOption;
            return;
        }
        case OuterBuff::AddBuffSheetSkillAction: {
            const auto data = definition.ActionData<Data::AddBuffSheetSkillActionData>();
            if (!data) return;
            AddBuffSheetSkill& request = NewHeaderRequest<AddBuffSheetSkill>(world, fighter, definition);
            // The definition selects the skill option and row key that the increase is for; the
            // row supplies the increase.
            request.skillOption = data->skillOption;
            request.rowkey = data->rowkey;
            request.increase_outer = value;
            return;
        }
    }
    // An action outside the enum makes nothing.
}

#undef BG_OUTER_STAT_ACTIONS
#undef BG_OUTER_MODIFIER_KINDS

}  // namespace

// The outputs are reset before any check, so a null list or sheet leaves zeros and an empty buff
// list rather than old values. Rows add up, and an id listed twice counts twice. propAddBuffs may
// be null, in which case the "base_unity" ids are dropped.
void BattleHelper::ParsePropertyAddition(const Morvant::Utility::ExcelSheet* propertyAdditionSheet,
                                         const std::vector<std::string>* propertyAdditions,
                                         const std::string& characterId, StringList* propAddBuffs, float& extraHP,
                                         float& extraATK, float& extraDEF, int& skill_01, int& skill_02, int& skill_03,
                                         int& skill_04) {
    extraHP = 0.0f;
    extraATK = 0.0f;
    extraDEF = 0.0f;
    skill_01 = 0;
    skill_02 = 0;
    skill_03 = 0;
    skill_04 = 0;
    if (propAddBuffs != nullptr) propAddBuffs->clear();
    if (propertyAdditions == nullptr || propertyAdditionSheet == nullptr) return;

    const Morvant::Utility::ExcelSheet& sheet = *propertyAdditionSheet;
    for (const std::string& id : *propertyAdditions) {
        // Ids without a row are skipped and do not stop the rest.
        if (!sheet.HasId(id)) continue;
        const std::string type = sheet.GetString(id, "type");
        const float value = sheet.GetFloat(id, "value");
        if (type == "base_unity") {
            // Only the id is kept; ApplyOuterBuffToFighter works from ids and reads base type and
            // value from the sheet itself.
            if (propAddBuffs != nullptr) propAddBuffs->push_back(id);
        } else if (type == "base") {
            // Rows of type "base" count for whichever character is asked about, unlike the "skill"
            // rows below, which are matched against characterId.
            const std::string baseType = sheet.GetString(id, "base_type");
            if (baseType == "ExtraHP") {
                extraHP += value;
            } else if (baseType == "ExtraATK") {
                extraATK += value;
            } else if (baseType == "ExtraDEF") {
                extraDEF += value;
            } else if (baseType.starts_with("Skill_0")) {
                // The prefix is 7 characters long, so the substr is always in range: "Skill_02"
                // leaves "2" and selects skill_02, while "Skill_0" and "Skill_012" select nothing.
                int* skill = SkillOutput(std::string_view(baseType).substr(7), skill_01, skill_02, skill_03, skill_04);
                // Each row is truncated before it is added, so two rows of 1.5 give 2, not 3.
                if (skill != nullptr) *skill = AddSaturated(*skill, engine::TruncateToInt(value));
            }
        } else if (type == "skill") {
            const std::string group = sheet.GetString(id, "skill_group");
            std::string_view owner;
            std::string_view number;
            // For characterId "1001", the group "1001_2" adds to skill_02, and "1002_2" is passed
            // over. The views point into group, which lives until the end of this branch.
            if (!FirstTwoParts(group, owner, number) || owner != characterId) continue;
            int* skill = SkillOutput(number, skill_01, skill_02, skill_03, skill_04);
            if (skill != nullptr) *skill = AddSaturated(*skill, engine::TruncateToInt(value));
        }
    }
}

// Each call makes a fresh set of requests and does not look for earlier ones, so calling it twice
// for one fighter doubles them.
void BattleHelper::ApplyOuterBuffToFighter(const SharedData& sharedData, ecs::World& world, int fighter) {
    ecs::Pool<FighterProperty>& properties = world.GetPool<FighterProperty>();
    if (!properties.Has(fighter)) return;
    // The pointer is copied out, so the loop holds no reference into the property pool while new
    // entities and requests are added.
    const StringList* buffs = properties.Get(fighter).propAdd_buffs;
    if (buffs == nullptr) return;
    const Morvant::Utility::ExcelSheet* sheet = sharedData.propertyAdditionSheet.get();
    // A missing sheet reads as rows without a base type, which no definition answers.
    if (sheet == nullptr) return;
    for (const std::string& id : *buffs) {
        const std::shared_ptr<Definition>* definition = sharedData.outerBuffDefinitions.get(sheet->GetString(id, "base_type"));
        // Covers both a base type without a definition and an entry that holds a null pointer;
        // either way the next id is still handled.
        if (definition == nullptr || !*definition) continue;
        MakeOuterBuffRequests(world, fighter, **definition, sheet->GetFloat(id, "value"));
    }
}

}  // namespace Project::BattleModule
