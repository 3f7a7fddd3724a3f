#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BattleWorldHarness.h"
#include "battle/core/IBattleWorldListener.h"
#include "battle/view/fighters/Category.h"
#include "foundation/sheets/ExcelSheet.h"
#include "foundation/sheets/ExcelSheetManager.h"

namespace Project::BattleModule::worldtest {

inline std::string ReadSample(const std::string& relativePath) {
    std::ifstream in(std::string(BG_SOURCE_DIR) + "/content/sample/" + relativePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The meta layer's answers for the tests: one character sheet, categories and base properties
// by character id, a stage id and an asset label.
class FakeBattleListener final : public IBattleWorldListener {
public:
    std::shared_ptr<Morvant::Utility::ExcelSheet> characterSheet;
    std::map<std::string, const Category*> categories;
    std::map<std::string, std::vector<float>> baseProperties;
    std::vector<float> defaultBase{1000.0f, 100.0f, 50.0f};
    std::string stageId = "stage_7";
    std::string assetLabel = "label";

    std::string GetAssetLabel() override { return assetLabel; }
    int GetABTest(const std::string&) override { return 0; }
    int GetWorldBossDifficulty() override { return 0; }
    void OnTroopKilled(int, const std::string&) override {}
    void OnHeroKilled(int, const std::string&) override {}
    void OnCharacterDamaged(const std::string&, int, const std::string&, float, float, bool, bool, bool, bool) override {}
    void OnCharacterHealed(const std::string&, int, const std::string&, float, HealOption) override {}
    std::string GetStageId() override { return stageId; }
    std::vector<float> GetCharacterBaseProperty(const std::string& id, int, int) override {
        auto found = baseProperties.find(id);
        return found == baseProperties.end() ? defaultBase : found->second;
    }
    const Category* GetCharacterCategory(const std::string& id) override {
        auto found = categories.find(id);
        return found == categories.end() ? nullptr : found->second;
    }
    std::string GetCollectionTemplatePath(const std::string&) override { return "collections/{0}.json"; }
    std::shared_ptr<Morvant::Utility::ExcelSheet> GetCharacterSheet(const std::string&) override { return characterSheet; }
};

// The harness with a listener over the sample "hero" sheet and a sheet manager holding the
// sample "skill" sheet.
class FighterFactoryTest : public BattleWorldHarness {
protected:
    void SetUp() override {
        BattleWorldHarness::SetUp();
        BeforeBuild();
        Build();
        listener = std::make_shared<FakeBattleListener>();
        listener->characterSheet = std::make_shared<Morvant::Utility::ExcelSheet>();
        listener->characterSheet->Parse(ReadSample("sheets/hero.json"));
        listener->categories = {{"1001", &Category::Hero::Instance},
                                {"1002", &Category::Hero::Instance},
                                {"2001", &Category::Troop::Instance},
                                {"3001", &Category::WorldBoss::Instance}};
        shared->battleWorldListener = listener;
        sheets = engine::GameObject::Create("Sheets")->AddComponent<ExcelSheetManager>();
        sheets->Append(ReadSample("sheets/skill.json"), "skill");
        shared->excelSheetManager = sheets;
    }

    // Chooses the systems (the recording ones unless a test sets buildSystems).
    virtual void BeforeBuild() {}

    FighterDescriptor::CharacterDescription Hero(const std::string& id = "1001", Party party = Party::Player) {
        FighterDescriptor::CharacterDescription d;
        d.characterId = id;
        d.characterModelId = id;
        d.level = 3;
        d.skill1Level = 1;
        d.skill2Level = 1;
        d.characterParty = party;
        d.hpAdjust = 1.0f;
        d.atkAdjust = 1.0f;
        d.defAdjust = 1.0f;
        return d;
    }
    int Create(const FighterDescriptor::CharacterDescription& d) {
        return FighterDescriptor::CreateCharacterFighter(*shared, *pool, *ecs, *sheets, d);
    }

    std::shared_ptr<FakeBattleListener> listener;
    ExcelSheetManager* sheets = nullptr;
};

}  // namespace Project::BattleModule::worldtest
