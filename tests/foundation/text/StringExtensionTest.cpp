/*
 * Checks in one table that the two case conversions change at most the first character, which may
 * take several UTF-8 bytes, and leave all later bytes as they are.
 */
#include "foundation/text/StringExtension.h"

#include <gtest/gtest.h>

namespace Morvant::Utility {
namespace {

TEST(StringExtensionTest, ChangesOnlyTheFirstCharacter) {
    const struct {
        const char* text;
        const char* camel;
        const char* pascal;
    } cases[] = {
        {"HeroName", "heroName", "HeroName"},
        {"heroName", "heroName", "HeroName"},
        {"HP", "hP", "HP"},
        {"", "", ""},
        {"_id", "_id", "_id"},
        {"1st", "1st", "1st"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"},  // Été / été
        {"\xD0\x98\xD0\xBC\xD1\x8F", "\xD0\xB8\xD0\xBC\xD1\x8F", "\xD0\x98\xD0\xBC\xD1\x8F"},  // Имя
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xC5\x82\xC3\xB3\x64\xC5\xBA", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},  // Łódź
        {"\xFF\x41", "\xFF\x41", "\xFF\x41"},  // invalid UTF-8 is kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringExtension::ToCamelCase(c.text), c.camel) << c.text;
        // Starts from the camel form and not from the input, so "HP" has to come back from "hP".
        EXPECT_EQ(StringExtension::ToPascalCase(c.camel), c.pascal) << c.camel;
    }
}

}  // namespace
}  // namespace Morvant::Utility
