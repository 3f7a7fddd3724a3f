#include "foundation/sheets/ExcelSheetManager.h"

#include "foundation/hotfix/HotfixBoundary.h"
#include "foundation/hotfix/HotfixHelper.h"
#include "foundation/sheets/ExcelSheetPreloadList.h"
#include "platform/core/Value.h"

namespace Project {

namespace {
constexpr std::string_view kSheetTypeName = "Morvant.Utility.ExcelSheet";
}

void ExcelSheetManager::InjectAllowLocalizationNames(const std::vector<std::string>& names) {
    std::lock_guard lock(tableLock_);
    allowLocalizationNames_ = names;
}

void ExcelSheetManager::Append(const assets::TextAsset* sheetAsset) {
    if (sheetAsset == nullptr) return;
    Append(sheetAsset->text(), sheetAsset->name());
}

void ExcelSheetManager::Append(std::span<const std::shared_ptr<const assets::TextAsset>> sheetAssets) {
    for (const auto& asset : sheetAssets) Append(asset.get());
}

void ExcelSheetManager::Append(std::string_view sheetContent, const std::string& sheetAssetName) {
    if (sheetContent.empty()) return;
    auto sheet = std::make_shared<Morvant::Utility::ExcelSheet>();
    if (sheet->Parse(sheetContent) == nullptr) return;
    onPraseComplete(std::move(sheet), sheetAssetName);
}

void ExcelSheetManager::ParsePreloadList(const ExcelSheetPreloadList* preloadList) {
    if (preloadList == nullptr) return;
    Append(std::span<const std::shared_ptr<const assets::TextAsset>>(preloadList->preloadList));
}

ExcelSheetManager::SheetPtr ExcelSheetManager::GetSheet(std::string_view sheetName) {
    std::lock_guard lock(tableLock_);
    const std::string key(sheetName);
    if (const SheetPtr* sheet = allDataSheets_.get(key)) return *sheet;
    if (const SheetPtr* sheet = allLocalizationSheets_.get(key)) return *sheet;
    return nullptr;
}

void ExcelSheetManager::SwitchLocalization(std::string_view localization) {
    std::lock_guard lock(tableLock_);
    for (const auto& [assetName, sheet] : allLocalizationSheets_) {
        if (assetName.find(localization) != std::string::npos) setSheetAsUsing(sheet);
    }
}

void ExcelSheetManager::onPraseComplete(SheetPtr sheet, const std::string& sheetAssetName) {
    if (!sheet) return;
    std::lock_guard lock(tableLock_);
    if (isLocalizationSheet(sheetAssetName)) {
        allLocalizationSheets_.set(sheetAssetName, std::move(sheet));
        return;
    }
    const SheetPtr& filed = allDataSheets_.set(sheetAssetName, std::move(sheet));
    // A copy: a receiver reading the manager may see the table change under it.
    const SheetPtr handed = filed;
    setSheetAsUsing(handed);
}

bool ExcelSheetManager::isLocalizationSheet(std::string_view sheetAssetName) const {
    for (const auto& part : allowLocalizationNames_) {
        if (sheetAssetName.find(part) != std::string_view::npos) return true;
    }
    return false;
}

void ExcelSheetManager::setSheetAsUsing(const SheetPtr& sheet) {
    const engine::Value argument = engine::Value::FromObject(sheet, std::string(kSheetTypeName));
    HotfixHelper::Invoke(HotfixBoundary::SheetReceiverTypeName(sheet->Name()), HotfixBoundary::kSetSheet, {},
                         std::span<const engine::Value>(&argument, 1));
}

}  // namespace Project
