#pragma once

#include <memory>
#include <string_view>

#include "foundation/log/ILog.h"
#include "foundation/log/Level.h"
#include "foundation/log/TypeName.h"

namespace Morvant::Log {

// Makes and keeps loggers by key and decides which levels pass.
// A logger handed out keeps its factory alive.
class ILogFactory {
public:
    virtual ~ILogFactory() = default;

    template <NamedType T>
    std::shared_ptr<ILog> GetLogger() {
        return GetLogger(TypeName::Of<T>());
    }
    virtual std::shared_ptr<ILog> GetLogger(const TypeName& type) = 0;
    virtual std::shared_ptr<ILog> GetLogger(std::string_view name) = 0;

    [[nodiscard]] virtual Log::Level Level() const = 0;
    virtual void Level(Log::Level level) = 0;
};

}  // namespace Morvant::Log
