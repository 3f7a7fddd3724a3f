#include "platform/animation/detail/TimelineWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace anim::detail {

namespace {

bool Crossed(double t, double previous, double now, bool fromStart) {
    return (t > previous || (fromStart && t == previous)) && t <= now;
}

bool WalkCycle(double base, double previous, double now, double duration, bool fromStart,
               std::span<const double> marks, const std::function<bool(std::size_t)>& onMark,
               const std::function<bool()>& onCycleEnd) {
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (Crossed(base + marks[i], previous, now, fromStart) && !onMark(i)) return false;
    const double end = base + duration;
    if (end > previous && end <= now && !onCycleEnd()) return false;
    return true;
}

}  // namespace

bool WalkTimeline(double previous, double now, double duration, bool loop, bool fromStart,
                  std::span<const double> marks, const std::function<bool(std::size_t)>& onMark,
                  const std::function<bool()>& onCycleEnd) {
    if (!std::isfinite(previous) || !std::isfinite(now) || now < previous) return true;
    if (duration <= 0.0) {
        if (fromStart)
            for (std::size_t i = 0; i < marks.size(); ++i)
                if (!onMark(i)) return false;
        if (loop ? (now > previous || fromStart) : fromStart) return onCycleEnd();
        return true;
    }
    // A timeline without a finite length never wraps.
    if (!loop || !std::isfinite(duration))
        return WalkCycle(0.0, previous, now, duration, fromStart, marks, onMark, onCycleEnd);
    // Cycle k starts at k * duration. A step over more than kMaxLoopCycles cycles walks the first
    // one and the last kMaxLoopCycles - 1; cycles whose start rounds to the one before are skipped.
    const double first = std::floor(previous / duration);
    const double last = std::floor(now / duration);
    double lastStart = -std::numeric_limits<double>::infinity();
    auto walk = [&](double k) {
        const double start = k * duration;
        if (!(start > lastStart)) return true;
        lastStart = start;
        return WalkCycle(start, previous, now, duration, fromStart && k == 0.0, marks, onMark, onCycleEnd);
    };
    if (!walk(first)) return false;
    const double later = std::min(last - first, static_cast<double>(kMaxLoopCycles - 1));
    for (auto j = static_cast<std::int64_t>(later) - 1; j >= 0; --j)
        if (!walk(last - static_cast<double>(j))) return false;
    return true;
}

}  // namespace anim::detail
