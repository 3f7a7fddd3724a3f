/*
 * Checks how JSON values of an unexpected kind are read once the lenient formatters are registered
 * on a resolver. The fixture fills a new resolver before each test, and the reads and the write
 * pass it to the serializer. Values are read either as members of a small reflected struct or as a
 * bare top-level value.
 */
#include "foundation/serialize/JsonFormatters.h"

#include <gtest/gtest.h>

#include "platform/core/TypeBuilder.h"
#include "platform/sdk/json/JsonSerializer.h"

namespace {

struct Answer {
    // The writing test changes only this member, so the defaults of the others show up in its
    // expected JSON.
    int32_t count = 0;
    std::string name;
    bool enabled = false;
    double ratio = 0;
    static void Reflect(engine::TypeBuilder<Answer>& b) {
        b.Name("Tests.Answer");
        b.Field("count", &Answer::count);
        b.Field("name", &Answer::name);
        b.Field("enabled", &Answer::enabled);
        b.Field("ratio", &Answer::ratio);
    }
};

class JsonFormattersTest : public ::testing::Test {
protected:
    void SetUp() override { Project::JsonFormatters::RegisterLenient(resolver); }
    typedjson::JsonFormatterResolver resolver;
};

}  // namespace

using typedjson::JsonSerializer;

TEST_F(JsonFormattersTest, QuotedAndBareNumbersReadAlike) {
    EXPECT_EQ(JsonSerializer::Deserialize<Answer>(R"({"count":"5"})", resolver).count, 5);
    EXPECT_EQ(JsonSerializer::Deserialize<Answer>(R"({"count":5})", resolver).count, 5);
    EXPECT_EQ(JsonSerializer::Deserialize<Answer>(R"({"ratio":"0.25"})", resolver).ratio, 0.25);
    // The largest unsigned 64-bit value fits neither a double nor a signed 64-bit integer, so a
    // detour through either would lose it.
    EXPECT_EQ(JsonSerializer::Deserialize<std::uint64_t>(R"("18446744073709551615")", resolver), UINT64_MAX);
    // The trailing zero has to survive, which a binary floating-point value could not carry.
    EXPECT_EQ(JsonSerializer::Deserialize<typedjson::Decimal>(R"("1.50")", resolver).ToString(), "1.50");
    EXPECT_EQ(JsonSerializer::Deserialize<std::int8_t>("-7", resolver), -7);
}

TEST_F(JsonFormattersTest, BareNumberReadsAsTextForAString) {
    EXPECT_EQ(JsonSerializer::Deserialize<Answer>(R"({"name":12345})", resolver).name, "12345");
    EXPECT_EQ(JsonSerializer::Deserialize<Answer>(R"({"name":"x"})", resolver).name, "x");
}

TEST_F(JsonFormattersTest, BooleanIsTrueOnlyForTrueTextOrTheTrueLiteral) {
    struct Case {
        const char* json;
        bool value;
    };
    // Case is ignored for the text, while 1, bare or quoted, reads as false and does not throw.
    for (const Case& c : {Case{R"({"enabled":"TRUE"})", true}, Case{R"({"enabled":"tRuE"})", true}, Case{R"({"enabled":true})", true},
                          Case{R"({"enabled":1})", false}, Case{R"({"enabled":"1"})", false}, Case{R"({"enabled":"yes"})", false},
                          Case{R"({"enabled":false})", false}}) {
        EXPECT_EQ(JsonSerializer::Deserialize<Answer>(c.json, resolver).enabled, c.value) << c.json;
    }
}

TEST_F(JsonFormattersTest, TextThatIsNoNumberFailsAsTheConversionDecides) {
    // Casting to void drops the unused result. Empty text and null also throw; neither falls back
    // to 0.
    EXPECT_THROW((void)JsonSerializer::Deserialize<Answer>(R"({"count":"five"})", resolver), typedjson::JsonException);
    EXPECT_THROW((void)JsonSerializer::Deserialize<Answer>(R"({"count":""})", resolver), typedjson::JsonException);
    EXPECT_THROW((void)JsonSerializer::Deserialize<std::int32_t>("null", resolver), typedjson::JsonException);
    // Writing stays the package's: numbers unquoted.
    Answer answer;
    answer.count = 3;
    EXPECT_EQ(JsonSerializer::Serialize(answer, resolver), R"({"count":3,"name":"","enabled":false,"ratio":0})");
}
