#include "platform/animation/detail/TimelineWalk.h"

#include <cmath>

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
    if (duration <= 0.0) {
        if (fromStart)
            for (std::size_t i = 0; i < marks.size(); ++i)
                if (!onMark(i)) return false;
        if (loop ? (now > previous || fromStart) : fromStart) return onCycleEnd();
        return true;
    }
    if (!loop) return WalkCycle(0.0, previous, now, duration, fromStart, marks, onMark, onCycleEnd);
    const double first = std::floor(previous / duration);
    const double last = std::floor(now / duration);
    for (double k = first; k <= last; k += 1.0)
        if (!WalkCycle(k * duration, previous, now, duration, fromStart && k == 0.0, marks, onMark, onCycleEnd))
            return false;
    return true;
}

}  // namespace anim::detail
