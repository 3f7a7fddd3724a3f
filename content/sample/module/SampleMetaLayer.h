#pragma once

// The meta layer of the sample: the answers the battle asks of it, the player's settings, and
// the sample battle it plays through the battle world's operations.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/IBattleWorldListener.h"
#include "foundation/IPlayerConfig.h"
#include "battle/view/model/CharacterPlayer.h"
#include "platform/core/Value.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace sample_module {

// What the sample battle saw, filled by the listener's reports.
struct BattleJournal {
    struct Fighter {
        std::string label;       // "P03 Knight"
        std::string statisticsId;  // "P03": the key of its statistics record
        std::string characterId;
        bool player = true;
        float deathTime = -1.0f; // battle seconds; -1 while alive
        bool inSkill = false;    // in a skill motion at the last look
        bool skillSeen = false;
    };
    // What the battle's tasks did, as the meta layer sees it: skill motions begun, buffs,
    // projectiles and minions that appeared, heals reported.
    struct Tally {
        int skills = 0;
        int buffs = 0;
        int projectiles = 0;
        int minions = 0;
        int heals = 0;
    };
    std::map<int, Fighter> fighters;  // by entity
    std::vector<engine::Value> moments;
    Tally tally;
    bool firstHitSeen = false;
    float battleTime = 0.0f;
    int deaths = 0;  // the armies' fighters killed so far

    void Moment(float time, std::string text);
};

// Characters come from the sheets "hero" (ids 1xxx) and "troop" (ids 2xxx), base properties
// from their "base_property" column; the stage is the one the battle plays.
class SampleBattleListener final : public Project::BattleModule::IBattleWorldListener {
public:
    SampleBattleListener(std::string stageId, BattleJournal& journal, const float& battleTime)
        : stageId_(std::move(stageId)), journal_(journal), battleTime_(battleTime) {}

    std::string GetAssetLabel() override { return {}; }
    int GetABTest(const std::string&) override { return 0; }
    int GetWorldBossDifficulty() override { return 0; }
    void OnTroopKilled(int entity, const std::string& troopId) override { Killed(entity, troopId); }
    void OnHeroKilled(int entity, const std::string& heroId) override { Killed(entity, heroId); }
    void OnCharacterDamaged(const std::string& tag, int entity, const std::string& characterId, float damage,
                            float shieldAbsorb, bool isAttackOrSkill, bool isCritical, bool isDodge, bool isImmune) override;
    void OnCharacterHealed(const std::string& tag, int entity, const std::string& characterId, float healing,
                           Project::BattleModule::HealOption option) override;
    std::string GetStageId() override { return stageId_; }
    std::vector<float> GetCharacterBaseProperty(const std::string& characterId, int level, int heroExtraQuality) override;
    const Project::BattleModule::Category* GetCharacterCategory(const std::string& characterId) override;
    std::string GetCollectionTemplatePath(const std::string&) override { return "collections/{0}.json"; }
    std::shared_ptr<Morvant::Utility::ExcelSheet> GetCharacterSheet(const std::string& characterId) override;

private:
    void Killed(int entity, const std::string& characterId);

    std::string stageId_;
    BattleJournal& journal_;
    const float& battleTime_;
};

class SamplePlayerConfig final : public Project::IPlayerConfig {
public:
    std::string GetCurrentLocalizationName() override { return "English"; }
    bool IsAutoCastAcitveSkill() override { return true; }
    bool IsPlayBattleEffect() override { return true; }
    bool IsUseIntelligentView() override { return false; }
};

// Character models of the sample content: "models/<model id>.json", no scale data.
class SampleCharacterConfig final : public Project::BattleModule::ICharacterConfig {
public:
    std::string GetModelAssetPath(const std::string&) override { return "models/{0}.json"; }
    Project::BattleModule::GlobalCharacterData* GetGlobalCharacterData() override { return nullptr; }
    std::string GetSharedCharacterRenderMaterial() override { return {}; }
};

// Registers "Project.Sample.SampleBattle": Begin(seed), Advance() (from the driver's frame),
// IsFinished(), Report(); and the sample's script task "SampleBattleCry".
void RegisterSampleBattle(engine::TypeRegistry& registry);
// The driver's frame hook: moves the sample battle on.
void AdvanceSampleBattle();

}  // namespace sample_module
