#include "foundation/Cast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "foundation/text/FormatError.h"

namespace Morvant::Utility {
namespace {

using engine::Value;

Value StringList() {
    Value list = Value::NewList();
    list.AsList()->push_back(Value("1"));
    return list;
}

TEST(CastTest, ToIntEdgeCases) {
    const struct {
        Value value;
        int32_t expected;
    } cases[] = {
        {Value(" 12 "), 12},
        {Value("12-"), -12},
        {Value("1,000"), 1000},
        {Value("1.0"), 1},
        {Value("1.9"), 1},
        {Value("-1.9"), -1},
        {Value("1e3"), -7},
        {Value("abc"), -7},
        {Value(""), -7},
        {Value("4294967297"), 1},
        {Value(true), 1},
        {Value(false), 0},
        {StringList(), -7},
        {Value::NewTable(), -7},
        {Value(), -7},
        {Value(int32_t{42}), 42},
        {Value(int64_t{4294967297}), 1},
        {Value(int64_t{-1}), -1},
        {Value(2.9f), 2},
        {Value(-2.9), -2},
        // Beyond 64 bits the text is read as a float, which saturates.
        {Value("99999999999999999999"), std::numeric_limits<int32_t>::max()},
        {Value(std::nan("")), 0},
        {Value(1e300), std::numeric_limits<int32_t>::max()},
        {Value(-std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cast::ToInt(c.value, -7), c.expected) << Cast::ToString(c.value, "<absent>");
    }
}

TEST(CastTest, ToLongFloatDoubleFollowTheirOrder) {
    EXPECT_EQ(Cast::ToLong(Value("4294967297"), 0), 4294967297LL);
    EXPECT_EQ(Cast::ToLong(Value(" 5,000,000,000.00 "), 0), 5000000000LL);
    EXPECT_EQ(Cast::ToLong(Value("-2.5"), 0), -2);
    EXPECT_EQ(Cast::ToLong(Value(int32_t{-3}), 0), -3);
    EXPECT_EQ(Cast::ToLong(Value(1e30), 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Cast::ToLong(Value("x"), 9), 9);
    EXPECT_EQ(Cast::ToLong(Value(), 9), 9);
    EXPECT_EQ(Cast::ToLong(Value(true), 9), 1);

    EXPECT_EQ(Cast::ToFloat(Value("0.1"), 0), 0.1f);
    EXPECT_EQ(Cast::ToFloat(Value(int64_t{16777217}), 0), 16777216.0f);
    EXPECT_EQ(Cast::ToFloat(Value(0.1), 0), 0.1f);
    EXPECT_EQ(Cast::ToFloat(Value(" 1.5- "), 0), -1.5f);
    // Beyond float range the text reads as a double and narrows.
    EXPECT_TRUE(std::isinf(Cast::ToFloat(Value("1" + std::string(40, '0')), 0)));
    EXPECT_EQ(Cast::ToFloat(Value("1e3"), 2.5f), 2.5f);
    EXPECT_EQ(Cast::ToFloat(StringList(), 2.5f), 2.5f);

    EXPECT_EQ(Cast::ToDouble(Value("0.1"), 0), 0.1);
    EXPECT_EQ(Cast::ToDouble(Value(0.1f), 0), static_cast<double>(0.1f));
    EXPECT_EQ(Cast::ToDouble(Value(int64_t{1} << 53), 0), 9007199254740992.0);
    EXPECT_EQ(Cast::ToDouble(Value(""), 4.0), 4.0);
    EXPECT_EQ(Cast::ToDouble(Value(false), 4.0), 0.0);
}

TEST(CastTest, ToBoolReadsOnlyTrueAndFalse) {
    EXPECT_TRUE(Cast::ToBool(Value("TRUE"), false));
    EXPECT_FALSE(Cast::ToBool(Value("  false \t"), true));
    EXPECT_TRUE(Cast::ToBool(Value("1"), true));
    EXPECT_FALSE(Cast::ToBool(Value("1"), false));
    EXPECT_FALSE(Cast::ToBool(Value("yes"), false));
    EXPECT_TRUE(Cast::ToBool(Value(""), true));
    EXPECT_TRUE(Cast::ToBool(Value(), true));
    EXPECT_TRUE(Cast::ToBool(Value(int32_t{2}), false));
    EXPECT_FALSE(Cast::ToBool(Value(0.0), true));
    EXPECT_TRUE(Cast::ToBool(StringList(), true));
}

TEST(CastTest, ToStringOfEachKind) {
    EXPECT_EQ(Cast::ToString(Value(0.1f), ""), "0.1");
    EXPECT_EQ(Cast::ToString(Value(0.1), ""), "0.1");
    EXPECT_EQ(Cast::ToString(Value(1e-5f), ""), "1E-05");
    EXPECT_EQ(Cast::ToString(Value(0.0001), ""), "0.0001");
    EXPECT_EQ(Cast::ToString(Value(1.0 / 3.0), ""), "0.333333333333333");
    EXPECT_EQ(Cast::ToString(Value(int32_t{-12}), ""), "-12");
    EXPECT_EQ(Cast::ToString(Value(int64_t{-9000000000}), ""), "-9000000000");
    EXPECT_EQ(Cast::ToString(Value(true), ""), "True");
    EXPECT_EQ(Cast::ToString(Value(false), ""), "False");
    EXPECT_EQ(Cast::ToString(Value(), "dflt"), "dflt");
    EXPECT_EQ(Cast::ToString(Value("a\\nb\\n"), ""), "a\nb\n");
    EXPECT_EQ(Cast::ToString(Value("\\\\n"), ""), "\\\n");
    EXPECT_EQ(Cast::ToString(Value("\\"), ""), "\\");
    EXPECT_EQ(Cast::ToString(StringList(), ""), "System.Collections.ArrayList");
}

TEST(CastTest, ToDateTimeReadsBothLayouts) {
    const DateTime expected(2023, 12, 31, 23, 59, 58);
    EXPECT_EQ(Cast::ToDateTime(Value("12/31/2023 23:59:58")), expected);
    EXPECT_EQ(Cast::ToDateTime(Value("2023-12-31T23:59:58")), expected);
    EXPECT_EQ(Cast::ToDateTime(Value("2023-12-31T23:59:58")).Kind(), DateTimeKind::Local);
    // A seconds field with a zone letter is no number and counts as 0.
    EXPECT_EQ(Cast::ToDateTime(Value("2023-12-31T23:59:58Z")), DateTime(2023, 12, 31, 23, 59, 0));
    EXPECT_EQ(Cast::ToDateTime(Value("1/2/2024 3:04:05")), DateTime(2024, 1, 2, 3, 4, 5));

    DateTime before = DateTime::Now();
    DateTime now = Cast::ToDateTime(Value(int32_t{-1}));
    EXPECT_GE(now, before);
    EXPECT_LE(now.TotalMilliseconds() - before.TotalMilliseconds(), 5000);
}

TEST(CastTest, ToDateTimeRejectsMalformedTexts) {
    for (const char* text : {"", "2023-12-31", "12/31/2023", "12/31 23:59:58", "2023-12-31T23:59", "2/30/2023 1:00:00",
                             "2023-13-01T00:00:00", "2023-12-31T24:00:00", "garbage"}) {
        EXPECT_THROW((void)Cast::ToDateTime(Value(text)), FormatError) << text;
    }
    EXPECT_THROW((void)Cast::ToDateTime(Value()), FormatError);
}

TEST(CastTest, DaysOfWeek) {
    EXPECT_EQ(Cast::ToDayOfWeek(Value(int32_t{7})), DayOfWeek::Sunday);
    EXPECT_EQ(Cast::ToDayOfWeek(Value(int32_t{3})), DayOfWeek::Wednesday);
    EXPECT_EQ(Cast::ToDayOfWeek(Value(" 7 ")), DayOfWeek::Sunday);
    EXPECT_EQ(static_cast<int>(Cast::ToDayOfWeek(Value(int32_t{9}))), 9);
    EXPECT_EQ(Cast::ToDayOfWeek(Value()), DayOfWeek::Sunday);
    EXPECT_EQ(Cast::ToDayOfWeek(Value(2.0)), DayOfWeek::Sunday);
    // A day text is a plain decimal integer: no group separator, decimal point or trailing sign.
    for (const char* text : {"Mon", "", "1,0", "7.0", "3-", "0x3", "+", "3 4"}) {
        EXPECT_THROW((void)Cast::ToDayOfWeek(Value(text)), FormatError) << text;
    }
    EXPECT_EQ(static_cast<int>(Cast::ToDayOfWeek(Value("-2"))), -2);
    EXPECT_EQ(Cast::ToDayOfWeek(Value("+5")), DayOfWeek::Friday);
    EXPECT_EQ(Cast::ToIntWeekDay(DayOfWeek::Sunday), 7);
    EXPECT_EQ(Cast::ToIntWeekDay(DayOfWeek::Monday), 1);
    EXPECT_EQ(Cast::ToIntWeekDay(DayOfWeek::Saturday), 6);
}

}  // namespace
}  // namespace Morvant::Utility
