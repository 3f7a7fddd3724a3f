/*
 * Checks the JSON decoder and encoder against fixed examples, and against slow reference rules fed
 * with random numbers. Decoding has two failure channels, which the tests keep apart: a success
 * flag cleared together with an absent value, and a FormatError thrown for lone surrogate escapes.
 * Encoding answers with an optional text that is absent when some part of the tree cannot be
 * written. Small helpers build trees by hand and unwrap results, and two rule functions restate
 * how a number's kind and its text are chosen, so that the decoder's and encoder's own conversions
 * have something independent to agree with. Later tests cover depth limits, shared and cyclic
 * trees, decoding on several threads and stable round trips.
 */
#include "foundation/serialize/JSON.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text/FormatError.h"
#include "foundation/text/NumberText.h"

namespace Morvant::Utility {
namespace {

using engine::Value;

// Tests that check the flag mostly preset it to the opposite of what they expect, so a decoder
// that left it untouched would be noticed.
Value Decode(std::string_view text, bool& success) { return JSON::JsonDecode(text, success); }

// An absent result is recorded as a failure without ending the test. The placeholder then lets the
// caller's comparison run and fail visibly, where reading an empty optional would not be allowed.
// Tests that expect absence call JsonEncode directly.
std::string Encode(const Value& value, bool pretty = false, int indent = 4) {
    auto text = JSON::JsonEncode(value, pretty, indent);
    EXPECT_TRUE(text.has_value());
    return text.value_or("<absent>");
}

// The Value holds the list through a shared pointer, so copies of the Value refer to the same
// list. The test of self-containing trees depends on that.
Value List(std::initializer_list<Value> elements) {
    auto list = std::make_shared<engine::ValueList>(elements);
    return Value(std::move(list));
}

// Members go in through set in the order given. The encoder sorts names itself, so tests may list
// them in an order unlike the expected text.
Value Table(std::initializer_list<std::pair<const char*, Value>> members) {
    auto table = std::make_shared<engine::ValueTable>();
    for (const auto& [name, value] : members) table->set(name, value);
    return Value(std::move(table));
}

struct NumberCase {
    const char* text;
    Value expected;
};

// A run without point or exponent becomes an int32, then an int64, then a floating kind once it
// exceeds both: 2147483648 is one past int32, and 9223372036854775808 is one past int64. A point
// or exponent rules out the integer kinds, so 1e2 is the float 100. Leading zeros do not count
// towards the size, and 1e-400 underflows to a float zero rather than failing.
TEST(JSONDecode, NumbersTakeTheNarrowestKindThatHoldsThem) {
    const std::vector<NumberCase> cases = {
        {"12", Value(int32_t{12})},
        {"-2147483648", Value(int32_t{-2147483647 - 1})},
        {"2147483648", Value(int64_t{2147483648LL})},
        {"-2147483649", Value(int64_t{-2147483649LL})},
        {"999999999999999999", Value(int64_t{999999999999999999LL})},
        {"-1000000000000000000", Value(int64_t{-1000000000000000000LL})},
        {"-9223372036854775808", Value(int64_t{-9223372036854775807LL - 1})},
        {"0000000000000000000012", Value(int32_t{12})},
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
        // The kind is compared on its own, so the right number in the wrong kind is reported as
        // such, whatever equality between kinds would say.
        EXPECT_EQ(value.kind(), expected.kind()) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

// The number-kind rule spelled out through the formatter: float when the float's 7-digit
// text reads back as the same double.
bool FloatByTheRule(double value) {
    // Worked through: 0.1 narrows to a float that prints as 0.1, which reads back as the same
    // double, so the kind is float. 3.1415927 prints as 3.141593, which is another double, so it
    // stays double.
    const std::string text = NumberText::FormatFloat(static_cast<float>(value));
    double reread = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), reread);
    // The whole text has to be consumed as well, since from_chars reports success when only a
    // leading part was a number.
    return error == std::errc() && end == text.data() + text.size() && reread == value;
}

// The expected kind comes from the reference rule rather than from a table, so the awkward values
// near its boundary need no hand-made answers.
TEST(JSONDecode, FloatKindFollowsTheSevenDigitRule) {
    // Eight digits stay double even where a shortest-form or digit-count test would differ.
    for (const char* text : {"1.0000001", "0.30000001", "16777217.5", "3.4028236e38", "1e-46", "0.1000000000000000055511151231257827"}) {
        const Value value = JSON::JsonDecode(text);
        const double parsed = std::strtod(text, nullptr);
        EXPECT_EQ(value.IsFloat(), FloatByTheRule(parsed)) << text;
        // A float result is expected to be the parsed double narrowed and widened again. For 0.1
        // that is about 0.10000000149, so comparing with the parsed double itself would fail.
        EXPECT_EQ(value.NumberAsDouble(), value.IsFloat() ? static_cast<double>(static_cast<float>(parsed)) : parsed) << text;
    }
    // These fixed answers do not pass through the reference rule, so an error shared by the rule
    // and the decoder would still show. 99999995 has eight digits like 9999999.5, but without a
    // point it is an integer; 9.999999e9 has seven digits and is a float. With its point, -0.0 is
    // a float, whereas -0 reads as an integer.
    EXPECT_TRUE(JSON::JsonDecode("1.0000001").IsDouble());
    EXPECT_TRUE(JSON::JsonDecode("9999999.5").IsDouble());
    EXPECT_TRUE(JSON::JsonDecode("99999995").IsInt());
    EXPECT_TRUE(JSON::JsonDecode("9.999999e9").IsFloat());
    EXPECT_TRUE(JSON::JsonDecode("-0.0").IsFloat());
    // Texts of random floats and doubles, at 7, 8, 9 and 17 digits.
    std::mt19937_64 random(17);
    // The seed is fixed and the standard prescribes the generator's output, so a failing round
    // comes up again in the next run.
    for (int round = 0; round < 20000; ++round) {
        double value = 0;
        const std::uint64_t bits = random();
        // Odd rounds use the low 32 bits as a float's bit pattern and widen it exactly; even
        // rounds use all 64 bits as a double. Random doubles alone would rarely be values a float
        // can hold.
        if (round % 2) {
            const auto single = static_cast<std::uint32_t>(bits);
            float f = 0;
            std::memcpy(&f, &single, sizeof f);
            value = f;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        if (!std::isfinite(value)) continue;
        char text[64];
        // In scientific format the precision counts the digits after the point, so 6, 7, 8 and 16
        // give 7, 8, 9 and 17 significant digits. Halving the round first gives each pair of an
        // even and an odd round the same precision; otherwise floats and doubles would each see
        // only two of the four.
        const int precision = std::array{6, 7, 8, 16}[static_cast<std::size_t>(round / 2 % 4)];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision).ptr;
        const std::string_view run(text, static_cast<std::size_t>(end - text));
        // to_chars writes no terminating zero and strtod needs one, hence the copy. The decoder
        // gets the bare view, whose end is known only from its length.
        const double parsed = std::strtod(std::string(run).c_str(), nullptr);
        if (!std::isfinite(parsed) || parsed == 0) continue;
        const Value decoded = JSON::JsonDecode(run);
        ASSERT_EQ(decoded.IsFloat(), FloatByTheRule(parsed)) << run;
        ASSERT_EQ(decoded.NumberAsDouble(), decoded.IsFloat() ? static_cast<double>(static_cast<float>(parsed)) : parsed) << run;
    }
}

TEST(JSONDecode, ShortDecimalsReadAsTheirExactlyRoundedValue) {
    // Up to 17 digits with a point and an exponent anywhere, as sheets write numbers: the
    // value is the one strtod gives, the kind the seven-digit rule's.
    std::mt19937_64 random(23);
    for (int round = 0; round < 50000; ++round) {
        // One round in three is negative and every odd round has an exponent from -30 to 30.
        // Leading zeros are possible too, as in -007.25e-12.
        std::string text = round % 3 ? "" : "-";
        const int digits = 1 + static_cast<int>(random() % 17);
        // The point may fall at 0 or after the last digit. In both cases the loop below writes
        // none, so plain digit runs are among the texts.
        const int point = static_cast<int>(random() % static_cast<std::uint64_t>(digits + 1));
        for (int i = 0; i < digits; ++i) {
            if (i == point && i > 0) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (round % 2) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        const double parsed = std::strtod(text.c_str(), nullptr);
        const Value decoded = JSON::JsonDecode(text);
        // Digits with neither point nor exponent read as integers, since 17 digits fit an int64.
        // The kind rule for floating numbers does not apply to them.
        if (decoded.IsInt() || decoded.IsLong()) continue;
        ASSERT_EQ(decoded.IsFloat(), FloatByTheRule(parsed)) << text;
        ASSERT_EQ(decoded.NumberAsDouble(), decoded.IsFloat() ? static_cast<double>(static_cast<float>(parsed)) : parsed) << text;
        // Negative zero equals zero, so the comparison above would accept a lost sign; only the
        // sign bit tells them apart.
        ASSERT_EQ(std::signbit(decoded.NumberAsDouble()), std::signbit(parsed)) << text;
    }
}

// What the encoder wrote for a number before it had its own conversion: the round-trip text,
// read again, as an integer or in the 15-digit general format.
std::string NumberTextByTheRule(const std::string& roundTrip) {
    // The integer reading counts only if it uses up the text. For 1.5 it gives 1 and stops at the
    // point, so the text goes on to the double branch.
    std::int64_t integer = 0;
    const auto [intEnd, intError] = std::from_chars(roundTrip.data(), roundTrip.data() + roundTrip.size(), integer);
    if (intError == std::errc() && intEnd == roundTrip.data() + roundTrip.size()) return std::to_string(integer);
    double value = 0;
    std::from_chars(roundTrip.data(), roundTrip.data() + roundTrip.size(), value);
    // Fifteen digits are fewer than a double may need, so the encoded text can lose precision on
    // purpose: 0.1 + 0.2 has the round-trip text 0.30000000000000004 but is expected as 0.3.
    return NumberText::FormatDouble(value);
}

// The reference takes the long way through two conversions and a parse, and the encoder has to
// produce the same characters for floats and doubles alike.
TEST(JSONEncode, NumbersMatchTheirRoundTripTextReadAgain) {
    std::mt19937_64 random(29);
    const std::vector<double> edges = {1e15, 1e16, 123456789012345678.0, 12345678901234567.0, 999999999999999.9,
                                       0.1 + 0.2, 1e-4, 1.5e-5, 2.5e-300, 1.7976931348623157e308, 4.9e-324, -1234.5};
    for (int round = 0; round < 40000; ++round) {
        double value = 0;
        float single = 0;
        const std::uint64_t bits = random();
        const bool isFloat = round % 2 == 1;
        // The twelve edge values fill the first 24 rounds, each used twice: rounds 0 and 1 both
        // take 1e15, first as a double and then as a float.
        if (round < static_cast<int>(edges.size()) * 2) {
            value = edges[static_cast<std::size_t>(round / 2)];
            single = static_cast<float>(value);
        } else {
            std::memcpy(&value, &bits, sizeof value);
            const auto low = static_cast<std::uint32_t>(bits);
            std::memcpy(&single, &low, sizeof single);
            // Random bit patterns seldom give whole numbers of ordinary size, so some rounds build
            // them. The shift of 0 to 59 varies the length, and bit 1 decides between the integer
            // and a quarter of it. Only the double is replaced; odd rounds keep their random
            // float.
            if (round % 8 < 4)  // integers of every size, and quarters of them
                value = static_cast<double>(static_cast<std::int64_t>(bits >> (bits % 60))) / ((bits & 2) ? 1 : 4);
        }
        // Infinities and NaN have no JSON text and encode to absent, which a separate test covers.
        // Narrowing the largest edge value to a float can produce one too.
        if (isFloat ? !std::isfinite(single) : !std::isfinite(value)) continue;
        const std::string expected =
            NumberTextByTheRule(isFloat ? NumberText::FormatRoundTrip(single) : NumberText::FormatRoundTrip(value));
        const auto text = JSON::JsonEncode(isFloat ? Value(single) : Value(value));
        ASSERT_TRUE(text.has_value());
        ASSERT_EQ(*text, expected) << (isFloat ? NumberText::FormatRoundTrip(single) : NumberText::FormatRoundTrip(value));
    }
}

// Characters that can belong to a number are taken as one run before they are converted. If the
// conversion fails, the value is absent but the flag stays set, unlike a syntax error. Overflow
// counts as such a failure, so 1e400 is absent although 1e-400 reads as zero.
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
    // Commas work as optional separators: missing, doubled, leading and trailing ones all give the
    // same three elements. Reading stops after the first complete value, so trailing text is
    // ignored.
    for (const char* text : {"[1,2,3]", "[1,,2,3,]", "[,1 2 3]", " \t\r\n[1\n2\t3] trailing"}) {
        const Value list = Decode(text, success);
        ASSERT_TRUE(success) << text;
        ASSERT_TRUE(list.IsList()) << text;
        EXPECT_EQ(*list.AsList(), (engine::ValueList{Value(1), Value(2), Value(3)})) << text;
    }

    // Objects are equally relaxed about commas. The second "a" replaces the value of the first,
    // which leaves two members.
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

// Repeated names, also among many members and in nested objects: the first place, the last value.
TEST(JSONDecode, RepeatedNamesKeepTheirFirstPlaceAndTakeTheLastValue) {
    std::string text = "{";
    std::vector<std::string> order;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "n" + std::to_string(i % 23);
        if (i < 23) order.push_back(name);
        // With 23 names over 60 members, n0 is set at 0, 23 and 46 and n13 at 13, 36 and 59, so
        // those last indexes are the expected values. Member 5 starts out as an object that
        // repeats a name itself; 28 and then 51 replace it.
        text += (i > 0 ? "," : "") + ("\"" + name + "\":") + (i == 5 ? R"({"x":1,"x":2})" : std::to_string(i));
    }
    text += R"(,"":1,"":2})";
    // The empty name is an ordinary name. It first appears after all the others, so it comes last
    // in the expected order.
    order.emplace_back();
    bool success = false;
    const Value table = Decode(text, success);
    ASSERT_TRUE(success);
    std::vector<std::string> names;
    for (const auto& [name, value] : *table.AsTable()) names.push_back(name);
    EXPECT_EQ(names, order);
    EXPECT_EQ(table.AsTable()->at("n0"), Value(46));
    EXPECT_EQ(table.AsTable()->at("n13"), Value(59));
    EXPECT_EQ(table.AsTable()->at("n5"), Value(51));
    EXPECT_EQ(table.AsTable()->at(""), Value(2));
    const Value nested = Decode(R"({"o":{"x":1,"y":0,"x":2}})", success);
    ASSERT_TRUE(success);
    const auto& inner = *nested.AsTable()->at("o").AsTable();
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner.begin()->first, "x");
    EXPECT_EQ(inner.at("x"), Value(2));
}

// The flag starts out true so that clearing it is visible. Leniency about commas does not extend
// to the colon after a name or to closing brackets, and a failure deep inside, as in the last
// text, discards the outer values as well.
TEST(JSONDecode, SyntaxErrorsClearTheFlagAndGiveAbsent) {
    for (const char* text : {"", "   ", "+7", "tru", "fals", "{", "[1,", "[1 2", R"({"a" 1})", R"({"a":})", "]", ":",
                             R"("open)", R"("ends in \)", "{\"a\":[1,}"}) {
        bool success = true;
        const Value value = Decode(text, success);
        EXPECT_FALSE(success) << text;
        EXPECT_TRUE(value.IsAbsent()) << text;
    }
}

// No text at all differs from an empty text: the former succeeds with an absent value, while the
// empty string is among the syntax errors above.
TEST(JSONDecode, AbsentTextIsAbsentWithSuccess) {
    bool success = false;
    EXPECT_TRUE(JSON::JsonDecode(std::nullopt, success).IsAbsent());
    EXPECT_TRUE(success);
}

TEST(JSONDecode, StringEscapes) {
    bool success = false;
    // An escape letter the decoder does not know vanishes together with its backslash: \a leaves
    // nothing between the space and the bar.
    const Value text = Decode(R"("q\" b\\ s\/ \b\f\n\r\t \a|\u00e9\u4e2d\u0041")", success);
    ASSERT_TRUE(success);
    // The literal is split before the A because a hexadecimal escape takes as many hex digits as
    // follow and would swallow it.
    EXPECT_EQ(text, Value("q\" b\\ s/ \b\f\n\r\t |\xC3\xA9\xE4\xB8\xAD" "A"));

    // Text outside the escapes is kept as written, multi-byte characters included.
    EXPECT_EQ(Decode("\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", success), Value("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_TRUE(success);
}

// Three outcomes are kept apart: an empty string with the flag cleared, an absent value with the
// flag cleared, and a thrown FormatError. Once a high surrogate has been read, whatever follows
// other than a low surrogate throws, even a malformed escape that would only clear the flag on its
// own.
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

// Strings and names with escapes far longer than any before them, and values with escapes
// under names with escapes.
TEST(JSONDecode, LongStringsWithEscapesReadWhole) {
    std::string written;
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        // Each line holds one accented letter as an escape and another as raw UTF-8 bytes, so
        // decoded and copied text alternate through the whole string.
        written += "line " + std::to_string(i) + "\\n\\u00e9\xC3\xA8";
        expected += "line " + std::to_string(i) + "\n\xC3\xA9\xC3\xA8";
    }
    bool success = false;
    const Value text = Decode("\"" + written + "\"", success);
    ASSERT_TRUE(success);
    EXPECT_EQ(text, Value(expected));

    // Names and values that both need unescaping are nested here. A name has to survive the
    // decoding of the value beneath it, which would go wrong if both were left in the same working
    // buffer.
    const Value table = Decode(R"({"a\u0062":{"c\td":"e\nf","g\"":["h\\", {"\u00e9":"\u4e2d"}]},"long \/ name )" + written +
                                   R"(":"x\ty"})",
                               success);
    ASSERT_TRUE(success);
    const auto& outer = *table.AsTable();
    ASSERT_EQ(outer.size(), 2u);
    const auto& inner = *outer.at("ab").AsTable();
    EXPECT_EQ(inner.at("c\td"), Value("e\nf"));
    EXPECT_EQ(inner.at("g\"").AsList()->at(0), Value("h\\"));
    EXPECT_EQ(inner.at("g\"").AsList()->at(1).AsTable()->at("\xC3\xA9"), Value("\xE4\xB8\xAD"));
    EXPECT_EQ(outer.at("long / name " + expected), Value("x\ty"));
}

