/*
 * Checks how the text of a failed reply becomes a PlayFabError, and how error codes map to names
 * and back. FromReplyText takes each field on its own: what is missing or has the wrong shape gets
 * a default, and the call still returns a record for text that is not JSON at all.
 */
#include "platform/sdk/backend/PlayFabError.h"

#include <gtest/gtest.h>

#include "platform/sdk/backend/PlayFabErrorCode.h"

using namespace playfab;

TEST(PlayFabErrorTest, ReplyTextFillsTheRecordOrFallsBackToTheDefaults) {
    struct Case {
        const char* text;
        int httpCode;
        const char* status;
        int errorCode;
        const char* message;
    };
    // The defaults are code 400, status BadRequest and error 1123, with the whole reply text as
    // the message. Numbers written as strings are accepted, so "429" gives 429. In the last case
    // 99999999999 does not fit an int and 1.5 is not a whole number, so both fall back.
    for (const Case& c : {
             Case{R"({"code":400,"status":"BadRequest","errorCode":1001,"errorMessage":"User not found"})", 400, "BadRequest", 1001, "User not found"},
             Case{R"({"code":"429","errorCode":"1123"})", 429, "BadRequest", 1123, R"({"code":"429","errorCode":"1123"})"},
             Case{R"({"code":503,"status":"ServiceUnavailable"})", 503, "ServiceUnavailable", 1123, R"({"code":503,"status":"ServiceUnavailable"})"},
             Case{"[1,2]", 400, "BadRequest", 1123, "[1,2]"},
             Case{"not json", 400, "BadRequest", 1123, "not json"},
             Case{"", 400, "BadRequest", 1123, ""},
             Case{R"({"code":99999999999,"errorCode":1.5})", 400, "BadRequest", 1123, R"({"code":99999999999,"errorCode":1.5})"},
         }) {
        const PlayFabError error = PlayFabError::FromReplyText("/Client/Test", c.text, engine::Value("data"));
        EXPECT_EQ(error.ApiEndpoint, "/Client/Test");
        EXPECT_EQ(error.HttpCode, c.httpCode) << c.text;
        EXPECT_EQ(error.HttpStatus, c.status) << c.text;
        EXPECT_EQ(static_cast<int>(error.Error), c.errorCode) << c.text;
        EXPECT_EQ(error.ErrorMessage, c.message) << c.text;
        EXPECT_EQ(error.CustomData, engine::Value("data"));
    }
}

TEST(PlayFabErrorTest, DetailsAndRetryAfterAreReadWhenTheyHaveTheirShape) {
    const auto error = PlayFabError::FromReplyText(
        "", R"({"errorCode":1000,"errorDetails":{"CustomId":["too long","bad characters"]},"retryAfterSeconds":"30"})");
    ASSERT_TRUE(error.ErrorDetails);
    EXPECT_EQ(error.ErrorDetails->at("CustomId").size(), 2u);
    EXPECT_EQ(error.RetryAfterSeconds, 30u);
    // One line is added for each detail, with the field's name repeated. The reply has no
    // errorMessage, so the first line is the reply text itself.
    EXPECT_EQ(error.GenerateErrorReport(), error.ErrorMessage + "\nCustomId: too long\nCustomId: bad characters");
    // A list in place of an object and a negative wait are both left unset, without an error.
    const auto odd = PlayFabError::FromReplyText("", R"({"errorDetails":[1],"retryAfterSeconds":-1})");
    EXPECT_FALSE(odd.ErrorDetails);
    EXPECT_FALSE(odd.RetryAfterSeconds);
    // Details may also come as a string that holds JSON, which is then parsed.
    const auto text = PlayFabError::FromReplyText("", R"({"errorDetails":"{\"a\":[\"b\"]}"})");
    ASSERT_TRUE(text.ErrorDetails);
    EXPECT_EQ(text.ErrorDetails->at("a").front(), "b");
}

TEST(PlayFabErrorTest, ErrorCodesAreLookedUpByTheirExactNames) {
    EXPECT_EQ(ErrorCodeFromName("AccountNotFound"), PlayFabErrorCode::AccountNotFound);
    EXPECT_EQ(ErrorCodeFromName("LinkedAccountAlreadyClaimed"), PlayFabErrorCode::LinkedAccountAlreadyClaimed);
    // Letter case counts, and a name that is not known gives an empty result.
    EXPECT_FALSE(ErrorCodeFromName("accountnotfound"));
    EXPECT_FALSE(ErrorCodeFromName("NoSuchError"));
    EXPECT_EQ(static_cast<int>(PlayFabErrorCode::AccountBanned), 1002);
    EXPECT_EQ(static_cast<int>(PlayFabErrorCode::ServiceUnavailable), 1123);
    EXPECT_EQ(ErrorCodeName(PlayFabErrorCode::AccountBanned), "AccountBanned");
    // A number without a name gives an empty string.
    EXPECT_EQ(ErrorCodeName(static_cast<PlayFabErrorCode>(4242)), "");
}
