#pragma once

#include <cstdint>
#include <string>

namespace Project {

// The built-in languages: the value is the column of the built-in message table, the name
// the language's part of localization sheet names.
enum class LocalizationBuiltIn : int32_t {
    zh_TW = 0, zh_CN = 1, en_US = 2, ja_JP = 3, ko_KR = 4, fr_FR = 5, de_DE = 6,
    es_ES = 7, ar_AE = 8, vi_VN = 9, nl_NL = 10, pt_PT = 11, th_TH = 12, it_IT = 13,
};

inline constexpr int32_t kLocalizationBuiltInCount = 14;

// "en_US" for 2; a value outside the enumeration gives its decimal digits.
[[nodiscard]] std::string LocalizationBuiltInName(int32_t value);

}  // namespace Project
