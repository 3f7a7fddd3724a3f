#include "platform/core/ProfilerRecorder.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

struct ProfilerRecorder::State {
    ProfilerCategory category = ProfilerCategory::Internal;
    std::string statName;
    std::vector<std::int64_t> values;  // ring buffer of `capacity`
    int capacity = 0;
    int count = 0;
    int next = 0;

    void Push(std::int64_t value) {
        if (capacity <= 0) return;
        values[static_cast<std::size_t>(next)] = value;
        next = (next + 1) % capacity;
        count = std::min(count + 1, capacity);
    }
};

namespace {

struct CounterState {
    std::map<std::string, std::int64_t, std::less<>> frameSums;
    std::vector<std::weak_ptr<ProfilerRecorder::State>> recorders;
};

CounterState& Counters() {
    static CounterState state;
    return state;
}

}  // namespace

void ProfilerCounters::Sample(std::string_view counter, std::int64_t value) {
    auto& sums = Counters().frameSums;
    auto it = sums.find(counter);
    if (it == sums.end()) it = sums.emplace(std::string(counter), 0).first;
    it->second += value;
}

std::int64_t ProfilerCounters::ThreadCpuNanoseconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void ProfilerCounters::EndFrame() {
    auto& state = Counters();
    std::erase_if(state.recorders, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : state.recorders) {
        const auto recorder = weak.lock();
        const auto it = state.frameSums.find(recorder->statName);
        recorder->Push(it == state.frameSums.end() ? 0 : it->second);
    }
    state.frameSums.clear();
}

void ProfilerCounters::Reset() {
    auto& state = Counters();
    state.frameSums.clear();
    for (const auto& weak : state.recorders)
        if (auto recorder = weak.lock()) recorder->count = recorder->next = 0;
}

ProfilerRecorder ProfilerRecorder::StartNew(ProfilerCategory category, std::string statName, int capacity) {
    auto state = std::make_shared<State>();
    state->category = category;
    state->statName = std::move(statName);
    state->capacity = std::max(capacity, 0);
    state->values.assign(static_cast<std::size_t>(state->capacity), 0);
    Counters().recorders.push_back(state);
    ProfilerRecorder recorder;
    recorder.state_ = std::move(state);
    return recorder;
}

ProfilerCategory ProfilerRecorder::category() const { return state_ ? state_->category : ProfilerCategory::Internal; }

const std::string& ProfilerRecorder::statName() const {
    static const std::string none;
    return state_ ? state_->statName : none;
}

int ProfilerRecorder::Capacity() const { return state_ ? state_->capacity : 0; }
int ProfilerRecorder::Count() const { return state_ ? state_->count : 0; }

std::int64_t ProfilerRecorder::LastValue() const {
    if (!state_ || state_->count == 0) return 0;
    const int last = (state_->next + state_->capacity - 1) % state_->capacity;
    return state_->values[static_cast<std::size_t>(last)];
}

std::int64_t ProfilerRecorder::GetSample(int index) const {
    if (!state_ || index < 0 || index >= state_->count) throw std::out_of_range("ProfilerRecorder::GetSample: no sample " + std::to_string(index));
    const int oldest = (state_->next + state_->capacity - state_->count) % state_->capacity;
    return state_->values[static_cast<std::size_t>((oldest + index) % state_->capacity)];
}

double ProfilerRecorder::Average() const {
    if (!state_ || state_->count == 0) return 0.0;
    double sum = 0;
    for (int i = 0; i < state_->count; ++i) sum += static_cast<double>(GetSample(i));
    return sum / state_->count;
}

void ProfilerRecorder::Dispose() { state_.reset(); }

}  // namespace engine