// Lists longer than the room the decoder gives them, nested in one another, and a decode that
// fails inside one, followed by one that does not.
TEST(JSONDecode, LongListsAtEveryDepthKeepTheirElements) {
    const auto numbers = [](int count, int from) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) text += (i > 0 ? "," : "") + std::to_string(from + i);
        return text + "]";
    };
    std::string text = "[";
    // Every third element is a flat list of 100 + i numbers; the others wrap a list of 40 in a
    // list of one. Number k of element i is i + k, so an element that ended up in the wrong list
    // or place shows in its value.
    for (int i = 0; i < 70; ++i) text += (i > 0 ? "," : "") + (i % 3 == 0 ? numbers(100 + i, i) : "[" + numbers(40, i) + "]");
    text += "]";
    bool success = false;
    // The second round decodes the full text again after the broken one, so anything a failed
    // decode left behind in unfinished lists would spoil it.
    for (int round = 0; round < 2; ++round) {
        const Value tree = Decode(text, success);
        ASSERT_TRUE(success);
        const auto& outer = *tree.AsList();
        ASSERT_EQ(outer.size(), 70u);
        for (int i = 0; i < 70; ++i) {
            const auto& element = *outer.at(static_cast<std::size_t>(i)).AsList();
            const auto& numbers = i % 3 == 0 ? element : *element.at(0).AsList();
            ASSERT_EQ(numbers.size(), static_cast<std::size_t>(i % 3 == 0 ? 100 + i : 40)) << i;
            for (std::size_t k = 0; k < numbers.size(); ++k)
                ASSERT_EQ(numbers[k], Value(static_cast<int32_t>(i + static_cast<int>(k)))) << i << " " << k;
        }
        // Half the text leaves lists open, and the closing brace cannot end a list, so the decode
        // fails while elements are still being gathered.
        const Value broken = Decode(text.substr(0, text.size() / 2) + "}", success);
        EXPECT_FALSE(success);
        EXPECT_TRUE(broken.IsAbsent());
    }
}

