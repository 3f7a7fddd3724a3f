#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "login/HttpStatusCode.h"
#include "platform/core/Value.h"

namespace Shared {

// An exception with a message and an optional inner exception; without a message it reads
// "Exception of type '<full name>' was thrown.".
class MessageException : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override;
    [[nodiscard]] virtual std::string Message() const { return message_; }
    [[nodiscard]] const std::exception_ptr& InnerException() const noexcept { return inner_; }

protected:
    MessageException(std::string_view fullName, std::string message, std::exception_ptr inner);
    [[nodiscard]] static std::string DefaultMessage(std::string_view fullName);

private:
    std::string message_;
    std::exception_ptr inner_;
    mutable std::string what_;
};

// The data layer's failures.
class DalTransactionException : public MessageException {
public:
    DalTransactionException() : DalTransactionException(kName, {}, {}) {}
    explicit DalTransactionException(std::string message) : DalTransactionException(kName, std::move(message), {}) {}
    DalTransactionException(std::string message, std::exception_ptr inner) : DalTransactionException(kName, std::move(message), std::move(inner)) {}

protected:
    static constexpr std::string_view kName = "Shared.DalTransactionException";
    DalTransactionException(std::string_view fullName, std::string message, std::exception_ptr inner)
        : MessageException(fullName, std::move(message), std::move(inner)) {}
};

// Its message is the base message followed by " StatusCode: " and the code's standard name.
class DalHttpTransactionException : public DalTransactionException {
public:
    explicit DalHttpTransactionException(std::string message) : DalTransactionException(kOwnName, std::move(message), {}) {}
    DalHttpTransactionException(std::string message, Project::HttpStatusCode statusCode)
        : DalTransactionException(kOwnName, std::move(message), {}), StatusCode(statusCode) {}
    [[nodiscard]] std::string Message() const override;

    Project::HttpStatusCode StatusCode{};

private:
    static constexpr std::string_view kOwnName = "Shared.DalHttpTransactionException";
};

class DalCancelTransactionException : public DalTransactionException {
public:
    explicit DalCancelTransactionException(std::string message) : DalTransactionException(kOwnName, std::move(message), {}) {}
    // With the default message.
    explicit DalCancelTransactionException(engine::Value result) : DalTransactionException(kOwnName, {}, {}), Result(std::move(result)) {}

    engine::Value Result;

private:
    static constexpr std::string_view kOwnName = "Shared.DalCancelTransactionException";
};

class DalConnectException : public DalTransactionException {
public:
    explicit DalConnectException(std::string message, std::exception_ptr inner = {})
        : DalTransactionException("Shared.DalConnectException", std::move(message), std::move(inner)) {}
};

class DalContainerException : public DalTransactionException {
public:
    explicit DalContainerException(std::string message, std::exception_ptr inner = {})
        : DalTransactionException("Shared.DalContainerException", std::move(message), std::move(inner)) {}
};

class DalReadNotFoundException : public DalTransactionException {
public:
    explicit DalReadNotFoundException(std::string message) : DalTransactionException("Shared.DalReadNotFoundException", std::move(message), {}) {}
};

// Carries its code and text in ErrCode and ErrMsg; its own message stays the default.
class SafeExecutorException : public DalTransactionException {
public:
    SafeExecutorException(std::int32_t errCode, std::string errMsg)
        : DalTransactionException("Shared.SafeExecutorException", {}, {}), ErrCode(errCode), ErrMsg(std::move(errMsg)) {}

    std::int32_t ErrCode = 0;
    std::string ErrMsg;
};

class SafeFunctionException : public MessageException {
public:
    explicit SafeFunctionException(std::int32_t errCode, std::string message = {})
        : MessageException("Shared.SafeFunctionException", std::move(message), {}), ErrCode(errCode) {}

    std::int32_t ErrCode = 0;
};

}  // namespace Shared

namespace ServerSimulator {

class TransferOnSuccessException : public Shared::MessageException {
public:
    TransferOnSuccessException() : TransferOnSuccessException({}, {}) {}
    explicit TransferOnSuccessException(std::string message, std::exception_ptr inner = {})
        : MessageException("ServerSimulator.TransferOnSuccessException", std::move(message), std::move(inner)) {}
};

}  // namespace ServerSimulator
