#include "platform/audio/AudioRecorder.h"

namespace audio {
namespace {

std::deque<AudioRecorder::Entry>& Entries() {
    static std::deque<AudioRecorder::Entry> entries;
    return entries;
}

}  // namespace

void AudioRecorder::Add(Entry entry) {
    auto& entries = Entries();
    if (entries.size() == kCapacity) entries.pop_front();
    entries.push_back(std::move(entry));
}

const std::deque<AudioRecorder::Entry>& AudioRecorder::entries() { return Entries(); }

std::vector<AudioRecorder::Entry> AudioRecorder::OfKind(Kind kind) {
    std::vector<Entry> out;
    for (const Entry& e : Entries())
        if (e.kind == kind) out.push_back(e);
    return out;
}

void AudioRecorder::Clear() { Entries().clear(); }

}  // namespace audio
