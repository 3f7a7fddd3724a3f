#pragma once

#include <optional>

#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabError.h"
#include "tools/TaskRuntime.h"

// How one cloud-function call of the scheduler ended, once done.
struct TaskRuntime::CallOutcome {
    bool done = false;
    std::optional<playfab::ExecuteFunctionResult> result;
    std::optional<playfab::PlayFabError> error;
};
