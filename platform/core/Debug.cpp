#include "platform/core/Debug.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>

namespace engine {
namespace {

// One sink with a count of the calls running in it, so removal can wait for them.
struct SinkEntry {
    int token = 0;
    Debug::Sink sink;
    std::mutex mutex;
    std::condition_variable idle;
    int calls = 0;
    bool removed = false;
};

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<SinkEntry>> sinks;
    int nextToken = 1;
    int consoleSilencers = 0;
    bool consoleEnabled = true;
};

// Never destroyed: pool workers and static destructors may still log at exit.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

// Sinks this thread is inside right now (a sink may log or remove itself).
thread_local std::vector<const SinkEntry*> callingSinks;

// Marks one call of a sink as running for as long as it lives.
class SinkCall {
public:
    explicit SinkCall(SinkEntry& entry) : entry_(entry) { callingSinks.push_back(&entry_); }
    ~SinkCall() {
        callingSinks.pop_back();
        std::lock_guard lock(entry_.mutex);
        if (--entry_.calls == 0) entry_.idle.notify_all();
    }
    SinkCall(const SinkCall&) = delete;
    SinkCall& operator=(const SinkCall&) = delete;

private:
    SinkEntry& entry_;
};

}  // namespace

void Debug::Log(std::string_view message) { Write(LogType::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::Write(LogType type, std::string_view message) {
    auto& state = State();
    std::vector<std::shared_ptr<SinkEntry>> sinks;
    bool console;
    {
        std::lock_guard lock(state.mutex);
        console = state.consoleEnabled && state.consoleSilencers == 0;
        sinks = state.sinks;
    }
    std::string text(message);
    if (console) {
        FILE* out = type == LogType::Info ? stdout : stderr;
        const char* prefix = type == LogType::Info ? "" : (type == LogType::Warning ? "Warning: " : "Error: ");
        std::fprintf(out, "%s%s\n", prefix, text.c_str());
        std::fflush(out);
    }
    for (const auto& entry : sinks) {
        {
            std::lock_guard lock(entry->mutex);
            if (entry->removed) continue;
            ++entry->calls;
        }
        SinkCall call(*entry);
        entry->sink(type, text);
    }
}

int Debug::AddSink(Sink sink) {
    auto entry = std::make_shared<SinkEntry>();
    entry->sink = std::move(sink);
    auto& state = State();
    std::lock_guard lock(state.mutex);
    entry->token = state.nextToken++;
    state.sinks.push_back(entry);
    return entry->token;
}

void Debug::RemoveSink(int token) {
    std::shared_ptr<SinkEntry> entry;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        const auto it = std::find_if(state.sinks.begin(), state.sinks.end(),
                                     [token](const auto& e) { return e->token == token; });
        if (it == state.sinks.end()) return;
        entry = *it;
        state.sinks.erase(it);
    }
    // Calls already running on other threads finish first; the owner may be freed after this.
    // Calls of this thread (a sink removing itself) are not waited for.
    const auto own = static_cast<int>(std::count(callingSinks.begin(), callingSinks.end(), entry.get()));
    std::unique_lock lock(entry->mutex);
    entry->removed = true;
    entry->idle.wait(lock, [&] { return entry->calls <= own; });
}

void Debug::SetConsoleEnabled(bool enabled) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleEnabled = enabled;
}

LogCapture::LogCapture(bool silenceConsole) : silenced_(silenceConsole) {
    token_ = Debug::AddSink([this](LogType type, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({type, text});
    });
    if (silenced_) {
        std::lock_guard lock(State().mutex);
        ++State().consoleSilencers;
    }
}

LogCapture::~LogCapture() {
    Debug::RemoveSink(token_);
    if (silenced_) {
        std::lock_guard lock(State().mutex);
        --State().consoleSilencers;
    }
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogType type, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.type == type && l.text.find(fragment) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.type == type; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