TEST(JSONDecode, SurrogatePairEscapesNameOneCharacter) {
    bool success = false;
    EXPECT_EQ(Decode(R"("a\ud83d\ude00b\uDBFF\uDFFF")", success), Value("a\xF0\x9F\x98\x80" "b\xF4\x8F\xBF\xBF"));
    EXPECT_TRUE(success);
    // What the encoder writes for a character beyond U+FFFF reads back as that character.
    const Value text("\xF0\x90\x80\x80 \xF0\x9F\x98\x80");
    EXPECT_EQ(JSON::JsonDecode(Encode(text)), text);
}

// The limit is inclusive: MAX_DEPTH nested lists still read, and one more fails the whole decode.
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
    // Objects count towards the depth as lists do. These texts are also left unclosed and would
    // fail for that alone, so what matters here is that the decoder returns instead of descending
    // through all of them.
    std::string objects;
    for (int i = 0; i < 200'000; ++i) objects += "{\"a\":";
    value = Decode(objects, success);
    EXPECT_FALSE(success);
}

TEST(JSONDecode, BytesAboveAsciiBecomeQuestionMarks) {
    // The overload for bytes treats its input as ASCII and replaces byte by byte, so the two bytes
    // of one accented letter become two question marks. Text passed as a string keeps such
    // characters.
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
        // FormatError is a legitimate answer to a lone surrogate. Any other exception leaves the
        // loop and fails the test.
        try {
            (void)JSON::JsonDecode(text, success);
        } catch (const FormatError&) {
        }
    }
}

