#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "foundation/log/LogFactoryBase.h"

namespace Morvant::Log {

// A factory of T loggers, each made as T(name, factory).
template <class T>
    requires std::derived_from<T, ILog> && std::constructible_from<T, std::string, ILogFactory&>
class LogFactory : public LogFactoryBase {
protected:
    std::unique_ptr<ILog> CreateLogger(const std::string& name) override {
        return std::make_unique<T>(name, static_cast<ILogFactory&>(*this));
    }
};

}  // namespace Morvant::Log
