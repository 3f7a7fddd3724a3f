/*
 * Checks how a manager files parsed sheets under asset names and hands them to receivers
 * registered under the sheet's own name. A data sheet is handed over during Append, whereas a
 * sheet whose asset name matches an injected localization name goes to a second table and waits
 * for SwitchLocalization. The tests watch both tables and a shared receiver log, and register a
 * receiver before the appends whose hand-over they expect.
 */
#include <gtest/gtest.h>

#include "foundation/sheets/ExcelSheetError.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "foundation/sheets/ExcelSheetPreloadList.h"
#include "foundation/sheets/SheetTestSupport.h"

namespace {

using sheettest::Asset;
using sheettest::ReceiverLog;
using sheettest::SheetText;

class ExcelSheetManagerTest : public sheettest::SheetTest {};

TEST_F(ExcelSheetManagerTest, FilesUnderAssetNameAndHandsOverToTheSheetsReceiver) {
    sheettest::RegisterReceiver("mgr_stage");
    // The text calls itself mgr_stage but is filed as stage_asset: the first name finds the
    // receiver, the second finds the sheet.
    manager->Append(SheetText("mgr_stage", 2), "stage_asset");

    const auto sheet = manager->GetSheet("stage_asset");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetIds().size(), 2u);
    EXPECT_EQ(manager->GetSheet("mgr_stage"), nullptr);  // the asset name keys the table
    auto& log = ReceiverLog::Get();
    ASSERT_EQ(log.Names(), std::vector<std::string>{"mgr_stage"});
    EXPECT_EQ(log.handOvers[0].sheet, sheet);

    // A later sheet of the asset name replaces it and is handed over again.
    manager->Append(SheetText("mgr_stage", 3), "stage_asset");
    EXPECT_EQ(manager->GetSheet("stage_asset")->GetIds().size(), 3u);
    EXPECT_EQ(log.Names().size(), 2u);
    EXPECT_EQ(manager->allDataSheets().size(), 1u);
}

TEST_F(ExcelSheetManagerTest, FailedParseReachesTheCallerAndKeepsThePreviousSheet) {
    manager->Append(SheetText("mgr_keep", 1), "keep");
    const auto previous = manager->GetSheet("keep");
    // Parsing has to succeed before the table entry is replaced. The comparison below is by
    // pointer, so an equal but rebuilt sheet would not pass.
    EXPECT_THROW(manager->Append(sheettest::MalformedSheetText("mgr_keep"), "keep"), Morvant::Utility::ExcelSheetError);
    EXPECT_EQ(manager->GetSheet("keep"), previous);
}

TEST_F(ExcelSheetManagerTest, AbsentAssetsAndEmptyTextsFileNothing) {
    sheettest::RegisterReceiver("mgr_list");
    // The cast gives the null its asset type, which selects the asset form of Append and not the
    // text form.
    manager->Append(static_cast<const assets::TextAsset*>(nullptr));
    manager->Append("", "empty");
    manager->Append(Asset("blank", "").get());
    EXPECT_TRUE(manager->allDataSheets().empty());

    // The preload list is appended in order, absent entries skipped.
    auto* list = engine::GameObject::Create("list")->AddComponent<Project::ExcelSheetPreloadList>();
    list->preloadList = {Asset("one", SheetText("mgr_list")), nullptr, Asset("two", SheetText("mgr_list", 4))};
    manager->ParsePreloadList(list);
    ASSERT_EQ(manager->allDataSheets().size(), 2u);
    EXPECT_EQ(manager->allDataSheets().begin()->first, "one");
    // The last hand-over has four ids, which is the sheet of asset two, so the null entry before
    // it did not end the loop.
    EXPECT_EQ(ReceiverLog::Get().handOvers.back().sheet->GetIds().size(), 4u);
}

TEST_F(ExcelSheetManagerTest, LocalizationSheetsWaitForTheirLanguage) {
    sheettest::RegisterReceiver("mgr_text");
    auto& log = ReceiverLog::Get();
    manager->Append(SheetText("mgr_text", 1), "text_en");  // filed before the injection: a data sheet
    log.Clear();
    manager->InjectAllowLocalizationNames({"text_"});
    manager->Append(SheetText("mgr_text", 2), "text_fr");
    manager->Append(SheetText("mgr_text", 3), "text_de");
    // This puts text_en in both tables, with one id as a data sheet and five as a localization
    // sheet; the injection did not move the earlier one.
    manager->Append(SheetText("mgr_text", 5), "text_en");
    EXPECT_TRUE(log.Names().empty());
    EXPECT_EQ(manager->allLocalizationSheets().size(), 3u);

    manager->SwitchLocalization("fr");
    ASSERT_EQ(log.Names().size(), 1u);
    // Two ids identify the text_fr sheet, so the German and English ones stay waiting.
    EXPECT_EQ(log.handOvers[0].sheet->GetIds().size(), 2u);

    // In both tables, GetSheet prefers the data sheet.
    EXPECT_EQ(manager->GetSheet("text_en")->GetIds().size(), 1u);
    // The language was never switched to de, yet the lookup finds its sheet.
    EXPECT_EQ(manager->GetSheet("text_de")->GetIds().size(), 3u);
}

TEST_F(ExcelSheetManagerTest, ReceiverMayReadTheManagerAndSheetsWithoutReceiverAreFiled) {
    sheettest::RegisterReceiver("mgr_reader");
    std::shared_ptr<Morvant::Utility::ExcelSheet> seen;
    // The callback runs inside Append and looks the sheet up by asset name, so the sheet must be
    // filed before it is handed over.
    ReceiverLog::Get().onHandOver = [&](const std::string&) { seen = manager->GetSheet("reader"); };
    manager->Append(SheetText("mgr_reader"), "reader");
    EXPECT_NE(seen, nullptr);

    manager->Append(SheetText("mgr_nobody_listens"), "lonely");
    // This text has no sheet member, so the name falls back to a fixed text while the asset name
    // still finds it.
    manager->Append(R"({"ids":["a"],"keys":[{"key":"v","type":"int"}],"datas":[["1"]]})", "unnamed");
    EXPECT_NE(manager->GetSheet("lonely"), nullptr);
    EXPECT_EQ(manager->GetSheet("unnamed")->Name(), "No Name");
}

}  // namespace
