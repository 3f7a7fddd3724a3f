#pragma once

#include <memory>
#include <optional>

#include "platform/core/Task.h"
#include "platform/core/Wait.h"

namespace Project {

// A boolean result completed once and awaited by any number of callers; awaiting it after
// completion answers at once. Main thread only.
class StartUpTask {
public:
    StartUpTask() : state_(std::make_shared<std::optional<bool>>()) {}

    // False when the task was completed already (the first result stays).
    bool TrySetResult(bool value) {
        if (state_->has_value()) return false;
        *state_ = value;
        return true;
    }
    [[nodiscard]] bool IsCompleted() const { return state_->has_value(); }
    [[nodiscard]] std::optional<bool> Result() const { return *state_; }

    // Resumes on the main thread once the result is there.
    [[nodiscard]] engine::Task<bool> Wait() const {
        auto state = state_;
        // A named awaiter: GCC destroys a lambda temporary inside a co_await expression twice.
        engine::WaitUntil completed([state] { return state->has_value(); });
        co_await completed;
        co_return **state;
    }

private:
    std::shared_ptr<std::optional<bool>> state_;
};

}  // namespace Project
