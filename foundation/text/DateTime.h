#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Morvant::Utility {

enum class DayOfWeek : int32_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

enum class DateTimeKind : int32_t { Local, Utc };

// A calendar date and time of day with milliseconds, years 1 to 9999 of the proleptic
// Gregorian calendar. Values compare by their instant on the calendar, not by kind.
class DateTime {
public:
    // 0001-01-01 00:00:00.000, local.
    DateTime() = default;
    // Throws std::out_of_range when the fields name no valid date or time.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0, DateTimeKind kind = DateTimeKind::Local);

    [[nodiscard]] static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0,
                                      int second = 0, int millisecond = 0) noexcept;
    [[nodiscard]] static bool IsLeapYear(int year) noexcept;
    [[nodiscard]] static int DaysInMonth(int year, int month) noexcept;

    // The wall clock: local time zone, or UTC.
    [[nodiscard]] static DateTime Now();
    [[nodiscard]] static DateTime UtcNow();

    [[nodiscard]] int Year() const noexcept;
    [[nodiscard]] int Month() const noexcept;
    [[nodiscard]] int Day() const noexcept;
    [[nodiscard]] int Hour() const noexcept;
    [[nodiscard]] int Minute() const noexcept;
    [[nodiscard]] int Second() const noexcept;
    [[nodiscard]] int Millisecond() const noexcept;
    [[nodiscard]] DateTimeKind Kind() const noexcept { return kind_; }
    [[nodiscard]] Morvant::Utility::DayOfWeek DayOfWeek() const noexcept;
    // Milliseconds since 0001-01-01 00:00:00.000.
    [[nodiscard]] int64_t TotalMilliseconds() const noexcept { return milliseconds_; }

    // Invariant-culture default text "MM/dd/yyyy HH:mm:ss".
    [[nodiscard]] std::string ToString() const;
    // Custom date-time format: yyyy yy MM M dd d HH H hh h mm m ss s f..fffffff tt,
    // quoted literals ('..' or ".."), backslash escapes; other characters are copied.
    // An empty format gives ToString(). Throws FormatError on an unterminated quote.
    [[nodiscard]] std::string ToString(std::string_view format) const;

    bool operator==(const DateTime& other) const noexcept { return milliseconds_ == other.milliseconds_; }
    auto operator<=>(const DateTime& other) const noexcept { return milliseconds_ <=> other.milliseconds_; }

private:
    int64_t milliseconds_ = 0;
    DateTimeKind kind_ = DateTimeKind::Local;
};

}  // namespace Morvant::Utility
