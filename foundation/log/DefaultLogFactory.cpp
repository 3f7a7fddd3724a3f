#include "foundation/log/DefaultLogFactory.h"

#include "foundation/log/LogImpl.h"

namespace Morvant::Log {

std::unique_ptr<ILog> DefaultLogFactory::CreateLogger(const std::string& name) {
    return std::make_unique<LogImpl>(name, *this);
}

}  // namespace Morvant::Log
