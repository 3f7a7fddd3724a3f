#include "foundation/serialize/JsonFormatters.h"

#include <gtest/gtest.h>

#include "platform/core/TypeBuilder.h"
#include "platform/sdk/json/JsonSerializer.h"

namespace {

struct Answer {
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

// A resolver with the thirteen lenient formatters, as the login flow registers them.
void RegisterLenient(typedjson::JsonFormatterResolver& resolver) {
    namespace F = Project::JsonFormatters;
    resolver.Register<bool>(std::make_shared<F::BooleanFormatter>());
    resolver.Register<std::uint8_t>(std::make_shared<F::ByteFormatter>());
    resolver.Register<std::int16_t>(std::make_shared<F::Int16Formatter>());
    resolver.Register<std::int32_t>(std::make_shared<F::Int32Formatter>());
    resolver.Register<std::int64_t>(std::make_shared<F::Int64Formatter>());
    resolver.Register<std::int8_t>(std::make_shared<F::SByteFormatter>());
    resolver.Register<std::uint16_t>(std::make_shared<F::UInt16Formatter>());
    resolver.Register<std::uint32_t>(std::make_shared<F::UInt32Formatter>());
    resolver.Register<std::uint64_t>(std::make_shared<F::UInt64Formatter>());
    resolver.Register<float>(std::make_shared<F::SingleFormatter>());
    resolver.Register<double>(std::make_shared<F::DoubleFormatter>());
    resolver.Register<typedjson::Decimal>(std::make_shared<F::DecimalFormatter>());
    resolver.Register<std::string>(std::make_shared<F::StringFormatter>());
}

class JsonFormattersTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterLenient(resolver); }
    typedjson::JsonFormatterResolver resolver;
};

}  // namespace

using typedjson::JsonSerializer;

TEST_F(JsonFormattersTest, QuotedAndBareNumbersReadAlike) {
    EXPECT_EQ(JsonSerializer::Deserialize<Answer>(R"({"count":"5"})", resolver).count, 5);
    EXPECT_EQ(JsonSerializer::Deserialize<Answer>(R"({"count":5})", resolver).count, 5);
    EXPECT_EQ(JsonSerializer::Deserialize<Answer>(R"({"ratio":"0.25"})", resolver).ratio, 0.25);
    EXPECT_EQ(JsonSerializer::Deserialize<std::uint64_t>(R"("18446744073709551615")", resolver), UINT64_MAX);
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
    for (const Case& c : {Case{R"({"enabled":"TRUE"})", true}, Case{R"({"enabled":"tRuE"})", true}, Case{R"({"enabled":true})", true},
                          Case{R"({"enabled":1})", false}, Case{R"({"enabled":"1"})", false}, Case{R"({"enabled":"yes"})", false},
                          Case{R"({"enabled":false})", false}}) {
        EXPECT_EQ(JsonSerializer::Deserialize<Answer>(c.json, resolver).enabled, c.value) << c.json;
    }
}

TEST_F(JsonFormattersTest, TextThatIsNoNumberFailsAsTheConversionDecides) {
    EXPECT_THROW((void)JsonSerializer::Deserialize<Answer>(R"({"count":"five"})", resolver), typedjson::JsonException);
    EXPECT_THROW((void)JsonSerializer::Deserialize<Answer>(R"({"count":""})", resolver), typedjson::JsonException);
    EXPECT_THROW((void)JsonSerializer::Deserialize<std::int32_t>("null", resolver), typedjson::JsonException);
    // Writing stays the package's: numbers unquoted.
    Answer answer;
    answer.count = 3;
    EXPECT_EQ(JsonSerializer::Serialize(answer, resolver), R"({"count":3,"name":"","enabled":false,"ratio":0})");
}
