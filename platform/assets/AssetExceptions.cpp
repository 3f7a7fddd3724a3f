#include "platform/assets/AssetExceptions.h"

#include "platform/core/Errors.h"

namespace assets {

std::string ExceptionMessage(const std::exception_ptr& error) { return engine::ExceptionMessage(error); }

}  // namespace assets
