#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/core/IBattleWorldListener.h"
#include "battle/view/model/CharacterPlayer.h"

namespace Project {

// The meta layer's answers for the sample content, as the host stands in for it: characters
// come from the sheet "hero" (base properties in its "base_property" column), ids starting
// with 1 are heroes, 2 troops and 3 world bosses; the stage is "1".
class SampleBattleListener final : public BattleModule::IBattleWorldListener {
public:
    std::string GetAssetLabel() override { return {}; }
    int GetABTest(const std::string&) override { return 0; }
    int GetWorldBossDifficulty() override { return 0; }
    void OnTroopKilled(int, const std::string&) override {}
    void OnHeroKilled(int, const std::string&) override {}
    void OnCharacterDamaged(const std::string&, int, const std::string&, float, float, bool, bool, bool, bool) override {}
    void OnCharacterHealed(const std::string&, int, const std::string&, float, BattleModule::HealOption) override {}
    std::string GetStageId() override { return "1"; }
    std::vector<float> GetCharacterBaseProperty(const std::string& characterId, int level, int heroExtraQuality) override;
    const BattleModule::Category* GetCharacterCategory(const std::string& characterId) override;
    std::string GetCollectionTemplatePath(const std::string&) override { return "collections/{0}.json"; }
    std::shared_ptr<Morvant::Utility::ExcelSheet> GetCharacterSheet(const std::string& characterId) override;
};

// Character models of the sample content: "models/<model id>.json", no scale data.
class SampleCharacterConfig final : public BattleModule::ICharacterConfig {
public:
    std::string GetModelAssetPath(const std::string&) override { return "models/{0}.json"; }
    BattleModule::GlobalCharacterData* GetGlobalCharacterData() override { return nullptr; }
    std::string GetSharedCharacterRenderMaterial() override { return {}; }
};

}  // namespace Project
