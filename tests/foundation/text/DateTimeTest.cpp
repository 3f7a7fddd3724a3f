/*
 * Checks a calendar type through its public constructor, getters and ToString, mostly against
 * tables of literal values. Fields must come back as they went in, values out of range must throw,
 * and each format must give an exact text. Only the clock test depends on the machine's time.
 */
#include "foundation/text/DateTime.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/text/FormatError.h"

namespace Morvant::Utility {
namespace {

TEST(DateTimeTest, FieldsAndDayOfWeekRoundTrip) {
    const struct {
        int year, month, day, hour, minute, second, ms;
        DayOfWeek dayOfWeek;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday},
        {1970, 1, 1, 0, 0, 0, 0, DayOfWeek::Thursday},
        {2000, 2, 29, 12, 30, 45, 999, DayOfWeek::Tuesday},
        {2023, 12, 31, 23, 59, 58, 7, DayOfWeek::Sunday},
        {2024, 2, 29, 1, 2, 3, 4, DayOfWeek::Thursday},
        {9999, 12, 31, 23, 59, 59, 999, DayOfWeek::Friday},
    };
    for (const auto& c : cases) {
        DateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms);
        EXPECT_EQ(t.Year(), c.year);
        EXPECT_EQ(t.Month(), c.month);
        EXPECT_EQ(t.Day(), c.day);
        EXPECT_EQ(t.Hour(), c.hour);
        EXPECT_EQ(t.Minute(), c.minute);
        EXPECT_EQ(t.Second(), c.second);
        EXPECT_EQ(t.Millisecond(), c.ms);
        // The weekday is never passed in, so it has to be derived from the date alone.
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek) << c.year << "-" << c.month << "-" << c.day;
    }
    // Month and day are larger on the left, so a comparison that did not start with the year would
    // fail.
    EXPECT_LT(DateTime(2023, 12, 31, 23, 59, 59), DateTime(2024, 1, 1));
}

TEST(DateTimeTest, InvalidFieldsThrow) {
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    // 1900 is divisible by 100 but not by 400 and has no leap day; 2000 is divisible by 400, so
    // the same date is accepted below.
    EXPECT_THROW(DateTime(1900, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 4, 31), std::out_of_range);
    // Hour 24, minute 60 and millisecond 1000 each lie one past the last valid value.
    EXPECT_THROW(DateTime(2023, 1, 1, 24, 0, 0), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 1, 1, 0, 60, 0), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 1, 1, 0, 0, 0, 1000), std::out_of_range);
    EXPECT_NO_THROW(DateTime(2000, 2, 29));
}

TEST(DateTimeTest, CustomAndStandardFormats) {
    // Single-digit fields tell padded from unpadded forms, and 45 ms needs its leading zero: .045,
    // not .45. Fractions are cut and not rounded, so FF gives 04; F finds only a zero and drops
    // the point as well.
    const DateTime t(2024, 3, 5, 14, 7, 9, 45, DateTimeKind::Utc);
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss.fff", "2024-03-05 14:07:09.045"},
        {"", "03/05/2024 14:07:09"},
        {"yy/M/d H:m:s", "24/3/5 14:7:9"},
        {"hh:mm tt", "02:07 PM"},
        {"ddd dddd MMM MMMM", "Tue Tuesday Mar March"},
        {"ss.f ss.ffff ss.FF", "09.0 09.0450 09.04"},
        {"HH:mm:ss.F", "14:07:09"},
        {"'yyyy' \\d \"MM\"", "yyyy d MM"},
        {"o", "2024-03-05T14:07:09.0450000Z"},
        {"s", "2024-03-05T14:07:09"},
        {"d", "03/05/2024"},
        {"T", "14:07:09"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.ToString(c.format), c.expected) << c.format;
    // Hour 0 reads as 12 on the twelve-hour clock.
    EXPECT_EQ(DateTime(2024, 1, 1, 0, 5, 0).ToString("h tt"), "12 AM");
    // An unclosed quote, a single letter that names no format and a run of eight f are errors, not
    // literal text.
    EXPECT_THROW((void)t.ToString("'open"), FormatError);
    EXPECT_THROW((void)t.ToString("Q"), FormatError);
    EXPECT_THROW((void)t.ToString("ffffffff"), FormatError);
}

TEST(DateTimeTest, ClockKinds) {
    // Clock readings change from run to run, so the kind is checked, and for the year just a lower
    // bound.
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_GT(DateTime::UtcNow().Year(), 2000);
}

}  // namespace
}  // namespace Morvant::Utility
