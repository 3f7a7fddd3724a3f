#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class ProfilerCategory { Internal, Memory, Render };

// Units of a counter, numbered as the engine numbers them.
enum class ProfilerMarkerDataUnit : std::uint8_t { Undefined = 0, TimeNanoseconds = 1, Bytes = 2, Count = 3 };

// Per-frame values of the engine's named counters. Sources add samples during a frame; the
// frame loop closes the frame, and every running recorder of a counter keeps that frame's sum.
// The frame loop feeds "Main Thread" (the frame's time in nanoseconds); renderers and tests
// feed the others ("Draw Calls Count", "System Used Memory", ...). Main thread only.
class ProfilerCounters {
public:
    static constexpr std::string_view kMainThread = "Main Thread";

    static void Sample(std::string_view counter, std::int64_t value);
    // CPU time of the calling thread in nanoseconds, for counters of work done on it.
    [[nodiscard]] static std::int64_t ThreadCpuNanoseconds() noexcept;
    static void EndFrame();
    // Drops every recorder's values and the open frame (tests).
    static void Reset();
};

// Keeps the last `capacity` per-frame values of one counter, overwriting the oldest.
class ProfilerRecorder {
public:
    ProfilerRecorder() = default;
    static ProfilerRecorder StartNew(ProfilerCategory category, std::string statName, int capacity = 1);

    [[nodiscard]] bool Valid() const noexcept { return static_cast<bool>(state_); }
    [[nodiscard]] ProfilerCategory category() const;
    [[nodiscard]] const std::string& statName() const;
    [[nodiscard]] int Capacity() const;
    // Values held, at most Capacity().
    [[nodiscard]] int Count() const;
    // The newest value, 0 when none was recorded.
    [[nodiscard]] std::int64_t LastValue() const;
    // The mean of the values held; 0 when none.
    [[nodiscard]] double Average() const;
    // Oldest first: GetSample(0) is the oldest value held.
    [[nodiscard]] std::int64_t GetSample(int index) const;
    // Stops recording; the handle becomes invalid.
    void Dispose();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
