/*
 * Packs calendar fields into one count of milliseconds since 0001-01-01, unpacks them again and
 * renders them as text. The constructor checks the fields before packing them, and the clock
 * readers go through it too. The field getters divide the count anew on each call, going through
 * 1970-based day numbers that kEpochDays bridges. Formatting first widens a one-letter format into
 * a custom pattern, then walks the pattern one run of equal characters at a time. The kind never
 * shifts the count; in formatting it matters only to the K specifier.
 */
#include "foundation/text/DateTime.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>

#include "foundation/text/FormatError.h"
#include "platform/core/WallClock.h"

namespace Morvant::Utility {

namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Counting years from March puts the leap day at the end of the year, so January and February
    // belong to the year before. 1970-01-01 becomes year 1969 with dayOfYear 306.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. The -399 makes the division round down for negative
    // years, which keeps yearOfEra within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int year, month, day;
};

// Inverse of DaysFromCivil, using the same March-based years. Day 59 becomes 719527, which is era
// 4, yearOfEra 370 and dayOfYear 0, hence 1970-03-01.
CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // The corrections take out the leap days before dividing by 365; without them the last days of
    // a year could be counted into the next one.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

// Day number of 0001-01-01 relative to 1970-01-01, which is -719162. Subtracting it makes stored
// day counts start at 0.
const int64_t kEpochDays = DaysFromCivil(1, 1, 1);

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

DateTime FromClock(bool local) {
    const auto now = engine::WallClock::UtcNow();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    int64_t seconds = sinceEpoch / 1000;
    int64_t millis = sinceEpoch % 1000;
    // Division truncates toward zero, so a time before 1970 needs a borrow: -1 ms becomes second
    // -1 with 999 ms.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    if (local) {
        localtime_r(&t, &fields);
    } else {
        gmtime_r(&t, &fields);
    }
    // A leap second reported as 60 is folded into 59, because the constructor would throw on it.
    return DateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                    fields.tm_sec == 60 ? 59 : fields.tm_sec, static_cast<int>(millis),
                    local ? DateTimeKind::Local : DateTimeKind::Utc);
}

// The width is a minimum and nothing is cut off: 7 at width 2 gives "07", while 2024 at width 2
// stays "2024".
void AppendPadded(std::string& out, int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
    out += digits;
}

// The local zone's offset from UTC at a local wall-clock time, as "+hh:mm".
std::string LocalOffsetText(const DateTime& value) {
    std::tm fields{};
    fields.tm_year = value.Year() - 1900;
    fields.tm_mon = value.Month() - 1;
    fields.tm_mday = value.Day();
    fields.tm_hour = value.Hour();
    fields.tm_min = value.Minute();
    fields.tm_sec = value.Second();
    // A negative value asks mktime to work out itself whether daylight saving time applies at that
    // date.
    fields.tm_isdst = -1;
    std::time_t t = std::mktime(&fields);
    long offset = 0;
    // On failure mktime returns -1; the offset then stays 0 and the text is "+00:00".
    if (t != static_cast<std::time_t>(-1)) {
        std::tm local{};
        localtime_r(&t, &local);
        offset = local.tm_gmtoff;
    }
    std::string out(1, offset < 0 ? '-' : '+');
    // The sign is already written, so the parts are taken from the magnitude: -12600 seconds gives
    // "-03:30".
    if (offset < 0) offset = -offset;
    AppendPadded(out, offset / 3600, 2);
    out.push_back(':');
    AppendPadded(out, (offset / 60) % 60, 2);
    return out;
}

// Standard one-letter formats of the invariant culture, as custom patterns.
std::string_view StandardPattern(char letter) {
    // Separators are quoted in the longer patterns so that the formatter copies them as literals.
    // An unknown letter throws instead of being read as a custom specifier.
    switch (letter) {
        case 'd': return "MM/dd/yyyy";
        case 'D': return "dddd, dd MMMM yyyy";
        case 'g': return "MM/dd/yyyy HH:mm";
        case 'G': return "MM/dd/yyyy HH:mm:ss";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't': return "HH:mm";
        case 'T': return "HH:mm:ss";
        case 'o':
        case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        default: throw FormatError(std::string("Unsupported date-time format \"") + letter + "\"");
    }
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    // Checking comes first because the day arithmetic would accept 30 February and silently land
    // in March.
    if (!IsValid(year, month, day, hour, minute, second, millisecond)) {
        throw std::out_of_range("Year, month, day, hour, minute, second or millisecond out of range");
    }
    const int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
    // The time of day in seconds is at most 86399 and fits an int; the product with 1000 is
    // widened. 0001-01-02 00:00:01 gives 86,401,000.
    milliseconds_ = days * kMillisecondsPerDay + ((hour * 60 + minute) * 60 + second) * int64_t{1000} + millisecond;
}

