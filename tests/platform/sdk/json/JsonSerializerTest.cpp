/*
 * Checks the JSON serializer in both directions on reflected records and on single values. Reflect
 * lists the fields of a record, and a formatter for each field type writes or reads the value,
 * taken from the shared resolver unless the caller passes another. Reading is lenient about
 * unknown members and nulls but strict about types, ranges and syntax, where a JsonException is
 * expected.
 */
#include "platform/sdk/json/JsonSerializer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/OptionalFieldCodec.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/TypeBuilder.h"
#include "platform/sdk/json/StockFormatters.h"

using namespace typedjson;

namespace {

struct Key {
    std::string Id;
    std::string Type;
    static void Reflect(engine::TypeBuilder<Key>& b) {
        b.Name("Tests.Json.Key");
        b.Field("Id", &Key::Id);
        b.Field("Type", &Key::Type);
    }
};

// Has one field for each kind of value under test. The order in Reflect is the order of the
// members in the written text.
struct Sample {
    std::string Name;
    int32_t Count = 0;
    int64_t Big = 0;
    double Ratio = 0;
    bool Flag = false;
    std::optional<bool> Maybe;
    std::vector<std::string> Tags;
    engine::OrderedMap<std::string, int32_t> Scores;
    std::optional<Key> Entity;
    engine::Value Anything;
    static void Reflect(engine::TypeBuilder<Sample>& b) {
        b.Name("Tests.Json.Sample");
        b.Field("Name", &Sample::Name);
        b.Field("Count", &Sample::Count);
        b.Field("Big", &Sample::Big);
        b.Field("Ratio", &Sample::Ratio);
        b.Field("Flag", &Sample::Flag);
        b.Field("Maybe", &Sample::Maybe);
        b.Field("Tags", &Sample::Tags);
        b.Field("Scores", &Sample::Scores);
        b.Field("Entity", &Sample::Entity);
        b.Field("Anything", &Sample::Anything);
    }
};

}  // namespace

TEST(JsonSerializerTest, RecordsRoundTripAndLeaveUnsetMembersOut) {
    engine::TypeRegistry::BuiltIn().Register<Key>();
    Sample sample;
    // Mixes a quote and a newline, which must be escaped, with a two-byte UTF-8 character, which
    // must pass through unchanged.
    sample.Name = "a\"b\n\xC3\xA9";
    sample.Count = -3;
    // Equals 1099511627776, which doesn't fit in 32 bits and so shows a narrowing on either way.
    sample.Big = 1LL << 40;
    sample.Ratio = 0.1;
    sample.Flag = true;
    sample.Tags = {"x", "y"};
    sample.Scores.set("m", 12);
    sample.Entity = Key{"e1", "title_player_account"};
    const std::string text = JsonSerializer::Serialize(sample);
    // Maybe and Anything were not set, so they are missing from the text instead of appearing as
    // null. The literal is in pieces because a raw string would not turn \xC3\xA9 into bytes.
    EXPECT_EQ(text,
              R"({"Name":"a\"b\n)" "\xC3\xA9" R"(","Count":-3,"Big":1099511627776,"Ratio":0.1,"Flag":true,"Tags":["x","y"],"Scores":{"m":12},"Entity":{"Id":"e1","Type":"title_player_account"}})");
    const Sample back = JsonSerializer::Deserialize<Sample>(text);
    EXPECT_EQ(back.Name, sample.Name);
    EXPECT_EQ(back.Big, sample.Big);
    EXPECT_FALSE(back.Maybe.has_value());
    EXPECT_EQ(back.Tags, sample.Tags);
    EXPECT_EQ(back.Scores.at("m"), 12);
    ASSERT_TRUE(back.Entity);
    EXPECT_EQ(back.Entity->Type, "title_player_account");
}

