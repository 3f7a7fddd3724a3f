/*
 * This code settles which language index the start-up phase uses and turns an index into its name.
 * The index is worked out on demand from the saved preference or the device language, then held in
 * one static value that later reads return. That value starts at -1, meaning not yet computed.
 */
#include "ui/LocalizationContent.h"

#include "platform/core/PlayerPrefs.h"
#include "platform/core/SystemInfo.h"

namespace Project {

std::string LocalizationBuiltInName(int32_t value) {
    // The order must follow the enumeration's numbers, because the value is used directly as the
    // index.
    static constexpr const char* kNames[kLocalizationBuiltInCount] = {
        "zh_TW", "zh_CN", "en_US", "ja_JP", "ko_KR", "fr_FR", "de_DE", "es_ES", "ar_AE", "vi_VN", "nl_NL", "pt_PT", "th_TH", "it_IT",
    };
    if (value >= 0 && value < kLocalizationBuiltInCount) return kNames[value];
    // Saved preferences are not range-checked, so values outside 0 to 13 can arrive here: 14 gives
    // "14".
    return std::to_string(value);
}

int32_t& LocalizationContent::value() {
    static int32_t computed = -1;
    return computed;
}

// The next read then consults the preference and the device language again.
void LocalizationContent::ResetForTests() { value() = -1; }

int32_t LocalizationContent::localization() {
    if (value() != -1) return value();
    if (engine::PlayerPrefs::HasKey("localization")) {
        value() = engine::PlayerPrefs::GetInt("localization");
        return value();
    }
    using engine::SystemLanguage;
    // English is the result for any device language the switch does not list.
    LocalizationBuiltIn language = LocalizationBuiltIn::en_US;
    switch (engine::SystemInfo::systemLanguage()) {
        case SystemLanguage::Chinese:
        // Chinese with no script given is treated as Traditional.
        case SystemLanguage::ChineseTraditional: language = LocalizationBuiltIn::zh_TW; break;
        case SystemLanguage::ChineseSimplified: language = LocalizationBuiltIn::zh_CN; break;
        case SystemLanguage::Japanese: language = LocalizationBuiltIn::ja_JP; break;
        case SystemLanguage::Korean: language = LocalizationBuiltIn::ko_KR; break;
        case SystemLanguage::French: language = LocalizationBuiltIn::fr_FR; break;
        case SystemLanguage::German: language = LocalizationBuiltIn::de_DE; break;
        case SystemLanguage::Spanish: language = LocalizationBuiltIn::es_ES; break;
        case SystemLanguage::Arabic: language = LocalizationBuiltIn::ar_AE; break;
        case SystemLanguage::Vietnamese: language = LocalizationBuiltIn::vi_VN; break;
        case SystemLanguage::Dutch: language = LocalizationBuiltIn::nl_NL; break;
        case SystemLanguage::Portuguese: language = LocalizationBuiltIn::pt_PT; break;
        case SystemLanguage::Thai: language = LocalizationBuiltIn::th_TH; break;
        case SystemLanguage::Italian: language = LocalizationBuiltIn::it_IT; break;
        default: break;
    }
    // Japanese, for example, is kept as 3. The result stays in memory and is not saved as a
    // preference, so a later run follows the device language again.
    value() = static_cast<int32_t>(language);
    return value();
}

}  // namespace Project
