/*
 * Tasks that read a fighter's values, its skill values and the fighter it stems from into shared
 * variables. A value option picks a row of a compile-time table, and the type that row's function
 * returns picks the variable written. A skill value joins a number from the skill's sheet row with
 * the inner and outer buff parts under two options. The source task follows links from fighter to
 * fighter. Missing data leaves the two value tasks' variables as they were, whereas the source
 * task stores -1.
 */
#include "battle/tasks/values/FighterValueTasks.h"

#include <algorithm>
#include <array>
#include <variant>

#include "battle/core/BattleTags.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/SheetSkillKey.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/fighters/FighterView.h"
#include "foundation/sheets/ExcelSheetRow.h"
#include "platform/core/Clamp01.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// A reading's value; its alternative names the store variable it goes to.
using Reading = std::variant<int, float, std::string>;

// What a reading sees of one fighter.
struct ReadingInput {
    // These are references into the pools, so an input must not outlive the getValue call that
    // builds it.
    const SharedData& shared;
    int fighter;
    ValueCombination c;
    const FighterValue& value;
    const FighterProperty& property;

    // Worked out on request, so readings that do not need the maximum do not trigger the helper.
    [[nodiscard]] float MaxHP() const { return BattleHelper::GetFighterMaxHP(shared, fighter, c); }
};

// Damage taken over the maximum HP, limited to [0, 1]; 0 when the maximum is 0.
float DamagedRatio(double damaged, float maxHP) {
    // Keeps the division below from running with a zero divisor.
    if (maxHP == 0.0f) return 0.0f;
    // Damage totals are not bounded by the maximum: 25 over 100 gives 0.25, while 150 over 100
    // gives 1.5 and is cut to 1.
    return static_cast<float>(engine::Clamp01(damaged / static_cast<double>(maxHP)));
}

// Empty when the fighter has no transform entry or no view. That is still a reading, so the caller
// passes the empty text on to setString and does not skip the store.
std::string SkinIdOf(const ReadingInput& in) {
    const auto& transforms = *in.shared.FighterTransformPool;
    if (!transforms.Has(in.fighter)) return {};
    const FighterView* view = transforms.Get(in.fighter).view.get();
    if (!view) return {};
    std::string characterId;
    std::string skinId;
    // The parser fills both parts of the model id; only the skin part is wanted here.
    BattleHelper::ParseModelId(view->GetCharacterModelId(), characterId, skinId);
    return skinId;
}

// The functions are lambdas without captures, which turn into plain function pointers and let the
// whole table be constexpr. The option is not consulted on lookup; it exists so that the row order
// can be checked at compile time.
struct ValueReading {
    ValueOption option;
    Reading (*read)(const ReadingInput&);
};

