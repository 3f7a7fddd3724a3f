#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "foundation/sheets/ExcelSheet.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/OrderedMap.h"

namespace Project {

class ExcelSheetPreloadList;
class LoadExcelHelper;

// The registry of parsed data sheets, keyed by the name of the text asset each came from.
// Data sheets are handed to their hot-update receiver ("Project.Sheet.{sheet name}", static
// "SetSheet") the moment they are filed; localization sheets (asset names containing an
// injected name part) only on SwitchLocalization. Filing and hand-over run under one
// recursive lock, so receivers never run concurrently and may read the manager themselves.
class ExcelSheetManager : public Singleton<ExcelSheetManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.ExcelSheetManager";

    using SheetPtr = std::shared_ptr<Morvant::Utility::ExcelSheet>;
    // Insertion-ordered: SwitchLocalization walks the names in the order first filed.
    using SheetTable = engine::OrderedMap<std::string, SheetPtr>;

    ExcelSheetManager() = default;

    // Replaces the name parts that mark an asset as a localization sheet.
    void InjectAllowLocalizationNames(const std::vector<std::string>& names);

    // Parses and files a text asset under its name; an absent asset or an empty text is
    // skipped. Parse and receiver errors reach the caller; a failed sheet is not filed.
    void Append(const assets::TextAsset* sheetAsset);
    void Append(std::span<const std::shared_ptr<const assets::TextAsset>> sheetAssets);
    void Append(std::string_view sheetContent, const std::string& sheetAssetName);
    // Append of every asset of the list, in order (a null list does nothing).
    void ParsePreloadList(const ExcelSheetPreloadList* preloadList);

    // The data sheet of that asset name, else the localization sheet, else null.
    [[nodiscard]] SheetPtr GetSheet(std::string_view sheetName);

    // Hands over every localization sheet whose asset name contains `localization`.
    void SwitchLocalization(std::string_view localization);

    // The live tables; read on the main thread while no load runs.
    [[nodiscard]] const SheetTable& allDataSheets() const noexcept { return allDataSheets_; }
    [[nodiscard]] const SheetTable& allLocalizationSheets() const noexcept { return allLocalizationSheets_; }

    // Files a sheet parsed elsewhere (a loader's worker) and hands it over. Thread-safe.
    void onPraseComplete(SheetPtr sheet, const std::string& sheetAssetName);

private:
    [[nodiscard]] bool isLocalizationSheet(std::string_view sheetAssetName) const;
    // Calls the sheet's receiver; names without a receiver call nothing.
    static void setSheetAsUsing(const SheetPtr& sheet);

    std::recursive_mutex tableLock_;
    SheetTable allLocalizationSheets_;
    SheetTable allDataSheets_;
    std::vector<std::string> allowLocalizationNames_;
};

}  // namespace Project
