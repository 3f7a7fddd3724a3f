#include "login/PlayFabTransfer.h"

#include "login/PlayFabFunctionAPI.h"
#include "platform/core/Errors.h"

namespace Project {

const std::shared_ptr<PlayFabTransfer>& PlayFabTransfer::Default() {
    static const auto transfer = std::make_shared<PlayFabTransfer>();
    return transfer;
}

void PlayFabTransfer::ServeRequest(std::shared_ptr<Context>, const std::string& functionName, engine::Value arguments,
                                   Callback onSuccess, Callback onFailed) {
    PlayFabFunctionAPI::ExecuteFunction(
        MakeRequest(functionName, std::move(arguments)),
        [onSuccess = std::move(onSuccess)](const playfab::ExecuteFunctionResult& result) {
            if (onSuccess) onSuccess(engine::Value::FromObject(std::make_shared<playfab::ExecuteFunctionResult>(result)));
        },
        [onFailed = std::move(onFailed)](const playfab::PlayFabError& error) {
            if (onFailed) onFailed(engine::Value::FromObject(std::make_shared<playfab::PlayFabError>(error)));
        });
}

playfab::ExecuteFunctionRequest PlayFabTransfer::MakeRequest(const std::string& functionName, engine::Value arguments) {
    playfab::ExecuteFunctionRequest request;
    request.FunctionName = functionName;
    request.FunctionParameter = std::move(arguments);
    request.GeneratePlayStreamEvent = true;
    return request;
}

playfab::PlayFabError PlayFabTransfer::MakeError(const std::exception_ptr& error) {
    playfab::PlayFabError record;
    record.ErrorMessage = engine::ExceptionMessage(error);
    return record;
}

playfab::PlayFabError PlayFabTransfer::MakeError() { return playfab::PlayFabError{}; }

}  // namespace Project