// One row per ValueOption, in value order.
constexpr std::array<ValueReading, 31> kReadings{{
    {ValueOption::CurrentHP, [](const ReadingInput& in) -> Reading { return in.value.currentHP; }},
    {ValueOption::MaxHP, [](const ReadingInput& in) -> Reading { return in.MaxHP(); }},
    {ValueOption::HPRatio,
     [](const ReadingInput& in) -> Reading {
         // Taken once because it calls the helper. A maximum of 0 or less reads as 0, and unlike
         // the damage ratios the result is not limited to 1.
         const float max = in.MaxHP();
         return max > 0.0f ? in.value.currentHP / max : 0.0f;
     }},
    {ValueOption::CurrentShield, [](const ReadingInput& in) -> Reading { return in.value.currentShield; }},
    {ValueOption::MaxShield, [](const ReadingInput& in) -> Reading { return in.value.maxShield(); }},
    {ValueOption::ShieldRatio,
     [](const ReadingInput& in) -> Reading {
         // The test is on the current shield, so a fighter with none left reads 0 without
         // dividing.
         return in.value.currentShield > 0.0f ? in.value.currentShield / in.value.maxShield() : 0.0f;
     }},
    {ValueOption::CurrentATK,
     [](const ReadingInput& in) -> Reading { return BattleHelper::GetFighterATK(in.shared, in.fighter, in.c); }},
    {ValueOption::CurrentDEF,
     [](const ReadingInput& in) -> Reading { return BattleHelper::GetFighterDEF(in.shared, in.fighter, in.c); }},
    {ValueOption::AttackAcceptCount, [](const ReadingInput& in) -> Reading { return in.value.recAttackAcceptCount; }},
    {ValueOption::SkillAcceptCount, [](const ReadingInput& in) -> Reading { return in.value.recSkillAcceptCount; }},
    {ValueOption::TotalDamageAcceptCount,
     [](const ReadingInput& in) -> Reading { return in.value.recAttackAcceptCount + in.value.recSkillAcceptCount; }},
    {ValueOption::AttackDamagedValue,
     [](const ReadingInput& in) -> Reading { return static_cast<float>(in.value.recAttackDamagedValue); }},
    {ValueOption::SkillDamagedValue,
     [](const ReadingInput& in) -> Reading { return static_cast<float>(in.value.recSkillDamagedValue); }},
    {ValueOption::TotalDamagedValue,
     [](const ReadingInput& in) -> Reading {
         // The sum is made before narrowing to float. The cast also selects the float alternative
         // of Reading, and with it the float variable.
         return static_cast<float>(in.value.recAttackDamagedValue + in.value.recSkillDamagedValue);
     }},
    {ValueOption::AttackDamagedDivideMaxHPRatio,
     [](const ReadingInput& in) -> Reading { return DamagedRatio(in.value.recAttackDamagedValue, in.MaxHP()); }},
    {ValueOption::SkillDamagedDivideMaxHPRatio,
     [](const ReadingInput& in) -> Reading { return DamagedRatio(in.value.recSkillDamagedValue, in.MaxHP()); }},
    {ValueOption::TotalDamagedDivideMaxHPRatio,
     [](const ReadingInput& in) -> Reading {
         // The limit applies to the joined damage: 80 by attacks and 60 by skills over 100 HP give
         // 1, whereas adding the two separate ratios would give 1.4.
         return DamagedRatio(in.value.recAttackDamagedValue + in.value.recSkillDamagedValue, in.MaxHP());
     }},
    {ValueOption::HealAcceptCount, [](const ReadingInput& in) -> Reading { return in.value.recHealAcceptCount; }},
    {ValueOption::HealedValue, [](const ReadingInput& in) -> Reading { return in.value.recHealedValue; }},
    {ValueOption::Level, [](const ReadingInput& in) -> Reading { return in.property.level; }},
    {ValueOption::Skill_1_Level,
     [](const ReadingInput& in) -> Reading { return in.property.skill_1_Level + in.property.propAdd_Skill_01; }},
    {ValueOption::Skill_2_Level,
     [](const ReadingInput& in) -> Reading { return in.property.skill_2_Level + in.property.propAdd_Skill_02; }},
    {ValueOption::Skill_3_Level,
     [](const ReadingInput& in) -> Reading { return in.property.skill_3_Level + in.property.propAdd_Skill_03; }},
    {ValueOption::Skill_4_Level,
     [](const ReadingInput& in) -> Reading { return in.property.skill_4_Level + in.property.propAdd_Skill_04; }},
    {ValueOption::DeathCount, [](const ReadingInput& in) -> Reading { return in.value.deathCount; }},
    {ValueOption::CharacterId, [](const ReadingInput& in) -> Reading { return in.property.characterId; }},
    {ValueOption::SkinId, [](const ReadingInput& in) -> Reading { return SkinIdOf(in); }},
    {ValueOption::MoveSpeed,
     [](const ReadingInput& in) -> Reading { return BattleHelper::GetFighterMoveSpeed(in.shared, in.fighter, in.c); }},
    {ValueOption::BaseQuality, [](const ReadingInput& in) -> Reading { return in.property.baseQuality; }},
    {ValueOption::ExtraQuality, [](const ReadingInput& in) -> Reading { return in.property.extraQuality; }},
    {ValueOption::TotalQuality,
     [](const ReadingInput& in) -> Reading { return in.property.baseQuality + in.property.extraQuality; }},
}};

// Guards the direct indexing in GetFighterValue::getValue. Two swapped rows fail here, and so does
// a missing one: the array then ends in a zeroed row, whose option value 0 does not equal its
// index. When adding an option, put its row at its value and raise the array size.
constexpr bool InValueOrder() {
    for (std::size_t i = 0; i < kReadings.size(); ++i)
        if (static_cast<std::size_t>(kReadings[i].option) != i) return false;
    return true;
}
static_assert(InValueOrder(), "a reading's row is its option's value");

// The sheet-skill buff value on key, 0 without the map or the key.
float BuffValue(const StringFloatDictionary* values, const std::string& key) {
    const float* found = values ? values->get(key) : nullptr;
    return found ? *found : 0.0f;
}

