#include "platform/core/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::Sink>> sinks;
    int nextToken = 1;
    int consoleSilencers = 0;
    bool consoleEnabled = true;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogType::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::Write(LogType type, std::string_view message) {
    auto& state = State();
    std::vector<Sink> sinks;
    bool console;
    {
        std::lock_guard lock(state.mutex);
        console = state.consoleEnabled && state.consoleSilencers == 0;
        sinks.reserve(state.sinks.size());
        for (auto& [token, sink] : state.sinks) sinks.push_back(sink);
    }
    std::string text(message);
    if (console) {
        FILE* out = type == LogType::Info ? stdout : stderr;
        const char* prefix = type == LogType::Info ? "" : (type == LogType::Warning ? "Warning: " : "Error: ");
        std::fprintf(out, "%s%s\n", prefix, text.c_str());
        std::fflush(out);
    }
    for (auto& sink : sinks) sink(type, text);
}

int Debug::AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int token = state.nextToken++;
    state.sinks.emplace_back(token, std::move(sink));
    return token;
}

void Debug::RemoveSink(int token) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [token](const auto& entry) { return entry.first == token; });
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
