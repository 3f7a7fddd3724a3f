#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/LocalizationBuiltIn.h"

namespace Project {

// The language of the start-up phase and the login flow's fixed texts in every built-in
// language. Main thread only.
class LocalizationContent {
public:
    static constexpr int32_t kMessageCount = 35;
    using MessageRow = std::array<std::string_view, kLocalizationBuiltInCount>;

    LocalizationContent() = delete;

    // The language index, fixed at the first read: the saved preference "localization"
    // unchanged (no range check), else the device language mapped to a built-in language.
    [[nodiscard]] static int32_t localization();
    // Row r: the login message of value r; column c: the language of value c.
    static const std::array<MessageRow, kMessageCount> MESSAGES;

    // Forgets the computed index (tests).
    static void ResetForTests();

private:
    static int32_t& value();
};

}  // namespace Project
