#include "services/device/IAPHelper.h"

#include "platform/text/Unicode.h"

std::string IAPHelper::ConvertLocalizedPriceStringWithoutDallarSign(const std::string& localizedPriceString) {
    std::u32string kept;
    bool previousKept = false;
    for (const char32_t c : textlib::Unicode::DecodeUtf8(localizedPriceString)) {
        previousKept = textlib::Unicode::IsDecimalDigit(c) || (c == U'.' && previousKept);
        if (previousKept) kept += c;
    }
    return textlib::Unicode::EncodeUtf8(kept);
}
