/*
 * This manager turns localization ids into display text for the current language. A lookup goes
 * through the result cache, then the language's sheet, then noun replacement, and the finished
 * text is cached. Until both the sheet manager and the player config are injected, lookups return
 * the id itself. After a language change RefreshLocalization must run, since it drops the cached
 * texts and nouns and makes the registered labels refresh.
 */
#include "ui/LocalizationManager.h"

#include <algorithm>

#include "foundation/UIShellHooks.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/Debug.h"
#include "ui/AutoLocalization.h"
#include "ui/LocalizationContent.h"
#include "ui/ViewIds.h"

namespace Project {

using Morvant::Utility::StringFormat;

// The sheet manager is held as a plain pointer and must outlive its use here, while the player
// config is shared. Injecting does not clear the caches; RefreshLocalization does that.
void LocalizationManager::Inject(ExcelSheetManager* excelSheetManager, std::shared_ptr<IPlayerConfig> playerConfig) {
    excelSheetManager_ = excelSheetManager;
    playerConfig_ = std::move(playerConfig);
}

std::string LocalizationManager::GetCurrentLocalization() const {
    // The player's own setting wins once it is injected; before that the start-up language is
    // used.
    if (playerConfig_) return playerConfig_->GetCurrentLocalizationName();
    return LocalizationBuiltInName(LocalizationContent::localization());
}

std::string LocalizationManager::localization_string_key() const {
    // The parts are joined by an underscore, so a sheet name ends in "_ja_JP" when the current
    // language is "ja_JP".
    return StringFormat::Format("{0}_{1}", std::string(localization_string), GetCurrentLocalization());
}

std::string LocalizationManager::localization_noun_key() const {
    return StringFormat::Format("{0}_{1}", std::string(localization_noun), GetCurrentLocalization());
}

bool LocalizationManager::ready() const { return playerConfig_ && excelSheetManager_; }

LocalizationManager::SheetPtr LocalizationManager::localizationSheet(const std::string& name) const {
    // Callers must check ready() first because the sheet manager is dereferenced here. An unknown
    // name gives null.
    const SheetPtr* sheet = excelSheetManager_->allLocalizationSheets().get(name);
    return sheet ? *sheet : nullptr;
}

void LocalizationManager::loadNouns() {
    if (nounTagCaches_) return;
    const SheetPtr nouns = localizationSheet(localization_noun_key());
    // Returning with the caches unset means the next uncached lookup tries again, so a noun sheet
    // that loads late is still picked up.
    if (!nouns) return;
    std::vector<std::string> tags;
    std::vector<std::string> values;
    parseNounContent(*nouns, tags, values);
    // Tags and values are set and reset together, which is why finish tests only the tags before
    // using both.
    nounTagCaches_ = std::move(tags);
    nounValueCaches_ = std::move(values);
}

std::string LocalizationManager::finish(std::string_view localizationId, std::string text) {
    if (nounTagCaches_) text = replaceStringWithNoun(std::move(text), *nounTagCaches_, *nounValueCaches_);
    // Stored after noun replacement, so a cache hit needs no further work.
    localizationResultCaches_.set(std::string(localizationId), text);
    return text;
}

std::string LocalizationManager::GetLocalizationStringWithNoun(std::string_view localizationId) {
    if (!ready()) return std::string(localizationId);
    if (const std::string* cached = localizationResultCaches_.get(std::string(localizationId))) return *cached;
    loadNouns();
    const SheetPtr sheet = localizationSheet(localization_string_key());
    // This fallback is not cached, so the id can still resolve once the sheet is available.
    if (!sheet) return std::string(localizationId);
    std::string text;
    if (sheet->HasId(localizationId)) {
        text = sheet->GetString(localizationId, "text");
    } else {
        engine::Debug::LogError("錯誤!! Localization ID: " + std::string(localizationId) + " 不存在，請盡速補上");
        // The id stands in as the text and is cached by finish, so a missing id is logged once
        // rather than on every lookup, until the next refresh.
        text = std::string(localizationId);
    }
    return finish(localizationId, std::move(text));
}

std::string LocalizationManager::GetLocalizationStringWithNounFromAllowSheet(std::string_view sheetName, std::string_view localizationId) {
    if (!ready()) return std::string(localizationId);
    // One cache keyed by the id serves both lookups.
    if (const std::string* cached = localizationResultCaches_.get(std::string(localizationId))) return *cached;
    loadNouns();
    const SheetPtr sheet = localizationSheet(StringFormat::Format("{0}_{1}", std::string(sheetName), GetCurrentLocalization()));
    if (!sheet) return std::string(localizationId);
    return finish(localizationId, sheet->GetString(localizationId, "text"));
}

void LocalizationManager::RefreshLocalization() {
    // The caches are dropped before any label refreshes; otherwise labels would get texts in the
    // previous language back.
    nounTagCaches_.reset();
    nounValueCaches_.reset();
    localizationResultCaches_.clear();
    const std::size_t count = activeList_.size();
    // A Refresh may register or unregister labels. The count taken beforehand leaves out labels
    // added during the loop, and the size test stops it if the list shrinks: with 5 at the start
    // and 3 left, it ends at index 3. Indexing also stays valid if the list reallocates, and empty
    // references are skipped.
    for (std::size_t i = 0; i < count && i < activeList_.size(); ++i)
        if (AutoLocalization* label = activeList_[i].get()) label->Refresh();
}

// Duplicates are not filtered: a label registered twice is refreshed twice and needs two calls to
// UnregisterActive, which removes one entry at a time and ignores an unknown label.
void LocalizationManager::RegisterActive(AutoLocalization* label) { activeList_.emplace_back(label); }

void LocalizationManager::UnregisterActive(AutoLocalization* label) {
    const auto found = std::find(activeList_.begin(), activeList_.end(), engine::Ref<AutoLocalization>(label));
    if (found != activeList_.end()) activeList_.erase(found);
}

void LocalizationManager::parseNounContent(const Morvant::Utility::ExcelSheet& nounSheet, std::vector<std::string>& nounTags,
                                           std::vector<std::string>& nounValues) {
    nounTags.clear();
    nounValues.clear();
    for (const auto& id : nounSheet.GetIds()) {
        // Tag and value are appended as a pair, so the same index in both lists means the same
        // noun. The id "sword" gives the tag "<noun=sword>".
        nounTags.push_back(StringFormat::Format("<noun={0}>", id));
        nounValues.push_back(nounSheet.GetString(id, "text"));
    }
}

std::string LocalizationManager::replaceStringWithNoun(std::string text, const std::vector<std::string>& nounTags,
                                                       const std::vector<std::string>& nounValues) {
    // Each step works on the result of the one before, so an inserted value that contains a later
    // noun's tag has that tag replaced too. The shorter list sets the limit.
    for (std::size_t i = 0; i < nounTags.size() && i < nounValues.size(); ++i) text = ViewIds::ReplaceAll(std::move(text), nounTags[i], nounValues[i]);
    return text;
}

void LocalizationManager::InstallFoundationLookup() {
    // The instance is fetched on each call, not captured, so the hook can be installed before
    // Inject and simply returns ids until then.
    UIShellHooks::SetLocalizationLookup([](std::string_view id) { return Instance()->GetLocalizationStringWithNoun(id); });
}

}  // namespace Project
