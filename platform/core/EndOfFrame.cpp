#include "platform/core/EndOfFrame.h"

#include <utility>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

std::vector<EndOfFrame::Job>& Jobs() {
    static std::vector<EndOfFrame::Job> jobs;
    return jobs;
}

}  // namespace

void EndOfFrame::Post(Job job) { Jobs().push_back(std::move(job)); }

void EndOfFrame::Run() {
    std::vector<Job> jobs = std::exchange(Jobs(), {});
    for (auto& job : jobs) {
        try {
            job();
        } catch (...) {
            Debug::LogError("End-of-frame job failed: " + ExceptionMessage(std::current_exception()));
        }
    }
}

std::size_t EndOfFrame::PendingCount() { return Jobs().size(); }
void EndOfFrame::Clear() { Jobs().clear(); }

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> handle) const {
    EndOfFrame::Post([handle] { handle.resume(); });
}

}  // namespace engine