TEST(JSONEncode, CompactTextOfEveryKind) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes out right only if long
    // integers are not written by way of double. The slash in "a/b" stays bare, although the
    // decoder also accepts it escaped.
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
    // A float is written from its own short text, so 0.1f gives 0.1 and not the digits of the
    // widened double. Negative zero loses its sign and would read back as an integer. The exponent
    // form starts where a whole double needs a sixteenth digit: 999999999999999 is written out,
    // 1e15 is not.
    const std::vector<std::pair<Value, const char*>> cases = {
        {Value(0.1f), "0.1"},
        {Value(16777216.0f), "16777216"},
        {Value(-0.0), "0"},
        {Value(1e20), "1E+20"},
        {Value(0.00001), "1E-05"},
        {Value(1.0 / 3.0), "0.333333333333333"},
        {Value(123.0), "123"},
        // Whole numbers on both sides of the switch to the exponent form.
        {Value(9999999.0f), "9999999"},
        {Value(10000000.0f), "10000000"},
        {Value(-300.0f), "-300"},
        {Value(-0.0f), "0"},
        {Value(8388609.0f), "8388609"},
        {Value(999999999999999.0), "999999999999999"},
        {Value(-123456789012345.0), "-123456789012345"},
        {Value(1e15), "1E+15"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(Encode(value), expected) << expected;
}

TEST(JSONEncode, StringEscapes) {
    // Control characters without a short form, and 0x7F, take the four-digit escape.
    EXPECT_EQ(Encode(Value("q\" \\ \b\t\n\f\r \x01 \x7F /")), R"("q\" \\ \b\t\n\f\r \u0001 \u007f /")");
    // Above 126: one lower-case escape per 16-bit character, two for a character beyond them.
    EXPECT_EQ(Encode(Value("\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80")), R"("\u00e9\u4e2d\ud83d\ude00")");
    // Malformed UTF-8 is written as the replacement character.
    EXPECT_EQ(Encode(Value("a\xFF" "b")), R"("a\ufffdb")");
    // Escapes six times as long as the text, well past the first buffer.
    std::string escapes;
    for (int i = 0; i < 1000; ++i) escapes += "\\u0001";
    EXPECT_EQ(Encode(Value(std::string(1000, '\x01'))), "\"" + escapes + "\"");
}

// Characters that need an escape, each after a run longer than the encoder looks at at once.
TEST(JSONEncode, EscapesAfterLongRunsOfPlainText) {
    // The plain runs have 15, 16, 17 and more characters, so the escapes fall at differing
    // offsets. Each kind is present: a control character, 0x7F, a quote, a backslash, a multi-byte
    // character and a malformed byte.
    const std::string text = std::string(20, 'a') + "\x7F" + std::string(17, 'b') + "\"" + std::string(30, 'c') +
                             "\xC3\xA9" + std::string(16, 'd') + "\x1F" + std::string(15, 'e') + "\\" +
                             std::string(33, 'f') + "\xFF" + "g";
    EXPECT_EQ(Encode(Value(text)), "\"" + std::string(20, 'a') + "\\u007f" + std::string(17, 'b') + "\\\"" +
                                       std::string(30, 'c') + "\\u00e9" + std::string(16, 'd') + "\\u001f" +
                                       std::string(15, 'e') + "\\\\" + std::string(33, 'f') + "\\ufffdg\"");
    // As a member's name too.
    EXPECT_EQ(Encode(Table({{"a long name of a member \x01", Value(1)}})), R"({"a long name of a member \u0001":1})");
}

// Each table is written in its own order, whatever tables were written before at that depth,
// in this call or an earlier one.
TEST(JSONEncode, EachTableTakesItsOwnOrder) {
    // The neighbours are chosen to mislead an encoder that reuses an order: the second table
    // extends the first, the third is shorter, and the fourth has the first one's names inserted
    // the other way round.
    const Value first = List({Table({{"b", Value(1)}, {"a", Value(2)}}), Table({{"b", Value(1)}, {"a", Value(2)}, {"C", Value(3)}}),
                              Table({{"b", Value(1)}}), Table({{"a", Value(2)}, {"b", Value(1)}})});
    const std::string expected = R"([{"a":2,"b":1},{"a":2,"b":1,"C":3},{"b":1},{"a":2,"b":1}])";
    EXPECT_EQ(Encode(first), expected);
    EXPECT_EQ(Encode(Table({{"z", Table({{"y", Value(1)}, {"x", Value(2)}})}})), R"({"z":{"x":2,"y":1}})");
    EXPECT_EQ(Encode(first), expected);
    EXPECT_EQ(Encode(first, true, 1).substr(0, 10), "[\n {\n  \"a\"");
}

TEST(JSONEncode, MembersAreSortedTheSameWayEveryCall) {
    // Underscore sorts before digits and digits before letters. Digits compare as characters, so
    // "10" precedes "2". Letters compare without case first, and lower case wins a tie, which
    // gives a, A, ab.
    const Value tree = Table({{"b", Value(1)}, {"B", Value(2)}, {"a", Value(3)}, {"_x", Value(4)}, {"10", Value(5)},
                              {"2", Value(6)}, {"A", Value(7)}, {"ab", Value(8)}});
    const std::string expected = R"({"_x":4,"10":5,"2":6,"a":3,"A":7,"ab":8,"b":1,"B":2})";
    EXPECT_EQ(Encode(tree), expected);
    EXPECT_EQ(Encode(tree), expected);
}

TEST(JSONEncode, PrettyLayout) {
    // Pretty text has no space after the colon, and an empty list or table still gets a line of
    // its own, holding just the indentation.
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
    // A value wrapping a foreign object has no JSON form. Wherever it sits, the whole result is
    // absent; no partial text is handed out.
    const Value object = Value::FromObject(std::make_shared<int>(1));
    EXPECT_FALSE(JSON::JsonEncode(List({Value(1), object})).has_value());
    EXPECT_FALSE(JSON::JsonEncode(Table({{"a", Table({{"b", object}})}})).has_value());
    EXPECT_FALSE(JSON::JsonEncode(Value(std::numeric_limits<double>::quiet_NaN())).has_value());
    EXPECT_FALSE(JSON::JsonEncode(Value(std::numeric_limits<float>::infinity())).has_value());
}

TEST(JSONEncode, TreesDeeperThanTheDecoderReadsGiveAbsent) {
    const auto nested = [](int depth) {
        // The innermost empty list counts as depth 1, and each pass wraps it alternately in a
        // table and a list, so both kinds have to count towards the limit.
        Value value = List({});
        for (int i = 1; i < depth; ++i) value = (i % 2) ? Table({{"a", value}}) : List({value});
        return value;
    };
    EXPECT_TRUE(JSON::JsonEncode(nested(JSON::MAX_DEPTH), true).has_value());
    EXPECT_FALSE(JSON::JsonEncode(nested(JSON::MAX_DEPTH + 1)).has_value());

    // Trees built in code that contain themselves.
    Value list = List({Value(1)});
    // The pushed Value shares the list it is pushed into, so the tree has no bottom. The table
    // below reaches itself through a second table instead of directly.
    list.AsList()->push_back(list);
    EXPECT_FALSE(JSON::JsonEncode(list).has_value());
    Value table = Table({});
    table.AsTable()->set("self", Table({{"up", table}}));
    EXPECT_FALSE(JSON::JsonEncode(table, true).has_value());
    // Each container is kept alive by a reference inside itself, so leaving the scope would not
    // release it; emptying both breaks the circle.
    list.AsList()->clear();  // free the cycles
    table.AsTable()->clear();
}

// Parts of a decoded tree live on alone and change like any list or table.
TEST(JSONDecode, DecodedPartsOutliveTheRestAndGrow) {
    bool success = false;
    // Declared outside the block so that they outlast the tree. What they refer to has to stay
    // valid once the root and its other members are gone.
    engine::Value list;
    engine::Value table;
    {
        const Value tree = Decode(R"({"keep":{"a":"a string too long to be short","b":[1,2]},"rest":[{"x":1}]})", success);
        ASSERT_TRUE(success);
        table = tree.AsTable()->at("keep");
        list = table.AsTable()->at("b");
    }
    // A hundred additions go well beyond the size at which both containers were decoded, so they
    // have to obtain more room after the decode has ended.
    for (int i = 0; i < 100; ++i) {
        list.AsList()->push_back(Value("element " + std::to_string(i) + " with a long text"));
        table.AsTable()->set("key " + std::to_string(i) + " long enough to need room", Value(i));
    }
    EXPECT_TRUE(table.AsTable()->erase("a"));
    // Two decoded members plus a hundred new ones, less the erased "a".
    EXPECT_EQ(table.AsTable()->size(), 101u);
    EXPECT_EQ(table.AsTable()->at("key 99 long enough to need room"), Value(99));
    EXPECT_EQ(list.AsList()->at(1), Value(2));
    EXPECT_EQ(list.AsList()->back(), Value("element 99 with a long text"));
    const engine::ValueList copy = *list.AsList();
    EXPECT_EQ(copy.get_allocator().arena(), nullptr);  // a copy is a heap list
    EXPECT_EQ(copy.size(), 102u);
}

// Tables of many shapes, also with escaped and repeated names, read alike in every decode
// (the decoder's guesses of their sizes carry over from one decode to the next).
TEST(JSONDecode, TablesOfChangingSizesReadAlikeEveryTime) {
    std::string text = "[";
    std::vector<std::size_t> sizes;
    for (int t = 0; t < 12; ++t) {
        // Gives sizes 0, 17, 34, 6, 23, 40 and so on, so large and small tables follow each other
        // and a size guessed from the previous table is often wrong.
        const int members = (t * 17) % 45;
        sizes.push_back(static_cast<std::size_t>(members));
        text += t > 0 ? ",{" : "{";
        for (int m = 0; m < members; ++m)
            text += (m > 0 ? ",\"m\\u00" : "\"m\\u00") + std::to_string(30 + m % 10) + std::to_string(m) + "\":{\"v\":" +
                    std::to_string(m) + "}";
        text += "}";
    }
    // Three spellings of the same name "ab", two of them with escapes, have to be recognised as
    // one member, hence the size of 1 and the last value [3].
    text += R"(,{"a\u0062":{"c\u0064":1},"ab":2,"\u0061b":[3]}])";
    sizes.push_back(1);
    bool success = false;
    const Value first = Decode(text, success);
    ASSERT_TRUE(success);
    ASSERT_EQ(first.AsList()->size(), sizes.size());
    for (std::size_t t = 0; t < sizes.size(); ++t) EXPECT_EQ(first.AsList()->at(t).AsTable()->size(), sizes[t]) << t;
    const auto& seventeen = *first.AsList()->at(1).AsTable();  // "m00" .. "m616"
    EXPECT_EQ(seventeen.begin()->first, "m00");
    EXPECT_EQ(seventeen.at("m616").AsTable()->at("v"), Value(16));
    const auto& last = *first.AsList()->back().AsTable();
    EXPECT_EQ(last.begin()->first, "ab");
    EXPECT_EQ(*last.at("ab").AsList(), (engine::ValueList{Value(3)}));
    for (int round = 0; round < 3; ++round) EXPECT_EQ(Encode(Decode(text, success)), Encode(first)) << round;
}

// Each decode has its own arena: threads decode at once and hand their trees on.
TEST(JSONDecode, ThreadsDecodeAtOnceAndTreesGoElsewhere) {
    // Sized before the threads start, so each writes to its own element and the vector never
    // moves. The index is captured by value because the loop goes on changing it. Each round also
    // drops the tree of the round before.
    std::vector<Value> trees(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < trees.size(); ++t)
        threads.emplace_back([&trees, t] {
            for (int round = 0; round < 50; ++round)
                trees[t] = JSON::JsonDecode(R"([{"n":)" + std::to_string(t) + R"(,"s":["a long string of some length"]}])");
        });
    // Joining comes before reading: it makes the finished trees visible to this thread, which then
    // reads and frees them.
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < trees.size(); ++t)
        EXPECT_EQ(trees[t].AsList()->at(0).AsTable()->at("n"), Value(static_cast<int32_t>(t)));
}

