/*
 * Checks how a reply's text is cut and masked before it is shown or logged. One table runs whole
 * texts through the masking of a named member, including malformed ones, and the second test
 * covers the size bound, the byte count and where the cut falls.
 */
#include "login/AnswerExcerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Project::AnswerExcerpt;

// The member is found by its decoded name in any letter case, and its value is masked whole,
// whether string, object, array or number. Broken text is masked to its end: in the row with the
// unclosed string nothing after the colon survives. The name as a value, or inside a longer
// string, changes nothing.
TEST(AnswerExcerptTest, TheSecretMembersValueIsMaskedHoweverTheTextLooks) {
    const struct {
        std::string text;
        std::string masked;
    } cases[] = {
        {R"({"functionUrl":"https://fn","functionKey":"s3cr3t"})", R"({"functionUrl":"https://fn","functionKey":***})"},
        {R"({ "functionKey" : "s3cr3t" , "a":1})", R"({ "functionKey" : *** , "a":1})"},
        {R"({"FUNCTIONKEY":"s3cr3t"})", R"({"FUNCTIONKEY":***})"},
        {R"({"function\u004bey":"s3cr3t"})", R"({"function\u004bey":***})"},
        {R"({"functionKey":"s3\"cr3t","a":"b"})", R"({"functionKey":***,"a":"b"})"},
        {R"({"functionKey":"s3cr3t)", R"({"functionKey":***)"},
        {R"({"functionKey":{"nested":["s3cr3t"]},"a":1})", R"({"functionKey":***,"a":1})"},
        {R"({"functionKey":[[["s3cr3t")", R"({"functionKey":***)"},
        {R"({"functionKey":12345,"a":1})", R"({"functionKey":***,"a":1})"},
        {R"({"functionKey" "s3cr3t"})", R"({"functionKey" ***})"},
        {R"({"functionKey":"a","functionKey":"s3cr3t"})", R"({"functionKey":***,"functionKey":***})"},
        {R"(["functionKey is a name", "functionUrl"])", R"(["functionKey is a name", "functionUrl"])"},
        {R"({"title":"functionKey"})", R"({"title":"functionKey"})"},
        {"<html>gateway</html>", "<html>gateway</html>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string masked = AnswerExcerpt::Masked(c.text, "functionKey");
        EXPECT_EQ(masked, c.masked) << c.text;
        // Looks for the secret independently of the expected text, so a mistake in a table row
        // cannot hide a leak.
        EXPECT_EQ(masked.find("s3cr3t"), std::string::npos) << c.text;
    }
}

TEST(AnswerExcerptTest, OnlyTheStartIsKeptAndTheSizeIsGiven) {
    // The deep nesting also shows that the scan copes with 100000 open brackets. ForLog gives the
    // full size, 200000, and not the size of the excerpt.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(AnswerExcerpt::Masked(deep, "functionKey", 8), "[[[[[[[[...");
    EXPECT_EQ(AnswerExcerpt::ForLog(deep, "functionKey", 4), "(200000 bytes) [[[[...");
    EXPECT_EQ(AnswerExcerpt::ForLog("{}", "functionKey"), "(2 bytes) {}");
    // One byte over the default bound: kMaxBytes characters are kept and the three dots come on
    // top.
    EXPECT_EQ(AnswerExcerpt::Masked(std::string(AnswerExcerpt::kMaxBytes + 1, 'x'), "functionKey").size(),
              AnswerExcerpt::kMaxBytes + 3);

    // A value that runs past the bound is masked up to it.
    const std::string late = R"({"functionKey":")" + std::string(300, 'k') + R"("})";
    // The value starts at byte 15, so the bound of 20 falls inside it.
    EXPECT_EQ(AnswerExcerpt::Masked(late, "functionKey", 20), R"({"functionKey":***...)");
    // The cut never splits a UTF-8 sequence: "é" is two bytes.
    EXPECT_EQ(AnswerExcerpt::Masked("ab\xC3\xA9", "functionKey", 3), "ab...");
    // The text is exactly four bytes long, so nothing is cut and no dots are added. With 3 above,
    // the cut steps back to 2.
    EXPECT_EQ(AnswerExcerpt::Masked("ab\xC3\xA9", "functionKey", 4), "ab\xC3\xA9");
}

}  // namespace
