#pragma once

#include <exception>
#include <memory>
#include <string>

#include "login/ITransfer.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabError.h"

namespace Project {

// The default transport: PlayFabFunctionAPI::ExecuteFunction with the name and arguments. The
// success value holds a playfab::ExecuteFunctionResult, the failure value a playfab::PlayFabError.
// The context is not read.
class PlayFabTransfer : public ITransfer {
public:
    [[nodiscard]] static const std::shared_ptr<PlayFabTransfer>& Default();

    void ServeRequest(std::shared_ptr<Context> context, const std::string& functionName, engine::Value arguments,
                      Callback onSuccess, Callback onFailed) override;

    [[nodiscard]] static playfab::ExecuteFunctionRequest MakeRequest(const std::string& functionName, engine::Value arguments);
    // For replacement transports: a record whose message is the exception's full text, or one
    // with the defaults only.
    [[nodiscard]] static playfab::PlayFabError MakeError(const std::exception_ptr& error);
    [[nodiscard]] static playfab::PlayFabError MakeError();
};

}  // namespace Project
