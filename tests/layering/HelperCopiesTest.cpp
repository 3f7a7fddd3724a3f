/*
 * Runs the copy search twice: over the project's own tree, where it must find nothing, and over a
 * small temporary tree with planted copies. The second run guards the first, since a search that
 * had stopped matching would also return an empty list.
 */
#include "HelperCopies.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Files.h"
#include "support/TempFolder.h"

namespace layering {
namespace {

// Puts one copy on each line, so that a failed expectation names the places to look at.
std::string Describe(const std::vector<HelperCopy>& copies) {
    std::string out;
    for (const HelperCopy& copy : copies) out += copy.ToString() + "\n";
    return out;
}

TEST(HelperCopiesTest, TheSystemsCodeKeepsOneHomePerHelper) {
    const std::vector<HelperCopy> copies = HelperCopies::Project().Find(BG_SOURCE_DIR);
    EXPECT_TRUE(copies.empty()) << Describe(copies);
}

TEST(HelperCopiesTest, FindsEachKindOfCopyOutsideItsHomeOnly) {
    testsupport::TempFolder root{"helper-copies"};
    const auto write = [&](const std::string& file, const std::string& text) { testsupport::WriteFile(root / file, text); };
    // This file and the next are homes of their helpers, so their matching lines must not be
    // reported.
    write("platform/core/AsciiText.cpp", "c = std::tolower(c);\n");
    write("platform/core/WallClock.cpp", "return std::chrono::system_clock::now();\n");
    // The copy sits on the second line, which lets the test check that lines are counted from 1.
    write("ui/Lower.cpp", "int a;\nif (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');\n");
    write("login/Codec.cpp", "if ((lead & 0xE0) == 0xC0) length = 2;\n");
    write("foundation/Cast.cpp", "const double t = std::isnan(v) ? 0.0 : std::trunc(v);\n");
    write("battle/view/Fade.cpp", "alpha = std::clamp(alpha, 0.0f, 1.0f);\n");
    write("tools/Stamp.cpp", "const auto now = std::chrono::system_clock::now();\n");
    write("tests/ui/LowerTest.cpp", "c = std::tolower(c);\n");  // tests are not read

    const std::vector<HelperCopy> copies = HelperCopies::Project().Find(root.path());
    // ASSERT stops the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(copies.size(), 5u) << Describe(copies);
    // The order is that of the sorted paths, not the order in which the files were written.
    EXPECT_EQ(copies[0].file, "battle/view/Fade.cpp");
    EXPECT_EQ(copies[1].file, "foundation/Cast.cpp");
    EXPECT_EQ(copies[2].file, "login/Codec.cpp");
    EXPECT_EQ(copies[3].file, "tools/Stamp.cpp");
    EXPECT_EQ(copies[4].file, "ui/Lower.cpp");
    EXPECT_EQ(copies[4].line, 2);
}

}  // namespace
}  // namespace layering
