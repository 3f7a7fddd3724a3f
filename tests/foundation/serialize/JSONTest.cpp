#include "foundation/serialize/JSON.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/text/FormatError.h"

namespace Morvant::Utility {
namespace {

using engine::Value;

Value Decode(std::string_view text, bool& success) { return JSON::JsonDecode(text, success); }

std::string Encode(const Value& value, bool pretty = false, int indent = 4) {
    auto text = JSON::JsonEncode(value, pretty, indent);
    EXPECT_TRUE(text.has_value());
    return text.value_or("<absent>");
}

Value List(std::initializer_list<Value> elements) {
    auto list = std::make_shared<engine::ValueList>(elements);
    return Value(std::move(list));
}

Value Table(std::initializer_list<std::pair<const char*, Value>> members) {
    auto table = std::make_shared<engine::ValueTable>();
    for (const auto& [name, value] : members) table->set(name, value);
    return Value(std::move(table));
}

struct NumberCase {
    const char* text;
    Value expected;
};

TEST(JSONDecode, NumbersTakeTheNarrowestKindThatHoldsThem) {
    const std::vector<NumberCase> cases = {
        {"12", Value(int32_t{12})},
        {"-2147483648", Value(int32_t{-2147483647 - 1})},
        {"2147483648", Value(int64_t{2147483648LL})},
        {"-0", Value(int32_t{0})},
        {"1.5", Value(1.5f)},
        {"0.1", Value(0.1f)},
        {"1e2", Value(100.0f)},
        {"-2.5E-3", Value(-0.0025f)},
        {"0.123456789", Value(0.123456789)},
        {"3.141593", Value(3.141593f)},
        {"3.1415927", Value(3.1415927)},  // 8 digits: its float prints as 3.141593
        {"9223372036854775808", Value(9223372036854775808.0)},
        {"1e-400", Value(0.0f)},
    };
    for (const auto& [text, expected] : cases) {
        bool success = false;
        const Value value = Decode(text, success);
        EXPECT_TRUE(success) << text;
        EXPECT_EQ(value.kind(), expected.kind()) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(JSONDecode, NumberRunThatIsNoNumberIsAbsentWithoutFailing) {
    for (const char* text : {"-", "1-2", "1e", "1e400", "--1", "1.2.3"}) {
        bool success = false;
        const Value value = Decode(text, success);
        EXPECT_TRUE(success) << text;
        EXPECT_TRUE(value.IsAbsent()) << text;
    }
    // Inside an array the absent element is kept and the rest still reads.
    bool success = false;
    const Value list = Decode("[-, 3]", success);
    ASSERT_TRUE(success);
    ASSERT_EQ(list.AsList()->size(), 2u);
    EXPECT_TRUE((*list.AsList())[0].IsAbsent());
    EXPECT_EQ((*list.AsList())[1], Value(int32_t{3}));
}

TEST(JSONDecode, LenientStructure) {
    bool success = false;
    for (const char* text : {"[1,2,3]", "[1,,2,3,]", "[,1 2 3]", " \t\r\n[1\n2\t3] trailing"}) {
        const Value list = Decode(text, success);
        ASSERT_TRUE(success) << text;
        ASSERT_TRUE(list.IsList()) << text;
        EXPECT_EQ(*list.AsList(), (engine::ValueList{Value(1), Value(2), Value(3)})) << text;
    }

    const Value table = Decode(R"({"a":1,,"b":true "a":"later",})", success);
    ASSERT_TRUE(success);
    EXPECT_EQ(table.AsTable()->size(), 2u);
    EXPECT_EQ(table.AsTable()->at("a"), Value("later"));
    EXPECT_EQ(table.AsTable()->at("b"), Value(true));

    const Value literals = Decode("[true,false,null]", success);
    ASSERT_TRUE(success);
    EXPECT_EQ(*literals.AsList(), (engine::ValueList{Value(true), Value(false), Value()}));

    EXPECT_EQ(Decode("true", success), Value(true));
    EXPECT_TRUE(success);
    EXPECT_EQ(Decode("truex", success), Value(true));  // nothing after the word is examined
    EXPECT_TRUE(success);
}

TEST(JSONDecode, SyntaxErrorsClearTheFlagAndGiveAbsent) {
    for (const char* text : {"", "   ", "+7", "tru", "fals", "{", "[1,", "[1 2", R"({"a" 1})", R"({"a":})", "]", ":",
                             R"("open)", R"("ends in \)", "{\"a\":[1,}"}) {
        bool success = true;
        const Value value = Decode(text, success);
        EXPECT_FALSE(success) << text;
        EXPECT_TRUE(value.IsAbsent()) << text;
    }
}

TEST(JSONDecode, AbsentTextIsAbsentWithSuccess) {
    bool success = false;
    EXPECT_TRUE(JSON::JsonDecode(std::nullopt, success).IsAbsent());
    EXPECT_TRUE(success);
}

TEST(JSONDecode, StringEscapes) {
    bool success = false;
    const Value text = Decode(R"("q\" b\\ s\/ \b\f\n\r\t \a|\u00e9\u4e2d\u0041")", success);
    ASSERT_TRUE(success);
    EXPECT_EQ(text, Value("q\" b\\ s/ \b\f\n\r\t |\xC3\xA9\xE4\xB8\xAD" "A"));

    // Text outside the escapes is kept as written, multi-byte characters included.
    EXPECT_EQ(Decode("\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", success), Value("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_TRUE(success);
}

TEST(JSONDecode, MalformedUnicodeEscapes) {
    bool success = true;
    // Not hexadecimal: the empty string and a failure.
    EXPECT_EQ(Decode(R"("ab\uZZ12cd")", success), Value(""));
    EXPECT_FALSE(success);
    // Fewer than four characters left: absent and a failure.
    EXPECT_TRUE(Decode(R"("\u12)", success).IsAbsent());
    EXPECT_FALSE(success);
    // A lone surrogate code point is an error for the caller, also inside a nested value.
    for (const char* lone : {R"({"a":["\uDFFF"]})", R"("\ud83d")", R"("\ud83dx")", R"("\ud83d\u0041")",
                             R"("\ud83d\ud83d")", R"("\ude00\ud83d")", R"("\ud83d\uZZZZ")", R"("\ud83d\ude0")"})
        EXPECT_THROW((void)JSON::JsonDecode(lone), FormatError) << lone;
}

TEST(JSONDecode, SurrogatePairEscapesNameOneCharacter) {
    bool success = false;
    EXPECT_EQ(Decode(R"("a\ud83d\ude00b\uDBFF\uDFFF")", success), Value("a\xF0\x9F\x98\x80" "b\xF4\x8F\xBF\xBF"));
    EXPECT_TRUE(success);
    // What the encoder writes for a character beyond U+FFFF reads back as that character.
    const Value text("\xF0\x90\x80\x80 \xF0\x9F\x98\x80");
    EXPECT_EQ(JSON::JsonDecode(Encode(text)), text);
}

TEST(JSONDecode, NestingDeeperThanTheLimitFails) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    bool success = false;
    Value value = Decode(nested(JSON::MAX_DEPTH), success);
    EXPECT_TRUE(success);
    EXPECT_TRUE(value.IsList());

    value = Decode(nested(JSON::MAX_DEPTH + 1), success);
    EXPECT_FALSE(success);
    EXPECT_TRUE(value.IsAbsent());

    // Far deeper than any stack would take: fails cleanly.
    value = Decode(std::string(1'000'000, '['), success);
    EXPECT_FALSE(success);
    std::string objects;
    for (int i = 0; i < 200'000; ++i) objects += "{\"a\":";
    value = Decode(objects, success);
    EXPECT_FALSE(success);
}

TEST(JSONDecode, BytesAboveAsciiBecomeQuestionMarks) {
    const std::vector<std::uint8_t> bytes = {'"', 'a', 0xC3, 0xA9, 'b', '"'};
    EXPECT_EQ(JSON::JsonDecode(std::span<const std::uint8_t>(bytes)), Value("a??b"));
}

TEST(JSONDecode, ArbitraryTextNeverCrashes) {
    const std::string alphabet = "{}[]:,\"\\u0d8Ee.-+ ntrufalse";
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 24, ' ');
        for (auto& c : text) c = alphabet[random() % alphabet.size()];
        bool success = false;
        try {
            (void)JSON::JsonDecode(text, success);
        } catch (const FormatError&) {
        }
    }
}

TEST(JSONEncode, CompactTextOfEveryKind) {
    const Value tree = Table({
        {"s", Value("a/b")},
        {"i", Value(int32_t{-3})},
        {"l", Value(int64_t{9007199254740993LL})},
        {"f", Value(1.5f)},
        {"d", Value(0.1)},
        {"t", Value(true)},
        {"n", Value()},
        {"list", List({Value(1), List({}), Table({})})},
    });
    EXPECT_EQ(Encode(tree), R"({"d":0.1,"f":1.5,"i":-3,"l":9007199254740993,"list":[1,[],{}],"n":null,"s":"a/b","t":true})");
    EXPECT_EQ(Encode(Table({})), "{}");
}

TEST(JSONEncode, NumbersGoThroughTheirOwnText) {
    const std::vector<std::pair<Value, const char*>> cases = {
        {Value(0.1f), "0.1"},
        {Value(16777216.0f), "16777216"},
        {Value(-0.0), "0"},
        {Value(1e20), "1E+20"},
        {Value(0.00001), "1E-05"},
        {Value(1.0 / 3.0), "0.333333333333333"},
        {Value(123.0), "123"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(Encode(value), expected) << expected;
}

TEST(JSONEncode, StringEscapes) {
    EXPECT_EQ(Encode(Value("q\" \\ \b\t\n\f\r \x01 \x7F /")), R"("q\" \\ \b\t\n\f\r \u0001 \u007f /")");
    // Above 126: one lower-case escape per 16-bit character, two for a character beyond them.
    EXPECT_EQ(Encode(Value("\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80")), R"("\u00e9\u4e2d\ud83d\ude00")");
    // Malformed UTF-8 is written as the replacement character.
    EXPECT_EQ(Encode(Value("a\xFF" "b")), R"("a\ufffdb")");
}

TEST(JSONEncode, MembersAreSortedTheSameWayEveryCall) {
    const Value tree = Table({{"b", Value(1)}, {"B", Value(2)}, {"a", Value(3)}, {"_x", Value(4)}, {"10", Value(5)},
                              {"2", Value(6)}, {"A", Value(7)}, {"ab", Value(8)}});
    const std::string expected = R"({"_x":4,"10":5,"2":6,"a":3,"A":7,"ab":8,"b":1,"B":2})";
    EXPECT_EQ(Encode(tree), expected);
    EXPECT_EQ(Encode(tree), expected);
}

TEST(JSONEncode, PrettyLayout) {
    const Value tree = Table({{"a", List({Value(1), Value("x")})}, {"e", List({})}, {"o", Table({})}});
    EXPECT_EQ(Encode(tree, true, 2),
              "{\n"
              "  \"a\":[\n"
              "    1,\n"
              "    \"x\"\n"
              "  ],\n"
              "  \"e\":[\n"
              "    \n"
              "  ],\n"
              "  \"o\":{\n"
              "    \n"
              "  }\n"
              "}");
    // An indent below 1 writes line breaks without indentation.
    EXPECT_EQ(Encode(List({Value(1)}), true, 0), "[\n1\n]");
}

TEST(JSONEncode, UnwritableValuesGiveAbsent) {
    const Value object = Value::FromObject(std::make_shared<int>(1));
    EXPECT_FALSE(JSON::JsonEncode(List({Value(1), object})).has_value());
    EXPECT_FALSE(JSON::JsonEncode(Table({{"a", Table({{"b", object}})}})).has_value());
    EXPECT_FALSE(JSON::JsonEncode(Value(std::numeric_limits<double>::quiet_NaN())).has_value());
    EXPECT_FALSE(JSON::JsonEncode(Value(std::numeric_limits<float>::infinity())).has_value());
}

TEST(JSONEncode, TreesDeeperThanTheDecoderReadsGiveAbsent) {
    const auto nested = [](int depth) {
        Value value = List({});
        for (int i = 1; i < depth; ++i) value = (i % 2) ? Table({{"a", value}}) : List({value});
        return value;
    };
    EXPECT_TRUE(JSON::JsonEncode(nested(JSON::MAX_DEPTH), true).has_value());
    EXPECT_FALSE(JSON::JsonEncode(nested(JSON::MAX_DEPTH + 1)).has_value());

    // Trees built in code that contain themselves.
    Value list = List({Value(1)});
    list.AsList()->push_back(list);
    EXPECT_FALSE(JSON::JsonEncode(list).has_value());
    Value table = Table({});
    table.AsTable()->set("self", Table({{"up", table}}));
    EXPECT_FALSE(JSON::JsonEncode(table, true).has_value());
    list.AsList()->clear();  // free the cycles
    table.AsTable()->clear();
}

TEST(JSONEncode, DecodingTheTextGivesTheSameTree) {
    const std::string text = R"({"a":[1,2147483648,1.5,0.123456789,"\u00e9\"",true,null],"b":{"c":[[]]}})";
    bool success = false;
    const Value tree = Decode(text, success);
    ASSERT_TRUE(success);
    EXPECT_EQ(Encode(tree), text);
}

}  // namespace
}  // namespace Morvant::Utility
