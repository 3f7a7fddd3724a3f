#pragma once

#include <string>
#include <string_view>

#include "foundation/log/ILog.h"
#include "foundation/log/Level.h"

namespace Morvant::Log {

// What the logger classes share: the name, the line format, the level properties, and the
// exception and composite-format forms, which hand their text to the one-argument form.
class LoggerBase : public ILog {
public:
    // "{0:yyyy-MM-dd HH:mm:ss.fff} [{1}] {2} - {3}": local time, level word, name, message.
    virtual std::string Format(std::string_view message, std::string_view levelWord);

    using ILog::Debug;
    using ILog::Error;
    using ILog::Fatal;
    using ILog::Info;
    using ILog::Warn;

    void Debug(std::string_view message) final { Write(Level::DEBUG, message); }
    void Info(std::string_view message) final { Write(Level::INFO, message); }
    void Warn(std::string_view message) final { Write(Level::WARN, message); }
    void Error(std::string_view message) final { Write(Level::ERROR, message); }
    void Fatal(std::string_view message) final { Write(Level::FATAL, message); }

    void Debug(std::string_view message, const std::exception& exception) override;
    void DebugFormat(std::string_view format, FormatArgs args) override;
    void Info(std::string_view message, const std::exception& exception) override;
    void InfoFormat(std::string_view format, FormatArgs args) override;
    void Warn(std::string_view message, const std::exception& exception) override;
    void WarnFormat(std::string_view format, FormatArgs args) override;
    void Error(std::string_view message, const std::exception& exception) override;
    void ErrorFormat(std::string_view format, FormatArgs args) override;
    void Fatal(std::string_view message, const std::exception& exception) override;
    void FatalFormat(std::string_view format, FormatArgs args) override;

    [[nodiscard]] bool IsDebugEnabled() const override { return IsEnabled(Level::DEBUG); }
    [[nodiscard]] bool IsInfoEnabled() const override { return IsEnabled(Level::INFO); }
    [[nodiscard]] bool IsWarnEnabled() const override { return IsEnabled(Level::WARN); }
    [[nodiscard]] bool IsErrorEnabled() const override { return IsEnabled(Level::ERROR); }
    [[nodiscard]] bool IsFatalEnabled() const override { return IsEnabled(Level::FATAL); }

    [[nodiscard]] const std::string& Name() const override { return name_; }

protected:
    explicit LoggerBase(std::string name) : name_(std::move(name)) {}

    // Writes one message at `level`; each logger kind decides the level test and the sink.
    virtual void Write(Log::Level level, std::string_view message) = 0;

    // The level of the factory that made this logger, read at each call.
    [[nodiscard]] virtual Log::Level FactoryLevel() const = 0;
    [[nodiscard]] bool IsEnabled(Log::Level level) const { return IsLevelEnabled(level, FactoryLevel()); }

    // The line of `message` at `level`, to the engine log or to standard output.
    void WriteToEngine(Log::Level level, std::string_view message);
    void WriteToStandardOutput(Log::Level level, std::string_view message);

private:
    std::string name_;
};

// "{0} Exception:{1}" with the message and the exception's full text form.
std::string ExceptionMessage(std::string_view message, const std::exception& exception);

// The full text form of an exception: its type name, ": " and its message.
std::string ExceptionText(const std::exception& exception);

}  // namespace Morvant::Log