TEST(JsonSerializerTest, UnknownMembersAreSkippedAndNullKeepsDefaults) {
    // Extra is unknown and nested, so the reader has to skip a whole subtree to find the members
    // behind it. The spaces around the object are allowed.
    const auto sample = JsonSerializer::Deserialize<Sample>(
        R"( {"Extra":{"deep":[1,{"x":null}]},"Count":null,"Maybe":null,"Entity":null,"Name":"n","Anything":{"k":[1,2.5,"s",true,null]}} )");
    EXPECT_EQ(sample.Name, "n");
    // A null leaves a plain number at its default of 0, and an optional empty.
    EXPECT_EQ(sample.Count, 0);
    EXPECT_FALSE(sample.Maybe);
    EXPECT_FALSE(sample.Entity);
    const auto* table = sample.Anything.TryTable();
    ASSERT_NE(table, nullptr);
    const auto& list = *table->at("k").AsList();
    // Without a declared type the text decides: 1 reads as an integer, 2.5 as a double, and null
    // as an absent value.
    EXPECT_EQ(list[0].AsLong(), 1);
    EXPECT_EQ(list[1].AsDouble(), 2.5);
    EXPECT_TRUE(list[4].IsAbsent());
}

TEST(JsonSerializerTest, StockFormattersReadStrictly) {
    EXPECT_THROW((void)JsonSerializer::Deserialize<Sample>(R"({"Count":"5"})"), JsonException);
    EXPECT_THROW((void)JsonSerializer::Deserialize<Sample>(R"({"Name":5})"), JsonException);
    // One more than the largest int32_t, 2147483647; it must be refused, not wrapped to a negative
    // number.
    EXPECT_THROW((void)JsonSerializer::Deserialize<int32_t>("2147483648"), JsonException);
    EXPECT_THROW((void)JsonSerializer::Deserialize<uint8_t>("-1"), JsonException);
    EXPECT_EQ(JsonSerializer::Deserialize<int16_t>(" -12 "), -12);
    // A Decimal keeps its trailing zero, which a double would lose. An exponent is resolved on
    // writing, so 2.5e1 becomes 25.
    EXPECT_EQ(JsonSerializer::Deserialize<Decimal>("1.50").ToString(), "1.50");
    EXPECT_EQ(JsonSerializer::Serialize(Decimal::Parse("2.5e1")), "25");
}

TEST(JsonSerializerTest, MalformedTextIsAnErrorNeverACrash) {
    // Besides cut-off text, the list has a lone surrogate, a leading zero, a dot without digits,
    // text after a complete value and an unescaped newline inside a string.
    for (const char* text : {"", "{", "{\"Name\":}", "[1,]", "{\"a\" 1}", "\"\\ud800\"", "\"\\uZZZZ\"", "01", "1.", "-", "nul",
                             "{\"Name\":\"x\"} trailing", "\"raw\ncontrol\""}) {
        EXPECT_THROW((void)JsonSerializer::Deserialize<engine::Value>(text), JsonException) << text;
    }
    // Deep nesting has to end in the same exception, not in an exhausted stack.
    std::string deep(200, '[');
    EXPECT_THROW((void)JsonSerializer::Deserialize<engine::Value>(deep), JsonException);
}

TEST(JsonSerializerTest, RegisteredFormatterReplacesTheStockOne) {
    // Leaves parsing and range checks to the stock formatter and only doubles its result, so 21
    // becomes 42.
    struct Doubling : Int32Formatter {
        int32_t ParseJson(JsonParser& parser, std::type_index type, std::type_index realType) override {
            return 2 * Int32Formatter::ParseJson(parser, type, realType);
        }
    };
    JsonFormatterResolver resolver;
    resolver.Register<int32_t>(std::make_shared<Doubling>());
    // Count is a member of Sample, so the resolver passed in must also reach the fields inside a
    // record.
    EXPECT_EQ(JsonSerializer::Deserialize<Sample>(R"({"Count":21})", resolver).Count, 42);
    EXPECT_EQ(JsonSerializer::Deserialize<Sample>(R"({"Count":21})").Count, 21);  // the shared resolver is untouched
}

TEST(JsonSerializerTest, NumbersWithoutJsonFormAreRefused) {
    // JSON has no notation for NaN, so writing it throws instead of producing text that no reader
    // accepts.
    EXPECT_THROW((void)JsonSerializer::Serialize(std::numeric_limits<double>::quiet_NaN()), JsonException);
    EXPECT_EQ(JsonSerializer::Serialize(1e20), "1e+20");
    EXPECT_EQ(JsonSerializer::Serialize(engine::Value(std::string("\x01"))), "\"\\u0001\"");
}
