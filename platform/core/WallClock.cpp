#include "platform/core/WallClock.h"

#include <ctime>

namespace engine {
namespace {

std::function<WallClock::TimePoint()>& Override() {
    static std::function<WallClock::TimePoint()> clock;
    return clock;
}

// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

}  // namespace

WallClock::TimePoint WallClock::UtcNow() {
    return Override() ? Override()() : std::chrono::system_clock::now();
}

double WallClock::LocalSeconds() {
    const TimePoint now = UtcNow();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double utc = std::chrono::duration<double>(now.time_since_epoch()).count();
    return utc + static_cast<double>(local.tm_gmtoff);
}

void WallClock::Set(std::function<TimePoint()> utcNow) { Override() = std::move(utcNow); }

std::int64_t WallClock::UtcTicks(TimePoint time) {
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(time.time_since_epoch());
    return kUnixEpochTicks + ticks.count();
}

}  // namespace engine