// Null for an option outside the four skills; the caller then stores nothing.
const Morvant::Utility::ExcelSheet::Row* SkillRow(const SkillProperty& skills, SkillOption option) {
    switch (option) {
        case SkillOption::Skill01: return skills.skill_1;
        case SkillOption::Skill02: return skills.skill_2;
        case SkillOption::Skill03: return skills.skill_3;
        case SkillOption::Skill04: return skills.skill_4;
        default: return nullptr;
    }
}

// The joined value, or false when the options name no rule. ExceptInnerBuff is All with
// the inner part left out (adding 0 changes no value).
bool JoinSkillValue(float v, float outer, float inner, ValueCombination combination, SkillAdditionOption addition,
                    float& result) {
    float innerPart = 0.0f;
    // SheetDataOnly and BuffOnly return from here, so the addition option plays no part for them,
    // not even when it names no rule. BuffOnly counts both buff parts.
    switch (combination) {
        case ValueCombination::All: innerPart = inner; break;
        case ValueCombination::ExceptInnerBuff: break;
        case ValueCombination::SheetDataOnly: result = v; return true;
        case ValueCombination::BuffOnly: result = outer + inner; return true;
        default: return false;
    }
    // With a sheet value of 100, outer 0.2 and inner 0.1, All gives 100.3 for Plus, 30 for
    // Multiply and 130 for MultiplyOnePlus. ExceptInnerBuff drops the 0.1 and gives 100.2, 20 and
    // 120.
    switch (addition) {
        case SkillAdditionOption::Plus: result = v + outer + innerPart; return true;
        case SkillAdditionOption::Multiply: result = v * (outer + innerPart); return true;
        case SkillAdditionOption::MultiplyOnePlus: result = v * (1.0f + outer + innerPart); return true;
        default: return false;
    }
}

}  // namespace

bt::TaskStatus GetFighterValue::OnUpdateInherit() {
    if (bound()) getValue(SelfOrLiveSingle(isTargetSelf, target));
    return bt::TaskStatus::Success;
}

// Repeats the bound test, so it does not depend on having been reached through the update.
void GetFighterValue::getValue(int fighterEntity) {
    // The unsigned cast lets a single upper limit do: a negative option would become a huge index
    // and be turned away with the ones past the table.
    const auto index = static_cast<std::size_t>(valueOption);
    if (!bound() || index >= kReadings.size()) return;
    const auto& values = *shared().FighterValuePool;
    const auto& properties = *shared().FighterPropertyPool;
    // Both entries are required, even for a reading that uses only one of them, because the input
    // holds a reference to each.
    if (!values.Has(fighterEntity) || !properties.Has(fighterEntity)) return;
    const ReadingInput input{shared(), fighterEntity, valueCombination, values.Get(fighterEntity),
                             properties.Get(fighterEntity)};
    const Reading reading = kReadings[index].read(input);
    // Exactly one setter runs. HPRatio is a float, so only setFloat is called for it; the last
    // branch can take the string without a test because no other alternative remains.
    if (const int* i = std::get_if<int>(&reading)) setInt(*i);
    else if (const float* f = std::get_if<float>(&reading)) setFloat(*f);
    else setString(std::get<std::string>(reading));
}

void GetFighterValue::Reflect(engine::TypeBuilder<GetFighterValue>& type) {
    type.Name(std::string(kTaskNamespace) + "GetFighterValue").Base<BaseAction>();
    type.Field("isTargetSelf", &GetFighterValue::isTargetSelf);
    type.Field("target", &GetFighterValue::target);
    type.Field("valueOption", &GetFighterValue::valueOption);
    type.Field("valueCombination", &GetFighterValue::valueCombination);
    type.Field("storeInt", &GetFighterValue::storeInt);
    type.Field("storeFloat", &GetFighterValue::storeFloat);
    type.Field("storeString", &GetFighterValue::storeString);
}

bt::TaskStatus GetSkillValue::OnUpdateInherit() {
    if (bound()) getValue(SelfOrLiveSingle(isTargetSelf, target));
    return bt::TaskStatus::Success;
}

