#pragma once

#include <string>

#include "foundation/log/LoggerBase.h"

namespace Morvant::Log {

class DefaultLogFactory;

// The default factory's logger: writes every message (its level only answers the
// Is...Enabled properties), to the engine log while the factory is in the engine, else to
// standard output.
class LogImpl : public LoggerBase {
public:
    LogImpl(std::string name, DefaultLogFactory& factory);

protected:
    [[nodiscard]] Log::Level FactoryLevel() const override;

    void Write(Log::Level level, std::string_view message) override;

private:

    DefaultLogFactory& _factory;
};

}  // namespace Morvant::Log
