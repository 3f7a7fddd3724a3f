#pragma once

#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace Morvant::Log {

// The arguments of a composite format ("{0}", "{1:F1}", ...).
using FormatArgs = std::span<const engine::Value>;

// A named logger with five message levels.
class ILog {
public:
    virtual ~ILog() = default;

    virtual void Debug(std::string_view message) = 0;
    virtual void Debug(std::string_view message, const std::exception& exception) = 0;
    virtual void DebugFormat(std::string_view format, FormatArgs args) = 0;

    virtual void Info(std::string_view message) = 0;
    virtual void Info(std::string_view message, const std::exception& exception) = 0;
    virtual void InfoFormat(std::string_view format, FormatArgs args) = 0;

    virtual void Warn(std::string_view message) = 0;
    virtual void Warn(std::string_view message, const std::exception& exception) = 0;
    virtual void WarnFormat(std::string_view format, FormatArgs args) = 0;

    virtual void Error(std::string_view message) = 0;
    virtual void Error(std::string_view message, const std::exception& exception) = 0;
    virtual void ErrorFormat(std::string_view format, FormatArgs args) = 0;

    virtual void Fatal(std::string_view message) = 0;
    virtual void Fatal(std::string_view message, const std::exception& exception) = 0;
    virtual void FatalFormat(std::string_view format, FormatArgs args) = 0;

    [[nodiscard]] virtual bool IsDebugEnabled() const = 0;
    [[nodiscard]] virtual bool IsInfoEnabled() const = 0;
    [[nodiscard]] virtual bool IsWarnEnabled() const = 0;
    [[nodiscard]] virtual bool IsErrorEnabled() const = 0;
    [[nodiscard]] virtual bool IsFatalEnabled() const = 0;

    [[nodiscard]] virtual const std::string& Name() const = 0;
};

}  // namespace Morvant::Log
