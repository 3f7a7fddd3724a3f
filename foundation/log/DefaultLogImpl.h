#pragma once

#include <string>

#include "foundation/log/ILogFactory.h"
#include "foundation/log/LoggerBase.h"

namespace Morvant::Log {

// A logger of any factory that writes the enabled levels to standard output.
class DefaultLogImpl : public LoggerBase {
public:
    DefaultLogImpl(std::string name, ILogFactory& factory) : LoggerBase(std::move(name)), factory(factory) {}

protected:
    [[nodiscard]] Log::Level FactoryLevel() const override { return factory.Level(); }

    ILogFactory& factory;

    void Write(Log::Level level, std::string_view message) override {
        if (IsEnabled(level)) WriteToStandardOutput(level, message);
    }
};

}  // namespace Morvant::Log
