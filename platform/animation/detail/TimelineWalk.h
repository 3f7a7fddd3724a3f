#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace anim::detail {

inline constexpr int kMaxLoopCycles = 4096;

// Walks the marks crossed when a clock on a timeline of `duration` seconds moves from
// `previous` to `now` (now >= previous), in time order: `onMark(i)` for each sorted mark time
// crossed, `onCycleEnd()` at each end of the timeline crossed (each loop when looping, once
// otherwise). A mark or end is crossed when previous < t <= now; with `fromStart` (the clock's
// first move) a mark at 0 counts too. A zero-length looping timeline ends once per walk. A move
// over more than kMaxLoopCycles loops walks only the first and the last kMaxLoopCycles - 1 of
// them; a non-finite clock crosses nothing. Either callback returns false to stop the walk; the
// walk then returns false.
bool WalkTimeline(double previous, double now, double duration, bool loop, bool fromStart,
                  std::span<const double> sortedMarks, const std::function<bool(std::size_t)>& onMark,
                  const std::function<bool()>& onCycleEnd);

}  // namespace anim::detail
