// The scheduler's wall clock and calendar: local time, its text, and when a schedule next runs.
#include <algorithm>
#include <chrono>
#include <ctime>

#include "foundation/text/DateTime.h"
#include "platform/core/WallClock.h"
#include "tools/TaskRuntime.h"

namespace {

using namespace std::chrono_literals;
using LocalTime = TaskRuntime::LocalTime;

// The calendar's years 1 to 9999, in seconds from 1970-01-01.
constexpr int64_t kFirstSecond = -62135596800LL;
constexpr int64_t kLastSecond = 253402300799LL;

// A static inside a function is built on first use, so the clock can be set at any point of
// start-up.
TaskRuntime::LocalClock& ClockSlot() {
    static TaskRuntime::LocalClock clock;
    return clock;
}

// Shifts the UTC instant by the zone's current offset, so the result counts local wall time: 12:00
// UTC at an offset of +8 hours becomes 20:00.
LocalTime SystemLocalNow() {
    const auto now = engine::WallClock::UtcNow();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return std::chrono::floor<std::chrono::milliseconds>(now) + std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace

// Setting an empty clock brings the system's time back, since Now tests the slot on each call.
void TaskRuntime::SetLocalClock(LocalClock clock) { ClockSlot() = std::move(clock); }

TaskRuntime::LocalTime TaskRuntime::Now() { return ClockSlot() ? ClockSlot()() : SystemLocalNow(); }

// The timestamp is already local, so no zone offset is added: 0 is local midnight on 1970-01-01.
// Values outside the calendar are moved to its nearest end.
TaskRuntime::LocalTime TaskRuntime::convertToDateTime(int64_t timestamp) {
    return LocalTime{} + std::chrono::seconds(std::clamp(timestamp, kFirstSecond, kLastSecond));
}

// Splits the time into calendar parts for DateTime; an exception from it or from the format gives
// empty text.
std::string TaskRuntime::FormatTime(LocalTime time, std::string_view format) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    try {
        return Morvant::Utility::DateTime(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                                          static_cast<int>(unsigned(date.day())), static_cast<int>(clock.hours().count()),
                                          static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
                                          static_cast<int>(clock.subseconds().count()))
            .ToString(format);
    } catch (const std::exception&) {
        return {};
    }
}

// Rounds the elapsed time up to whole periods. With a period of 1 day and 49 hours since the
// start, (49h + 24h - 1ms) / 24h = 3, so the next run is day 3. At exactly 48 hours it gives 2,
// which is `now` itself. A future start is returned as it is.
std::optional<TaskRuntime::LocalTime> TaskRuntime::NextOccurrence(LocalTime start, int32_t periodDays, LocalTime now) {
    if (periodDays < 1) return std::nullopt;
    const std::chrono::milliseconds period = std::chrono::days(periodDays);
    if (now > start) start += period * ((now - start + period - 1ms) / period);
    if (start > LocalTime{} + std::chrono::seconds(kLastSecond)) return std::nullopt;
    return start;
}

// The range is tested before the conversion, which would otherwise clamp a bad start and yield a
// run time nobody entered.
std::optional<TaskRuntime::LocalTime> TaskRuntime::NextOccurrence(const ExecuteSchedule& schedule, LocalTime now) {
    if (schedule.scheduledStart < kFirstSecond || schedule.scheduledStart > kLastSecond) return std::nullopt;
    return NextOccurrence(convertToDateTime(schedule.scheduledStart), schedule.scheduledDuration, now);
}