bool DateTime::IsLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) noexcept {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index below; 0 means that no day is valid in such a month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second, int millisecond) noexcept {
    // Order matters little for safety, since DaysInMonth tolerates a bad month, but evaluation
    // stops at the first field out of range.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
           millisecond < 1000;
}

DateTime DateTime::Now() { return FromClock(true); }
DateTime DateTime::UtcNow() { return FromClock(false); }

// The count is never negative, as years start at 1, so plain division and remainder round down
// correctly in all these getters.
int DateTime::Year() const noexcept { return CivilFromDays(milliseconds_ / kMillisecondsPerDay + kEpochDays).year; }
int DateTime::Month() const noexcept { return CivilFromDays(milliseconds_ / kMillisecondsPerDay + kEpochDays).month; }
int DateTime::Day() const noexcept { return CivilFromDays(milliseconds_ / kMillisecondsPerDay + kEpochDays).day; }
int DateTime::Hour() const noexcept { return static_cast<int>(milliseconds_ % kMillisecondsPerDay / 3'600'000); }
int DateTime::Minute() const noexcept { return static_cast<int>(milliseconds_ % 3'600'000 / 60'000); }
int DateTime::Second() const noexcept { return static_cast<int>(milliseconds_ % 60'000 / 1000); }
int DateTime::Millisecond() const noexcept { return static_cast<int>(milliseconds_ % 1000); }

// Day 0 yields 1, Monday in the enum, and day 6 wraps to 0, Sunday.
DayOfWeek DateTime::DayOfWeek() const noexcept {
    // 0001-01-01 was a Monday.
    return static_cast<Morvant::Utility::DayOfWeek>((milliseconds_ / kMillisecondsPerDay + 1) % 7);
}

std::string DateTime::ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) return ToString();
    // A lone letter is always a standard format: "d" means the short date, not the day number, and
    // a lone "H" throws.
    if (format.size() == 1) format = StandardPattern(format[0]);

    const CivilDate date = CivilFromDays(milliseconds_ / kMillisecondsPerDay + kEpochDays);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        const int count = static_cast<int>(run);
        switch (c) {
            case 'y':
                if (count <= 2) {
                    // For the year 2005, "y" gives "5" and "yy" gives "05"; longer runs print the
                    // full year, padded to the run length.
                    AppendPadded(out, date.year % 100, count);
                } else {
                    AppendPadded(out, date.year, count);
                }
                break;
            case 'M':
                if (count <= 2) {
                    AppendPadded(out, date.month, count);
                } else {
                    std::string_view name = kMonthNames[date.month - 1];
                    out += count == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'd':
                if (count <= 2) {
                    AppendPadded(out, date.day, count);
                } else {
                    std::string_view name = kDayNames[static_cast<int>(DayOfWeek())];
                    out += count == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'H': AppendPadded(out, Hour(), std::min(count, 2)); break;
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            case 'h': AppendPadded(out, Hour() % 12 == 0 ? 12 : Hour() % 12, std::min(count, 2)); break;
            case 'm': AppendPadded(out, Minute(), std::min(count, 2)); break;
            case 's': AppendPadded(out, Second(), std::min(count, 2)); break;
            case 'f':
            case 'F': {
                if (count > 7) throw FormatError("Too many fraction digits in date-time format");
                std::string fraction;
                AppendPadded(fraction, Millisecond(), 3);
                // Resizing truncates or extends, and never rounds: 7 ms is "007", so "ff" gives
                // "00" and "fffffff" gives "0070000".
                fraction.resize(static_cast<size_t>(count), '0');
                if (c == 'F') {
                    // With zeros only, the search returns npos, and adding 1 wraps to 0, so the
                    // whole fraction is erased. The point already written is then removed too:
                    // "ss.FFF" at 5.000 seconds gives "05".
                    fraction.erase(fraction.find_last_not_of('0') + 1);
                    if (fraction.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += fraction;
                break;
            }
            case 't': {
                std::string_view marker = Hour() < 12 ? "AM" : "PM";
                out += count == 1 ? marker.substr(0, 1) : marker;
                break;
            }
            case 'K':
                for (int k = 0; k < count; ++k) out += kind_ == DateTimeKind::Utc ? "Z" : LocalOffsetText(*this);
                break;
            case '\'':
            case '"': {
                // Each quote opens its own literal; handle one at a time.
                size_t close = format.find(c, i + 1);
                if (close == std::string_view::npos) throw FormatError("Unterminated quote in date-time format");
                out.append(format.substr(i + 1, close - i - 1));
                // The continue skips the common step by run length, because the position already
                // stands behind the closing quote.
                i = close + 1;
                continue;
            }
            case '\\':
                if (i + 1 >= format.size()) throw FormatError("Date-time format ends with an escape");
                out.push_back(format[i + 1]);
                i += 2;
                continue;
            default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

}  // namespace Morvant::Utility
