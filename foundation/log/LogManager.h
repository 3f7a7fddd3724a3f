#pragma once

#include <memory>
#include <string_view>

#include "foundation/log/DefaultLogFactory.h"
#include "foundation/log/ILogFactory.h"

namespace Morvant::Log {

// Where code gets its loggers: from the registered factory, else from the default one.
class LogManager {
public:
    LogManager() = delete;

    static std::shared_ptr<DefaultLogFactory> Default();

    template <NamedType T>
    static std::shared_ptr<ILog> GetLogger() {
        return GetLogger(TypeName::Of<T>());
    }
    static std::shared_ptr<ILog> GetLogger(const TypeName& type);
    static std::shared_ptr<ILog> GetLogger(std::string_view name);

    // Stores the factory; throws std::runtime_error "Don't register log factory many times"
    // when another one (null included) is registered. Registering the same one again is fine.
    static void Registry(std::shared_ptr<ILogFactory> factory);
    // Forgets the registered factory.
    static void Release();

private:
    static ILogFactory& Current();
};

}  // namespace Morvant::Log
