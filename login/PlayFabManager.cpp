/*
 * Sends cloud-function calls through the transport in the options and sorts its answers into
 * success and failure. ExecuteCloudScript goes straight to Send, while ExecuteCloudScriptDelayed
 * fills a queue that Update empties through the same Send. Init changes the options Send reads, so
 * it must come before the calls it is meant to affect.
 */
#include "login/PlayFabManager.h"

#include <functional>

#include "login/PlayFabTranferContext.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/Guid.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Time.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabErrorCode.h"
#include "platform/sdk/json/JsonSerializer.h"

namespace Project {
namespace {

// The function's result as text: none, the plain text of a text, else its JSON text.
std::optional<std::string> ResultText(const engine::Value& result) {
    if (result.IsAbsent()) return std::nullopt;
    if (result.IsString()) return result.AsString();
    return typedjson::JsonSerializer::Serialize(result);
}

}  // namespace

void PlayFabManager::Init(const std::vector<PlayFabOptions::Option>& options) {
    for (const PlayFabOptions::Option& option : options)
        if (option) option(*opts_);
}

void PlayFabManager::ExecuteCloudScript(const std::string& name, ParameterMap param, SuccessCallback onSuccess, FailureCallback onFailed,
                                        ParameterMap executeOpts) {
    Send(name, std::move(param), std::move(onSuccess), std::move(onFailed), std::move(executeOpts));
}

void PlayFabManager::ExecuteCloudScriptDelayed(float delayed, std::string name, ParameterMap param, SuccessCallback onSuccess,
                                               FailureCallback onFailed) {
    delayedExecutions_.push_back(Execution{static_cast<float>(engine::Time::time()), delayed, std::move(name), std::move(param),
                                           std::move(onSuccess), std::move(onFailed)});
}

void PlayFabManager::Send(const std::string& name, ParameterMap param, SuccessCallback onSuccess, FailureCallback onFailed,
                          ParameterMap executeOpts) {
    if (!param) param = std::make_shared<engine::ValueTable>();
    // Written at send time into the caller's own map, replacing entries of the same names; a
    // delayed call therefore carries the session current when it leaves, not when it was queued.
    param->set("session", engine::Value(session_));
    param->set("deviceId", engine::Value(engine::SystemInfo::deviceUniqueIdentifier()));

    std::shared_ptr<Context> context = opts_->ContextFactory->Create();
    // A new number per call, from a GUID's hash cut to 32 bits, so it may be negative.
    context->Set(std::string(PlayFabTranferContext::UID),
                 engine::Value(static_cast<std::int32_t>(std::hash<std::string>{}(engine::Guid::NewGuid()))));
    context->Set(std::string(PlayFabTranferContext::Options), executeOpts ? engine::Value(executeOpts) : engine::Value());

    opts_->Transfer->ServeRequest(
        std::move(context), name, engine::Value(param),
        [onSuccess, onFailed](const engine::Value& value) {
            const auto result = value.IsObject() ? value.AsObject().As<playfab::ExecuteFunctionResult>() : nullptr;
            // A function that failed can still arrive on the transport's success path, so its
            // Error member is what sends it to onFailed.
            if (result && result->Error) {
                playfab::PlayFabError error;
                error.Error = playfab::ErrorCodeFromName(result->Error->Error).value_or(playfab::PlayFabErrorCode::Success);
                error.ErrorMessage = result->Error->Message;
                if (onFailed) onFailed(error);
                return;
            }
            // An answer of another type counts as a success with no text.
            if (onSuccess) onSuccess(result ? ResultText(result->FunctionResult) : std::nullopt);
        },
        [onFailed](const engine::Value& value) {
            const auto error = value.IsObject() ? value.AsObject().As<playfab::PlayFabError>() : nullptr;
            if (onFailed) onFailed(error ? std::optional<playfab::PlayFabError>(*error) : std::nullopt);
        });
}

void PlayFabManager::Update() {
    // Backwards, so erasing entry i moves only entries already looked at, and a call queued by a
    // callback lands at i or above and waits for the next frame.
    for (std::size_t i = delayedExecutions_.size(); i-- > 0;) {
        if (i >= delayedExecutions_.size()) continue;  // a callback changed the queue
        const Execution& entry = delayedExecutions_[i];
        if (static_cast<float>(engine::Time::time()) - entry.timestamp < entry.delayedTime) continue;
        // Moved out and erased before sending: a call that throws is then not tried again next
        // frame, and a callback that changes the queue cannot touch the entry in use.
        Execution due = std::move(delayedExecutions_[i]);
        delayedExecutions_.erase(delayedExecutions_.begin() + static_cast<std::ptrdiff_t>(i));
        try {
            Send(due.name, std::move(due.param), std::move(due.onSuccess), std::move(due.onFailed), nullptr);
        } catch (...) {
            engine::Debug::LogError("[PlayFabManager] The delayed call '" + due.name + "' was dropped: " +
                                    engine::ExceptionMessage(std::current_exception()));
            // Older calls that are due stay queued and are tried next frame.
            return;
        }
    }
}

void PlayFabManager::Reflect(engine::TypeBuilder<PlayFabManager>& b) { b.Name(std::string(kTypeFullName)); }

}  // namespace Project
