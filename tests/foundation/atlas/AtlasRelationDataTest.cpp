#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FoundationTypes.h"
#include "foundation/atlas/AtlasBindingHelper.h"
#include "foundation/atlas/AtlasRelationData.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace Project::Atlas {
namespace {

using Ids = std::vector<std::string>;

AtlasRelationData::AtlasRelation Relation(std::string ui, std::optional<Ids> atlases) {
    return {std::move(ui), std::move(atlases)};
}

TEST(AtlasRelationDataTest, NewAssetStartsWithTheServiceDefaults) {
    const AtlasRelationData data;
    EXPECT_EQ(data.ProgressCheckTimerInMs, 100);
    EXPECT_TRUE(data.EnableUIRelationMethod);
    EXPECT_TRUE(data.EnableClearUnusedOnPause);
    EXPECT_TRUE(data.EnablePreloadAfterLogin);
    EXPECT_EQ(data.PreloadAfterLoginDelayMs, 0);
    EXPECT_FLOAT_EQ(data.UIRelationTimoutSec, 2.0f);
    EXPECT_EQ(data.CleanAtlasUnloadAssetsThreshold, 10);
    EXPECT_TRUE(data.EnableAtlasDebugLog);
    EXPECT_FALSE(data.EnableVariant);
    ASSERT_TRUE(data.relations && data.includeInBuildList && data.enssentialAtlasList && data.preloadAfterLoginList);
    EXPECT_TRUE(data.relations->empty());

    RegisterFoundationTypes();
    const auto* type = engine::TypeRegistry::BuiltIn().Find("Project.Atlas.AtlasRelationData");
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->fields.size(), 13u);
    EXPECT_EQ(type->fields.front().name, "ProgressCheckTimerInMs");
    EXPECT_EQ(type->fields.back().name, "preloadAfterLoginList");
}

TEST(AtlasRelationDataTest, TemplateLookupTakesTheFirstRelationOfTheIdOrItsAsyncForm) {
    AtlasRelationData data;
    data.relations = {Relation("uiasync/shop", Ids{"a/shop"}), Relation("ui/bag", Ids{"a/bag1"}),
                      Relation("ui/bag", Ids{"a/bag2"}), Relation("ui/none", std::nullopt)};
    ASSERT_NE(data.GetUIRelationAtlasIds("ui/shop"), nullptr);
    EXPECT_EQ(*data.GetUIRelationAtlasIds("ui/shop"), Ids{"a/shop"});
    EXPECT_EQ(*data.GetUIRelationAtlasIds("ui/bag"), Ids{"a/bag1"});
    EXPECT_EQ(data.GetUIRelationAtlasIds("UI/bag"), nullptr);  // exact, case-sensitive
    EXPECT_EQ(data.GetUIRelationAtlasIds("ui/none"), nullptr);
    EXPECT_EQ(data.GetUIRelationAtlasIds("ui/missing"), nullptr);

    EXPECT_EQ(AtlasRelationData::AsyncAssetId("main/ui/a/ui/b"), "main/uiasync/a/uiasync/b");
    EXPECT_EQ(AtlasRelationData::AsyncAssetId("uiasync/shop"), "uiasync/shop");

    data.relations.reset();
    EXPECT_EQ(data.GetUIRelationAtlasIds("ui/shop"), nullptr);
}

TEST(AtlasRelationDataTest, ListMembershipIsExactAndMissingListsHoldNothing) {
    AtlasRelationData data;
    data.enssentialAtlasList = Ids{"atlas/common"};
    data.includeInBuildList = Ids{"atlas/login"};
    EXPECT_TRUE(data.IsEnssential("atlas/common"));
    EXPECT_FALSE(data.IsEnssential("atlas/Common"));
    EXPECT_TRUE(data.IsIncluedInBuild("atlas/login"));
    EXPECT_FALSE(data.IsIncluedInBuild("atlas/common"));

    data.includeInBuildList.reset();
    data.enssentialAtlasList.reset();
    EXPECT_FALSE(data.IsIncluedInBuild("atlas/login"));
    EXPECT_FALSE(data.IsEnssential("atlas/common"));
}

TEST(AtlasRelationDataTest, ReportsListFrequentAtlasesAndTheUsersOfTheHeadAtlas) {
    AtlasRelationData data;
    const std::string head(AtlasRelationData::kUsageReportAtlas);
    data.relations.emplace();
    for (int i = 0; i < 11; ++i) {
        Ids atlases{"z/eleven", head};
        if (i < 10) atlases.push_back("a/ten");
        data.relations->push_back(Relation("ui/view" + std::to_string(i), atlases));
    }
    data.relations->push_back(Relation("ui/empty", std::nullopt));

    engine::LogCapture log;
    data.PrintAtlasFrequency();
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{head + "  cnt: 11", "z/eleven  cnt: 11"}));

    log.Clear();
    data.PrintAtlasUsuage();
    ASSERT_EQ(log.Lines().size(), 11u);
    EXPECT_EQ(log.Lines().front().text, "ui/view0");
    EXPECT_EQ(log.Lines().back().text, "ui/view10");
    EXPECT_EQ(log.Lines().front().type, engine::LogType::Info);

    data.relations.reset();
    log.Clear();
    data.PrintAtlasFrequency();
    data.PrintAtlasUsuage();
    EXPECT_TRUE(log.Lines().empty());
}

TEST(AtlasRelationDataTest, BindingHelperCopiesItsFlagOnEdit) {
    AtlasBindingHelper::EnableAtlasDebugLog = false;
    AtlasBindingHelper helper;
    helper.EnableDebugLog = true;
    EXPECT_FALSE(AtlasBindingHelper::EnableAtlasDebugLog);
    helper.OnValidate();
    EXPECT_TRUE(AtlasBindingHelper::EnableAtlasDebugLog);
    AtlasBindingHelper::EnableAtlasDebugLog = false;
}

}  // namespace
}  // namespace Project::Atlas