void GetSkillValue::getValue(int fighterEntity) {
    if (!bound()) return;
    const std::string key = SheetSkillKey::Of(skillOption, rowkey.Value());
    // Without a buff entry both parts stay 0. A sheet value of 100 then gives 100 with Plus and
    // MultiplyOnePlus, but 0 with Multiply.
    float inner = 0.0f;
    float outer = 0.0f;
    if (pool<BuffSheetSkill>().Has(fighterEntity)) {
        const BuffSheetSkill& buffs = pool<BuffSheetSkill>().Get(fighterEntity);
        // Buffs are looked up by the key built from skill and row key together, while the sheet
        // row further down is asked with the plain row key, since the row already belongs to one
        // skill.
        inner = BuffValue(buffs.resultIncrease_inner, key);
        outer = BuffValue(buffs.resultIncrease_outer, key);
    }
    const auto& skills = *shared().SkillPropertyPool;
    // A fighter without skill properties ends the read here, even for BuffOnly, which would not
    // need the sheet.
    if (!skills.Has(fighterEntity)) return;
    const Morvant::Utility::ExcelSheet::Row* row = SkillRow(skills.Get(fighterEntity), skillOption);
    if (!row) return;
    float result = 0.0f;
    // Option pairs without a rule answer false, and the variable then keeps its old value and does
    // not receive the 0 that result starts with.
    if (JoinSkillValue(row->GetFloat(rowkey.Value()), outer, inner, valueCombination, skillAdditionOption, result))
        storeFloat.SetValue(result);
}

void GetSkillValue::Reflect(engine::TypeBuilder<GetSkillValue>& type) {
    type.Name(std::string(kTaskNamespace) + "GetSkillValue").Base<BaseAction>();
    type.Field("isTargetSelf", &GetSkillValue::isTargetSelf);
    type.Field("target", &GetSkillValue::target);
    type.Field("skillOption", &GetSkillValue::skillOption);
    type.Field("rowkey", &GetSkillValue::rowkey);
    type.Field("valueCombination", &GetSkillValue::valueCombination);
    type.Field("skillAdditionOption", &GetSkillValue::skillAdditionOption);
    type.Field("storeFloat", &GetSkillValue::storeFloat);
}

bt::TaskStatus GetFighterSource::OnUpdateInherit() {
    // The result is stored even when nothing was found, so -1 replaces an earlier fighter. The
    // search finishes before the store is written, so target and storeFighter may be the same
    // variable.
    if (bound()) storeFighter.Value()->Single(findSource(target.Value()->Single(), sourceOption));
    return bt::TaskStatus::Success;
}

// Parent and Origin are answered from the first fighter's own entry; only the two ParentMinion
// options walk the chain. If 9 stems from 5 with root source 2, and 5 but not 9 has the minion
// tag, then Parent and ParentMinion both give 5 and Origin gives 2, provided they are all alive.
int GetFighterSource::findSource(int targetEntity, SourceOption option) const {
    if (!bound()) return -1;
    const auto& sources = *shared().FighterSourcePool;
    // A chain is never longer than the ids handed out; the bound stops a chain that loops.
    for (int e = targetEntity, steps = ecs().GetEntityIdCount(); IsEntityFighterAndAlive(e) && steps >= 0; --steps) {
        // The tags are tested before moving on, so a starting fighter that already carries the tag
        // is itself the answer. It also lets a tagged fighter without a source entry be found.
        if (option == SourceOption::ParentMinion && shared().TagMinionPool->Has(e)) return e;
        if (option == SourceOption::ParentMinionOrCharacter && shared().TagCharacterPool->Has(e)) return e;
        if (!sources.Has(e)) return -1;
        const FighterSource& source = sources.Get(e);
        switch (option) {
            case SourceOption::Parent: return IsEntityFighterAndAlive(source.source) ? source.source : -1;
            case SourceOption::Origin: return IsEntityFighterAndAlive(source.rootSource) ? source.rootSource : -1;
            case SourceOption::ParentMinion:
            // The break leaves the switch and not the loop, so the next pass first checks that the
            // new fighter is alive. A dead link therefore ends the walk, even if a tagged fighter
            // lies beyond it.
            case SourceOption::ParentMinionOrCharacter: e = source.source; break;
            default: return -1;
        }
    }
    // Reached when the start or a link is not a live fighter, or when the step bound runs out.
    return -1;
}

void GetFighterSource::Reflect(engine::TypeBuilder<GetFighterSource>& type) {
    type.Name(std::string(kTaskNamespace) + "GetFighterSource").Base<BaseAction>();
    type.Field("target", &GetFighterSource::target);
    type.Field("sourceOption", &GetFighterSource::sourceOption);
    type.Field("storeFighter", &GetFighterSource::storeFighter);
}

}  // namespace Project::BattleModule::BehaviourTasks
