#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error };

// The engine log. Safe to call from any thread. By default lines go to standard output
// (info) or standard error (warning, error); tests capture them with LogCapture.
class Debug {
public:
    using Sink = std::function<void(LogType, const std::string&)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Adds a sink; returns a token for RemoveSink.
    static int AddSink(Sink sink);
    // Once this returns the sink is never called again: calls running on other threads are
    // waited for (a sink may remove itself).
    static void RemoveSink(int token);
    // Whether lines also go to the console (on by default).
    static void SetConsoleEnabled(bool enabled);
};

// Records every engine log line while it lives.
class LogCapture {
public:
    struct Line {
        LogType type;
        std::string text;
    };

    LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<Line> Lines() const;
    [[nodiscard]] bool Contains(std::string_view fragment) const;
    [[nodiscard]] bool Contains(LogType type, std::string_view fragment) const;
    [[nodiscard]] std::size_t Count(LogType type) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int token_ = 0;
    bool silenced_ = false;
};

}  // namespace engine
