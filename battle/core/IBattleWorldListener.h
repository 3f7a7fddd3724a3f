#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/core/BattleEnums.h"
#include "battle/core/PresentationServices.h"

namespace Morvant::Utility {
class ExcelSheet;
}  // namespace Morvant::Utility

namespace Project::BattleModule {

// What the battle asks of and reports to the meta layer. Implemented by the meta layer and
// stored in SharedData::battleWorldListener (which may be empty); called on the main thread only.
class IBattleWorldListener {
public:
    virtual ~IBattleWorldListener() = default;

    // Asset label passed with every character model appended to a view.
    virtual std::string GetAssetLabel() = 0;
    virtual int GetABTest(const std::string& type) = 0;
    virtual int GetWorldBossDifficulty() = 0;
    virtual void OnTroopKilled(int entity, const std::string& troopId) = 0;
    virtual void OnHeroKilled(int entity, const std::string& heroId) = 0;
    virtual void OnCharacterDamaged(const std::string& tag, int entity, const std::string& characterId, float damage,
                                    float shieldAbsorb, bool isAttackOrSkill, bool isCritical, bool isDodge,
                                    bool isImmune) = 0;
    virtual void OnCharacterHealed(const std::string& tag, int entity, const std::string& characterId, float healing,
                                   HealOption healOption) = 0;
    virtual std::string GetStageId() = 0;
    // {base HP, base ATK, base DEF}.
    virtual std::vector<float> GetCharacterBaseProperty(const std::string& characterId, int level,
                                                        int heroExtraQuality) = 0;
    // A Category::Character marker (hero, troop, elf or world boss), or null.
    virtual const Category* GetCharacterCategory(const std::string& characterId) = 0;
    // Path of the character's collection object.
    virtual std::string GetCollectionTemplatePath(const std::string& characterId) = 0;
    // The sheet holding the character's row, or null.
    virtual std::shared_ptr<Morvant::Utility::ExcelSheet> GetCharacterSheet(const std::string& characterId) = 0;
};

}  // namespace Project::BattleModule