TEST(JSONEncode, DecodingTheTextGivesTheSameTree) {
    // Exact equality requires the text to be in the encoder's own form already: names sorted, no
    // spaces, and the accented letter as a lower-case escape.
    const std::string text = R"({"a":[1,2147483648,1.5,0.123456789,"\u00e9\"",true,null],"b":{"c":[[]]}})";
    bool success = false;
    const Value tree = Decode(text, success);
    ASSERT_TRUE(success);
    EXPECT_EQ(Encode(tree), text);
}

TEST(JSONDecode, MalformedUtf8ReadsAsTheReplacementCharacterSoRoundTripsAreStable) {
    struct Case {
        std::string text;
        std::string value;  // the string decoded from the text's one list entry and member name
    };
    // U+FFFD in UTF-8. Each byte that is not part of a well-formed sequence is replaced
    // separately, so a four-byte sequence above the range yields four of them, while the bracket
    // after a broken lead byte is kept.
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"a\xFF" "b", "a" + fffd + "b"},
        {"\xC3", fffd},                                   // a lead byte at the end
        {"\xC3(", fffd + "("},                            // a lead byte without its continuation
        {"\x80\xBF", fffd + fffd},                         // stray continuation bytes
        {"\xC0\xAF", fffd + fffd},                         // an overlong form
        {"\xED\xA0\x80", fffd + fffd + fffd},               // an encoded surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},     // above U+10FFFF
        {"x\\n\xFE", "x\n" + fffd},                       // escapes take the slower road
        {"caf\xC3\xA9 " + fffd, "caf\xC3\xA9 " + fffd},     // well-formed text is kept as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool success = false;
        // The same bytes serve as a list entry and as a member name, because both have to be
        // repaired alike.
        const Value decoded = Decode("[\"" + c.text + "\", {\"" + c.text + "\": 1}]", success);
        ASSERT_TRUE(success);
        ASSERT_TRUE(decoded.IsList());
        EXPECT_EQ(decoded.AsList()->at(0), Value(c.value));
        const auto& table = *decoded.AsList()->at(1).AsTable();
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table.begin()->first, c.value);

        // Decode, encode, decode: the same tree, and the same text from then on.
        const std::string encoded = Encode(decoded);
        const Value again = Decode(encoded, success);
        ASSERT_TRUE(success);
        EXPECT_EQ(again.AsList()->at(0), decoded.AsList()->at(0));
        EXPECT_EQ(again.AsList()->at(1).AsTable()->begin()->first, c.value);
        // The first decode already did the replacing, so encoding settles at once: a second pass
        // finds nothing more to change.
        EXPECT_EQ(Encode(again), encoded);
    }
}

}  // namespace
}  // namespace Morvant::Utility
