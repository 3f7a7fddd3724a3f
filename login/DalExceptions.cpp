#include "login/DalExceptions.h"

namespace Shared {

MessageException::MessageException(std::string_view fullName, std::string message, std::exception_ptr inner)
    : message_(message.empty() ? DefaultMessage(fullName) : std::move(message)), inner_(std::move(inner)) {}

std::string MessageException::DefaultMessage(std::string_view fullName) {
    return "Exception of type '" + std::string(fullName) + "' was thrown.";
}

const char* MessageException::what() const noexcept {
    try {
        what_ = Message();
    } catch (...) {
        return "exception";
    }
    return what_.c_str();
}

std::string DalHttpTransactionException::Message() const {
    return DalTransactionException::Message() + " StatusCode: " + Project::HttpStatusCodeName(StatusCode);
}

}  // namespace Shared
