#include "foundation/log/LogImpl.h"

#include "foundation/log/DefaultLogFactory.h"

namespace Morvant::Log {

LogImpl::LogImpl(std::string name, DefaultLogFactory& factory) : LoggerBase(std::move(name)), _factory(factory) {}

Log::Level LogImpl::FactoryLevel() const { return _factory.Level(); }

void LogImpl::Write(Log::Level level, std::string_view message) {
    if (_factory.InEngine()) {
        WriteToEngine(level, message);
    } else {
        WriteToStandardOutput(level, message);
    }
}

}  // namespace Morvant::Log
