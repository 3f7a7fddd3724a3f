#include "foundation/log/LogManager.h"

#include <stdexcept>

namespace Morvant::Log {
namespace {

std::shared_ptr<ILogFactory>& RegisteredFactory() {
    static std::shared_ptr<ILogFactory> factory;
    return factory;
}

}  // namespace

std::shared_ptr<DefaultLogFactory> LogManager::Default() {
    static const std::shared_ptr<DefaultLogFactory> defaultFactory = std::make_shared<DefaultLogFactory>();
    return defaultFactory;
}

ILogFactory& LogManager::Current() {
    auto& registered = RegisteredFactory();
    if (registered) return *registered;
    return *Default();
}

std::shared_ptr<ILog> LogManager::GetLogger(const TypeName& type) { return Current().GetLogger(type); }

std::shared_ptr<ILog> LogManager::GetLogger(std::string_view name) { return Current().GetLogger(name); }

void LogManager::Registry(std::shared_ptr<ILogFactory> factory) {
    auto& registered = RegisteredFactory();
    if (registered && registered != factory) {
        throw std::runtime_error("Don't register log factory many times");
    }
    registered = std::move(factory);
}

void LogManager::Release() { RegisteredFactory().reset(); }

}  // namespace Morvant::Log
