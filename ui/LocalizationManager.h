#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/IPlayerConfig.h"
#include "foundation/Singleton.h"
#include "foundation/sheets/ExcelSheetManager.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"

namespace Project {

class AutoLocalization;

// Text of localization ids in the current language from the localization sheets, with noun
// tags ("<noun=ID>") replaced, a result cache, and the refresh of the enabled localized
// labels. Until Inject every lookup answers with the id. Main thread only.
class LocalizationManager : public Singleton<LocalizationManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.LocalizationManager";
    static constexpr std::string_view localization_string = "localization_string";
    static constexpr std::string_view localization_noun = "localization_noun";

    using SheetPtr = ExcelSheetManager::SheetPtr;

    void Inject(ExcelSheetManager* excelSheetManager, std::shared_ptr<IPlayerConfig> playerConfig);
    // The player configuration's language name, else the built-in language's name.
    [[nodiscard]] std::string GetCurrentLocalization() const;
    [[nodiscard]] std::string GetLocalizationStringWithNoun(std::string_view localizationId);
    [[nodiscard]] std::string GetLocalizationStringWithNounFromAllowSheet(std::string_view sheetName, std::string_view localizationId);
    // Forgets the caches and sets every registered label's text again.
    void RefreshLocalization();
    void RegisterActive(AutoLocalization* label);
    void UnregisterActive(AutoLocalization* label);

    [[nodiscard]] std::string localization_string_key() const;
    [[nodiscard]] std::string localization_noun_key() const;

    static void parseNounContent(const Morvant::Utility::ExcelSheet& nounSheet, std::vector<std::string>& nounTags,
                                 std::vector<std::string>& nounValues);
    [[nodiscard]] static std::string replaceStringWithNoun(std::string text, const std::vector<std::string>& nounTags,
                                                           const std::vector<std::string>& nounValues);

    // Installs GetLocalizationStringWithNoun of the instance as the foundation's lookup hook.
    static void InstallFoundationLookup();

    [[nodiscard]] std::size_t activeCount() const noexcept { return activeList_.size(); }

    static void Reflect(engine::TypeBuilder<LocalizationManager>& type) { type.Name(std::string(kTypeFullName)); }

private:
    // Steps the two lookups share: whether injected, the cache, the noun sheet.
    [[nodiscard]] bool ready() const;
    void loadNouns();
    [[nodiscard]] SheetPtr localizationSheet(const std::string& name) const;
    std::string finish(std::string_view localizationId, std::string text);

    engine::Ref<ExcelSheetManager> excelSheetManager_;
    std::shared_ptr<IPlayerConfig> playerConfig_;
    std::optional<std::vector<std::string>> nounTagCaches_;
    std::optional<std::vector<std::string>> nounValueCaches_;
    engine::OrderedMap<std::string, std::string> localizationResultCaches_;
    std::vector<engine::Ref<AutoLocalization>> activeList_;
};

}  // namespace Project
