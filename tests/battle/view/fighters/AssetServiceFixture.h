/*
 * Prepares a fighter scene in which character collections are found through catalogs rather than
 * handed in by the test. SetUp builds the ordinary scene, points the asset service at a cache in a
 * temporary folder and installs a listener that supplies the address pattern. A test then
 * registers its own catalog before it loads anything. The service is shared by the whole process,
 * so it is reset before and after a test.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FighterTestSupport.h"
#include "battle/core/IBattleWorldListener.h"
#include "platform/assets/Addressables.h"
#include "support/TempFolder.h"

namespace fvtest {

// Answers the collection path; nothing else is asked here.
class PathListener final : public IBattleWorldListener {
public:
    std::string GetAssetLabel() override { return {}; }
    int GetABTest(const std::string&) override { return 0; }
    int GetWorldBossDifficulty() override { return 0; }
    void OnTroopKilled(int, const std::string&) override {}
    void OnHeroKilled(int, const std::string&) override {}
    void OnCharacterDamaged(const std::string&, int, const std::string&, float, float, bool, bool, bool, bool) override {}
    void OnCharacterHealed(const std::string&, int, const std::string&, float, HealOption) override {}
    std::string GetStageId() override { return {}; }
    std::vector<float> GetCharacterBaseProperty(const std::string&, int, int) override { return {}; }
    const Category* GetCharacterCategory(const std::string&) override { return nullptr; }
    // The id takes the place of {0}: character 1001 gives Collections/1001.json.
    std::string GetCollectionTemplatePath(const std::string&) override { return "Collections/{0}.json"; }
    std::shared_ptr<Morvant::Utility::ExcelSheet> GetCharacterSheet(const std::string&) override { return nullptr; }
};

// Fighters whose pool loads through the asset service, with a cache folder of the test's own.
class AssetServiceFixture : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        assets::Addressables::Reset();
        assets::AddressablesSettings settings;
        settings.cacheFolder = folder / "cache";
        assets::Addressables::Configure(settings);
        // This has to follow the base SetUp, which creates the battle object.
        battle->shared.battleWorldListener = std::make_shared<PathListener>();
    }
    void TearDown() override {
        // The scene is torn down first, while the service it loads through is still configured.
        FighterFixture::TearDown();
        assets::Addressables::Reset();
    }
    // A failing ASSERT_EQ leaves only this helper; the calling SetUp or test goes on.
    static void RegisterCatalog(const std::filesystem::path& path) {
        auto handle = assets::Addressables::LoadContentCatalogAsync(path);
        ASSERT_EQ(handle.Status(), assets::AsyncOperationStatus::Succeeded);
        assets::Addressables::Release(handle);
    }
    testsupport::TempFolder folder{"fighter-pool-assets"};
};

}  // namespace fvtest
