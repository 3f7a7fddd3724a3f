#pragma once

#include <string>

class IAPHelper {
public:
    IAPHelper() = delete;

    // Keeps the decimal digits (any script's) and each "." that follows a kept character:
    // "US$ 4.99" -> "4.99", "1.234,56" -> "1.23456", ".99" -> "99".
    [[nodiscard]] static std::string ConvertLocalizedPriceStringWithoutDallarSign(const std::string& localizedPriceString);
};
