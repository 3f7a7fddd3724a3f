#include "apps/SampleBattleListener.h"

#include "battle/view/fighters/Category.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetManager.h"

namespace Project {

std::vector<float> SampleBattleListener::GetCharacterBaseProperty(const std::string& characterId, int, int) {
    const auto sheet = GetCharacterSheet(characterId);
    return sheet ? sheet->GetFloatArray1(characterId, "base_property") : std::vector<float>{};
}

const BattleModule::Category* SampleBattleListener::GetCharacterCategory(const std::string& characterId) {
    switch (characterId.empty() ? '\0' : characterId.front()) {
        case '1': return &BattleModule::Category::Hero::Instance;
        case '2': return &BattleModule::Category::Troop::Instance;
        case '3': return &BattleModule::Category::WorldBoss::Instance;
        default: return nullptr;
    }
}

std::shared_ptr<Morvant::Utility::ExcelSheet> SampleBattleListener::GetCharacterSheet(const std::string&) {
    return ExcelSheetManager::Instance()->GetSheet("hero");
}

}  // namespace Project
