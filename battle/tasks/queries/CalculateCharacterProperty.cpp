/*
 * Works out what a fighter's HP, ATK and DEF would be at another level and quality, without
 * changing the fighter. The requested quality is first turned into an extra quality relative to
 * the base quality, then the listener supplies the three base values, and BattleHelper joins each
 * with the fighter's own state. Every early return gives Success and leaves the stores as they
 * were, so a tree cannot tell from the status whether values were written.
 */
#include "battle/tasks/queries/CalculateCharacterProperty.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/core/FighterComponents.h"
#include "battle/core/IBattleWorldListener.h"
#include "battle/core/QualityNames.h"
#include "battle/systems/BattleHelper.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetRow.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// The quality the character sheet's row names exactly; without a row or a known name, the
// one the factory gave the fighter from the same cell.
int BaseQualityOf(IBattleWorldListener& listener, const FighterProperty& property) {
    const auto sheet = listener.GetCharacterSheet(property.characterId);
    const Morvant::Utility::ExcelSheet::Row* row = sheet ? sheet->GetRow(property.characterId) : nullptr;
    // The start value is only a target for the parse: it is returned only when TryParseQuality
    // succeeds, else the stored baseQuality is used.
    Quality quality = Quality::common;
    if (row && TryParseQuality(row->GetString("quality"), quality)) return static_cast<int>(quality);
    return property.baseQuality;
}

}  // namespace

bt::TaskStatus CalculateCharacterProperty::OnUpdateInherit() {
    if (!bound() || !shared().battleWorldListener) return bt::TaskStatus::Success;
    const int fighter = target.Value()->Single();
    // Both tests come before Get, which is then called only for a live fighter that has
    // properties.
    if (!IsEntityFighterAndAlive(fighter) || !shared().FighterPropertyPool->Has(fighter)) return bt::TaskStatus::Success;
    IBattleWorldListener& listener = *shared().battleWorldListener;
    const FighterProperty& property = shared().FighterPropertyPool->Get(fighter);

    // With a base of 2, a characterQuality of 5 gives an extra quality of max(3, 2) = 3, while 3
    // gives max(1, 2) = 2.
    const int baseQuality = BaseQualityOf(listener, property);
    // The second operand is the base quality, not 0.
    const int extraQuality = characterQuality.Value() < 0 ? property.extraQuality
                                                           : std::max(characterQuality.Value() - baseQuality, baseQuality);
    // The level is handed on unchanged, the default -1 included. The answer is read by position: 0
    // is HP, 1 is ATK, 2 is DEF.
    const std::vector<float> base = listener.GetCharacterBaseProperty(property.characterId, characterLevel.Value(), extraQuality);
    if (base.size() < 3) return bt::TaskStatus::Success;
    const SharedData& data = shared();
    if (!storeHP.IsNone()) storeHP.SetValue(BattleHelper::GetFighterMaxHP(data, fighter, base[0], valueCombination));
    if (!storeATK.IsNone()) storeATK.SetValue(BattleHelper::GetFighterATK(data, fighter, base[1], valueCombination));
    if (!storeDEF.IsNone()) storeDEF.SetValue(BattleHelper::GetFighterDEF(data, fighter, base[2], valueCombination));
    return bt::TaskStatus::Success;
}

void CalculateCharacterProperty::Reflect(engine::TypeBuilder<CalculateCharacterProperty>& type) {
    type.Name(std::string(kTaskNamespace) + "CalculateCharacterProperty").Base<BaseAction>();
    type.Field("target", &CalculateCharacterProperty::target);
    type.Field("characterLevel", &CalculateCharacterProperty::characterLevel);
    type.Field("characterQuality", &CalculateCharacterProperty::characterQuality);
    type.Field("valueCombination", &CalculateCharacterProperty::valueCombination);
    type.Field("storeHP", &CalculateCharacterProperty::storeHP);
    type.Field("storeATK", &CalculateCharacterProperty::storeATK);
    type.Field("storeDEF", &CalculateCharacterProperty::storeDEF);
}

}  // namespace Project::BattleModule::BehaviourTasks
