#include "platform/assets/AsyncOperationHandle.h"

#include <stdexcept>

#include "platform/core/Wait.h"
#include "platform/net/WebRequestDriver.h"

namespace assets::detail {

void OperationState::Succeed(std::any value) {
    if (done) return;
    result = std::move(value);
    status = AsyncOperationStatus::Succeeded;
    progress = 1.0f;
    done = true;
    auto callbacks = std::move(completed);
    for (auto& callback : callbacks) callback();
}

void OperationState::Fail(std::exception_ptr error, std::any value) {
    if (done) return;
    result = std::move(value);
    exception = std::move(error);
    status = AsyncOperationStatus::Failed;
    progress = 1.0f;
    done = true;
    auto callbacks = std::move(completed);
    for (auto& callback : callbacks) callback();
}

void OperationState::Release() {
    if (referenceCount <= 0) return;
    if (--referenceCount > 0) return;
    ++version;
    result.reset();
    completed.clear();
    auto hooks = std::move(onRelease);
    for (auto& hook : hooks) hook();
}

const OperationState& HandleBase::Checked() const {
    if (!IsValid()) throw std::logic_error("invalid operation handle");
    return *state_;
}

bool HandleBase::IsDone() const { return Checked().done; }
AsyncOperationStatus HandleBase::Status() const { return Checked().status; }
std::exception_ptr HandleBase::OperationException() const { return Checked().exception; }
const std::string& HandleBase::DebugName() const { return Checked().name; }

float HandleBase::PercentComplete() const {
    const OperationState& state = Checked();
    if (state.done) return 1.0f;
    return state.progressOf ? state.progressOf() : state.progress;
}

DownloadStatus HandleBase::GetDownloadStatus() const {
    const OperationState& state = Checked();
    DownloadStatus status = state.downloadStatusOf ? state.downloadStatusOf() : DownloadStatus{};
    status.IsDone = state.done;
    return status;
}

void HandleBase::WaitForCompletion() const {
    Checked();
    auto keep = state_;
    auto& driver = net::WebRequestDriver::Instance();
    while (!keep->done) {
        driver.Pump();
        if (keep->done) break;
        if (driver.ActiveCount() == 0)
            throw std::logic_error("operation " + keep->name + " cannot complete while the main thread waits");
        driver.Wait(10);
    }
}

engine::Task<void> HandleBase::Task() const {
    Checked();
    std::shared_ptr<OperationState> keep = state_;
    engine::WaitUntil done([keep] { return keep->done; });
    co_await done;
}

}  // namespace assets::detail
