#include "platform/core/AsciiText.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiTextTest, CaseTouchesAsciiLettersOnly) {
    EXPECT_EQ(engine::ToLowerAscii("SpriteAtlas/Ä.PNG"), "spriteatlas/Ä.png");
    EXPECT_TRUE(engine::EqualsIgnoreCaseAscii("Content-Length", "content-LENGTH"));
    EXPECT_FALSE(engine::EqualsIgnoreCaseAscii("Ä", "ä"));
    EXPECT_FALSE(engine::EqualsIgnoreCaseAscii("true", "true "));
    EXPECT_FALSE(engine::EqualsIgnoreCaseAscii("[", "{")) << "only letters fold";
    EXPECT_TRUE(engine::StartsWithIgnoreCaseAscii("HTTPS://host", "https://"));
    EXPECT_FALSE(engine::StartsWithIgnoreCaseAscii("http", "https://"));
}

TEST(AsciiTextTest, EachTrimKeepsItsOwnSet) {
    const std::string_view text = "\v\f \t\r\n x \n\r\t \f\v";
    EXPECT_EQ(engine::TrimWhiteSpace(text), "x");
    EXPECT_EQ(engine::TrimSpacesTabsAndLineEnds(text), "\v\f \t\r\n x \n\r\t \f\v");
    EXPECT_EQ(engine::TrimSpacesTabsAndLineEnds(" \t\r\nx y\r\n"), "x y");
    EXPECT_EQ(engine::TrimSpacesAndTabs(" \tx\n\t "), "x\n");
    EXPECT_EQ(engine::TrimWhiteSpace(" \t "), "");
}

}  // namespace
