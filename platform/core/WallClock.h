#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// The wall clock the system reads (UTC and the device's local time), replaceable by
// tests. Main thread only.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    [[nodiscard]] static TimePoint UtcNow();
    // Seconds since 1970-01-01 00:00 of the device's local wall clock (UTC plus the zone's
    // current offset).
    [[nodiscard]] static double LocalSeconds();
    // Replaces the UTC clock; an empty function restores the system clock.
    static void Set(std::function<TimePoint()> utcNow);
    // 100 ns ticks since 0001-01-01 00:00 UTC.
    [[nodiscard]] static std::int64_t UtcTicks(TimePoint time);
};

}  // namespace engine
