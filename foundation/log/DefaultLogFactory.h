#pragma once

#include "foundation/log/LogFactoryBase.h"

namespace Morvant::Log {

// The factory in use while none is registered: `LogImpl` loggers, the engine sink on.
class DefaultLogFactory : public LogFactoryBase {
public:
    [[nodiscard]] bool InEngine() const { return inEngine; }
    void InEngine(bool value) { inEngine = value; }

protected:
    std::unique_ptr<ILog> CreateLogger(const std::string& name) override;
};

}  // namespace Morvant::Log
