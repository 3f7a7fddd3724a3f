#pragma once

#include <string>

#include "foundation/log/ILogFactory.h"
#include "foundation/log/LoggerBase.h"

namespace Morvant::Log {

// A logger of any factory that writes the enabled levels to standard output.
class DefaultLogImpl : public LoggerBase {
public:
    DefaultLogImpl(std::string name, ILogFactory& factory) : LoggerBase(std::move(name)), factory(factory) {}

    using LoggerBase::Debug;
    using LoggerBase::Error;
    using LoggerBase::Fatal;
    using LoggerBase::Info;
    using LoggerBase::Warn;

    void Debug(std::string_view message) override { Write(Level::DEBUG, message); }
    void Info(std::string_view message) override { Write(Level::INFO, message); }
    void Warn(std::string_view message) override { Write(Level::WARN, message); }
    void Error(std::string_view message) override { Write(Level::ERROR, message); }
    void Fatal(std::string_view message) override { Write(Level::FATAL, message); }

protected:
    [[nodiscard]] Log::Level FactoryLevel() const override { return factory.Level(); }

    ILogFactory& factory;

private:
    void Write(Log::Level level, std::string_view message) {
        if (IsEnabled(level)) WriteToStandardOutput(level, message);
    }
};

}  // namespace Morvant::Log
