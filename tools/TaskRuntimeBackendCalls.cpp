// The scheduler's backend calls: cloud functions with their retries, and the administrative
// sign-in of a data set.
#include <chrono>
#include <memory>
#include <string>

#include "login/PlayFabFunctionAPI.h"
#include "platform/core/Debug.h"
#ifdef BG_ADMIN_API
#include "platform/sdk/admin/PlayFabAdminAPI.h"
#endif
#include "platform/sdk/backend/PlayFabException.h"
#include "tools/TaskRuntimeCallOutcome.h"

namespace {

using namespace std::chrono_literals;

// How long an administrative sign-in is trusted before the next call signs in again.
constexpr auto kEntityTokenLife = 1h;

}  // namespace

// Starts the retry chain at attempt 0. Exactly one of the two callbacks ends the chain, and
// `onFailed` hears only the error of the last attempt.
void TaskRuntime::ExecuteFunction(const playfab::ExecuteFunctionRequest& request,
                                  std::function<void(const playfab::ExecuteFunctionResult&)> onSuccess,
                                  std::function<void(const playfab::PlayFabError&)> onFailed) {
    ExecuteFunctionInternal(request, std::move(onSuccess), std::move(onFailed), 0);
}

// Makes one attempt and re-enters itself from the error handler until the limit is reached.
// `retryCount` is the number of attempts already failed: with a limit of 10, the attempts run with
// 0 to 9, and the failure of the one with 9 gives count 10, which is not below the limit, so its
// error goes to `onFailed`. The request and callbacks are copied into the handler because it can
// run after this function has returned.
void TaskRuntime::ExecuteFunctionInternal(const playfab::ExecuteFunctionRequest& request,
                                          std::function<void(const playfab::ExecuteFunctionResult&)> onSuccess,
                                          std::function<void(const playfab::PlayFabError&)> onFailed, int32_t retryCount) {
    // The handler tests this reference before it touches the component. If the test fails, the
    // error is reported at once instead of being retried.
    engine::Ref<TaskRuntime> self(this);
    auto onError = [self, request, onSuccess, onFailed, retryCount](const playfab::PlayFabError& error) {
        const int32_t count = retryCount + 1;
        if (self && count < kMaxFunctionCalls) {
            self->ExecuteFunctionInternal(request, onSuccess, onFailed, count);
        } else if (onFailed) {
            onFailed(error);
        }
    };
    try {
        Project::PlayFabFunctionAPI::ExecuteFunction(request, onSuccess, onError);
    } catch (const playfab::PlayFabException& e) {
        // Not signed in: nothing was sent, so no retry can help.
        playfab::PlayFabError error;
        error.ErrorMessage = e.what();
        // This runs before `ExecuteFunction` has returned, so a caller must be ready for its
        // failure callback during the call itself.
        if (onFailed) onFailed(error);
    }
}

// Turns the callback style of `ExecuteFunction` into something a routine can await. The retries
// happen inside, so `done` rises only after the final attempt. Both callbacks hold the shared
// outcome, which keeps it alive however late they arrive. A `result` may still carry an error of
// the function itself, so callers check that as well.
engine::Routine TaskRuntime::callFunction(playfab::ExecuteFunctionRequest request, std::shared_ptr<CallOutcome> outcome) {
    ExecuteFunction(
        request,
        [outcome](const playfab::ExecuteFunctionResult& result) {
            outcome->result = result;
            outcome->done = true;
        },
        [outcome](const playfab::PlayFabError& error) {
            outcome->error = error;
            outcome->done = true;
        });
    engine::RoutineWaitUntil until{[outcome] { return outcome->done; }};
    co_await until;
}

// Only one title is remembered as signed in, because both data sets share the same backend
// settings. Switching from one set to the other therefore signs in again, even within the hour.
engine::Routine TaskRuntime::ensureSignedIn(int32_t dataSet, std::shared_ptr<bool> signedIn) {
    Data& data = DataSet(dataSet);
    // The test for an empty title matters after a failure, which clears `signedInTitle_` but
    // leaves the old expiry in place: an empty TitleId would otherwise match it and count as
    // signed in.
    if (signedInTitle_ == data.TitleId && !data.TitleId.empty() && Now() < entityTokenExpiration) {
        *signedIn = true;
        co_return;
    }
    // The title and key must be in place before the token is requested, as the request is made
    // with them.
    resetPlayFabSettings(data);
    auto done = std::make_shared<bool>(false);
    // An empty text means success further down, which is why an error without a message is
    // replaced by its number.
    auto failure = std::make_shared<std::string>();
#ifndef BG_ADMIN_API
    *failure = "this build has no administrative interface";
    *done = true;
#else
    try {
        playfab::PlayFabAdminAPI::GetEntityToken([done](const playfab::EntityTokenResponse&) { *done = true; },
                                                 [done, failure](const playfab::PlayFabError& error) {
                                                     *failure = error.ErrorMessage.empty() ? "error " + std::to_string(static_cast<int>(error.Error))
                                                                                           : error.ErrorMessage;
                                                     *done = true;
                                                 });
    } catch (const playfab::PlayFabException& e) {
        *failure = e.what();
        *done = true;
    }
#endif
    engine::RoutineWaitUntil until{[done] { return *done; }};
    co_await until;
    if (!failure->empty()) {
        engine::Debug::LogError("The administrative sign-in of " + ServerName(dataSet) + " failed: " + *failure);
        // The settings already point at this data set, so an earlier sign-in of the other one
        // cannot be reused either. Clearing the title makes the next call start over.
        signedInTitle_.clear();
        *signedIn = false;
        co_return;
    }
    signedInTitle_ = data.TitleId;
    entityTokenExpiration = Now() + kEntityTokenLife;
    *signedIn = true;
}
