#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/core/BattleEnums.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"

namespace bt {
class BehaviorTree;
}  // namespace bt

namespace ecs {
class World;
}  // namespace ecs

namespace Project {
class ExcelSheetManager;
}  // namespace Project

namespace Project::BattleModule {

class FighterViewPool;
class SharedData;

// A fighter that cannot be made from its data (a missing listener or sheet, an unknown quality,
// a short base-property array). Nothing of the fighter is created.
class FighterCreationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a description of a character, minion or projectile into an entity with all its
// components and tags, bound to a view from the pool. The caller places the fighter and its
// cell; FighterTransform.cellIndex starts at -1. Main thread only.
class FighterDescriptor {
public:
    struct CharacterDescription {
        std::string characterId;
        std::string characterModelId;
        int level = 0;
        // Carried only; the radius comes from the sheet.
        float fighterRadius = 0.0f;
        int extraQuality = 0;
        int skill1Level = 0;
        int skill2Level = 0;
        int skill3Level = 0;
        int skill4Level = 0;
        float additionPropHP = 0.0f;
        float additionPropATK = 0.0f;
        float additionPropDEF = 0.0f;
        float additionCooldown = 0.0f;
        Party characterParty = Party::Player;
        float hpAdjust = 0.0f;
        float hpAdjustAdd = 0.0f;
        float atkAdjust = 0.0f;
        float atkAdjustAdd = 0.0f;
        float defAdjust = 0.0f;
        float defAdjustAdd = 0.0f;
        float propAdd_ExtraHP = 0.0f;
        float propAdd_ExtraATK = 0.0f;
        float propAdd_ExtraDEF = 0.0f;
        int propAdd_Skill_01 = 0;
        int propAdd_Skill_02 = 0;
        int propAdd_Skill_03 = 0;
        int propAdd_Skill_04 = 0;
        // Outer-buff keys; none differs from empty.
        std::optional<std::vector<std::string>> propAdd_buffs;
        // Empty: not counted in any statistics.
        std::string statisticsId;
    };

    struct MinionDescription {
        engine::Ref<engine::ObjectTemplate> minionTemplate;
        int summoner = -1;
        bt::BehaviorTree* sourceBehavior = nullptr;
        std::string characterId;
        int level = 0;
        int extraQuality = 0;
        int skill1Level = 0;
        int skill2Level = 0;
        int skill3Level = 0;
        int skill4Level = 0;
        // Exactly -1 takes the summoner's value.
        float additionPropHP = 0.0f;
        float additionPropATK = 0.0f;
        float additionPropDEF = 0.0f;
        float additionCooldown = 0.0f;
        // Multiplied by the summoner's.
        float hpAdjust = 0.0f;
        float hpAdjustAdd = 0.0f;
        float atkAdjust = 0.0f;
        float atkAdjustAdd = 0.0f;
        float defAdjust = 0.0f;
        float defAdjustAdd = 0.0f;
        // Takes over the summoner's extras, skill bonuses and outer buffs.
        bool propAdditionUseSummoner = false;
    };

    struct ProjectileDescription {
        engine::Ref<engine::ObjectTemplate> projectileTemplate;
        int emitter = -1;
        bt::BehaviorTree* sourceBehavior = nullptr;
    };

    // Throws FighterCreationError, before anything is created, when the data cannot make it.
    static int CreateCharacterFighter(SharedData& sharedData, FighterViewPool& fighterViewPool, ecs::World& world,
                                      ExcelSheetManager& excelSheetManager, const CharacterDescription& description);
    // -1, creating nothing, when the summoner is not a living fighter.
    static int CreateMinionFighter(SharedData& sharedData, FighterViewPool& fighterViewPool, ecs::World& world,
                                   ExcelSheetManager& excelSheetManager, const MinionDescription& description);
    // -1, creating nothing, when the emitter is not a living fighter.
    static int CreateProjectileFighter(SharedData& sharedData, FighterViewPool& fighterViewPool, ecs::World& world,
                                       const ProjectileDescription& description);

private:
    struct SheetValues;
    struct FillValues;

    // Reads and checks everything the sheets and the listener give for one fighter.
    static SheetValues readSheets(SharedData& sharedData, ExcelSheetManager& excelSheetManager, const FillValues& values);
    // Writes FighterProperty, SkillProperty, the range tag and FighterRadius.
    static void setPropertyWithExcel(SharedData& sharedData, ecs::World& world, int fighter, const FillValues& values,
                                     const SheetValues& sheets);
};

}  // namespace Project::BattleModule
