#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace anim::detail {

inline constexpr int kMaxLoopCycles = 4096;

namespace walk {

inline bool Crossed(double t, double previous, double now, bool fromStart) {
    return (t > previous || (fromStart && t == previous)) && t <= now;
}

template <class MarkAt, class OnMark, class OnCycleEnd>
bool WalkCycle(double base, double previous, double now, double duration, bool fromStart, std::size_t markCount,
               MarkAt& markAt, OnMark& onMark, OnCycleEnd& onCycleEnd) {
    for (std::size_t i = 0; i < markCount; ++i)
        if (Crossed(base + markAt(i), previous, now, fromStart) && !onMark(i)) return false;
    const double end = base + duration;
    if (end > previous && end <= now && !onCycleEnd()) return false;
    return true;
}

}  // namespace walk

// Walks the marks crossed when a clock on a timeline of `duration` seconds moves from
// `previous` to `now` (now >= previous), in time order: `onMark(i)` for each mark crossed
// (`markAt(i)` gives the times of `markCount` marks, sorted), `onCycleEnd()` at each end of the
// timeline crossed (each loop when looping, once otherwise). A mark or end is crossed when
// previous < t <= now; with `fromStart` (the clock's first move) a mark at 0 counts too. A
// zero-length looping timeline ends once per walk. A move over more than kMaxLoopCycles loops
// walks only the first and the last kMaxLoopCycles - 1 of them; a non-finite clock crosses
// nothing. Either callback returns false to stop the walk; the walk then returns false.
template <class MarkAt, class OnMark, class OnCycleEnd>
bool WalkTimeline(double previous, double now, double duration, bool loop, bool fromStart, std::size_t markCount,
                  MarkAt&& markAt, OnMark&& onMark, OnCycleEnd&& onCycleEnd) {
    if (!std::isfinite(previous) || !std::isfinite(now) || now < previous) return true;
    if (duration <= 0.0) {
        if (fromStart)
            for (std::size_t i = 0; i < markCount; ++i)
                if (!onMark(i)) return false;
        if (loop ? (now > previous || fromStart) : fromStart) return onCycleEnd();
        return true;
    }
    // A timeline without a finite length never wraps.
    if (!loop || !std::isfinite(duration))
        return walk::WalkCycle(0.0, previous, now, duration, fromStart, markCount, markAt, onMark, onCycleEnd);
    // Cycle k starts at k * duration. A step over more than kMaxLoopCycles cycles walks the first
    // one and the last kMaxLoopCycles - 1; cycles whose start rounds to the one before are skipped.
    const double first = std::floor(previous / duration);
    const double last = std::floor(now / duration);
    double lastStart = -std::numeric_limits<double>::infinity();
    auto cycle = [&](double k) {
        const double start = k * duration;
        if (!(start > lastStart)) return true;
        lastStart = start;
        return walk::WalkCycle(start, previous, now, duration, fromStart && k == 0.0, markCount, markAt, onMark, onCycleEnd);
    };
    if (!cycle(first)) return false;
    const double later = std::min(last - first, static_cast<double>(kMaxLoopCycles - 1));
    for (auto j = static_cast<std::int64_t>(later) - 1; j >= 0; --j)
        if (!cycle(last - static_cast<double>(j))) return false;
    return true;
}

}  // namespace anim::detail
