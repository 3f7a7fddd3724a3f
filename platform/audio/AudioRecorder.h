#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

// What the headless audio layer was asked to do, most recent last, for tests and diagnostics:
// sources starting and stopping (with their clip) and mixer parameters set. It keeps the
// last `kCapacity` entries. Main thread only.
class AudioRecorder {
public:
    static constexpr std::size_t kCapacity = 1024;

    enum class Kind { Play, Stop, SetParameter };
    struct Entry {
        Kind kind;
        std::string object;  // the source's or the mixer's name
        std::string name;    // the clip (Play, Stop) or the parameter
        float value = 0.0f;  // decibels (SetParameter)
    };

    static void Add(Entry entry);
    [[nodiscard]] static const std::deque<Entry>& entries();
    // The entries of one kind, in order.
    [[nodiscard]] static std::vector<Entry> OfKind(Kind kind);
    static void Clear();
};

}  // namespace audio
