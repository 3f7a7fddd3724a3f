#include "foundation/log/LoggerBase.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "foundation/log/StandardOutput.h"
#include "foundation/text/DateTime.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/Debug.h"

namespace Morvant::Log {
namespace {

using Morvant::Utility::DateTime;
using Morvant::Utility::StringFormat;

constexpr std::string_view kLineFormat = "{0:yyyy-MM-dd HH:mm:ss.fff} [{1}] {2} - {3}";

std::string Compose(std::string_view format, FormatArgs args) { return StringFormat::Format(format, args); }

engine::LogType EngineSeverity(Level level) {
    switch (level) {
        case Level::WARN: return engine::LogType::Warning;
        case Level::ERROR:
        case Level::FATAL: return engine::LogType::Error;
        default: return engine::LogType::Info;
    }
}

}  // namespace

std::string LoggerBase::Format(std::string_view message, std::string_view levelWord) {
    return StringFormat::Format(kLineFormat, DateTime::Now(), levelWord, name_, message);
}

void LoggerBase::WriteToEngine(Log::Level level, std::string_view message) {
    engine::Debug::Write(EngineSeverity(level), Format(message, LevelWord(level)));
}

void LoggerBase::WriteToStandardOutput(Log::Level level, std::string_view message) {
    StandardOutput::WriteLine(Format(message, LevelWord(level)));
}

void LoggerBase::Debug(std::string_view message, const std::exception& exception) {
    Debug(ExceptionMessage(message, exception));
}
void LoggerBase::DebugFormat(std::string_view format, FormatArgs args) { Debug(Compose(format, args)); }

void LoggerBase::Info(std::string_view message, const std::exception& exception) {
    Info(ExceptionMessage(message, exception));
}
void LoggerBase::InfoFormat(std::string_view format, FormatArgs args) { Info(Compose(format, args)); }

void LoggerBase::Warn(std::string_view message, const std::exception& exception) {
    Warn(ExceptionMessage(message, exception));
}
void LoggerBase::WarnFormat(std::string_view format, FormatArgs args) { Warn(Compose(format, args)); }

void LoggerBase::Error(std::string_view message, const std::exception& exception) {
    Error(ExceptionMessage(message, exception));
}
void LoggerBase::ErrorFormat(std::string_view format, FormatArgs args) { Error(Compose(format, args)); }

void LoggerBase::Fatal(std::string_view message, const std::exception& exception) {
    Fatal(ExceptionMessage(message, exception));
}
void LoggerBase::FatalFormat(std::string_view format, FormatArgs args) { Fatal(Compose(format, args)); }

std::string ExceptionMessage(std::string_view message, const std::exception& exception) {
    std::string text(message);
    text.append(" Exception:").append(ExceptionText(exception));
    return text;
}

std::string ExceptionText(const std::exception& exception) {
    const char* mangled = typeid(exception).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string text = status == 0 && demangled ? demangled.get() : mangled;
    text.append(": ").append(exception.what());
    return text;
}

}  // namespace Morvant::Log
