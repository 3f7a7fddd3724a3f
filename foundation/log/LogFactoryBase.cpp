#include "foundation/log/LogFactoryBase.h"

namespace Morvant::Log {

std::shared_ptr<ILog> LogFactoryBase::GetLogger(const TypeName& type) {
    return GetOrCreate(type.fullName, type.name);
}

std::shared_ptr<ILog> LogFactoryBase::GetLogger(std::string_view name) {
    return GetOrCreate(name, name);
}

std::shared_ptr<ILog> LogFactoryBase::GetOrCreate(std::string_view key, std::string_view name) {
    auto found = repositories.find(std::string(key));
    if (found == repositories.end()) {
        found = repositories.emplace(std::string(key), CreateLogger(std::string(name))).first;
    }
    // The logger shares its factory's ownership; a factory not owned by a shared pointer
    // hands out non-owning pointers.
    return std::shared_ptr<ILog>(weak_from_this().lock(), found->second.get());
}

}  // namespace Morvant::Log
