/*
 * Simulates the two-step review flow: a request yields an id, which the launch then needs. Result
 * and error are settled when an operation is created; IsDone() only compares game time with
 * doneAt, so Error() and GetResult() do not wait for it.
 */
#include "platform/sdk/device/ReviewManager.h"

#include "platform/core/Time.h"

namespace review {
namespace {

struct State {
    ReviewManager::Script script;
    standin::CallLog calls;
    int nextInfo = 1;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

template <class T>
bool PlayAsyncOperation<T>::IsDone() const {
    return engine::Time::time() >= state_->doneAt;
}
// The member template is defined in this source file, so each result type used elsewhere needs an
// instantiation here, or linking fails.
template class PlayAsyncOperation<PlayReviewInfo>;
template class PlayAsyncOperation<Nothing>;

PlayAsyncOperation<PlayReviewInfo> ReviewManager::RequestReviewFlow() {
    auto& s = Current();
    s.calls.Record("RequestReviewFlow");
    auto state = std::make_shared<PlayAsyncOperation<PlayReviewInfo>::State>();
    state->doneAt = engine::Time::time() + s.script.request.delaySeconds;
    // Numbers are used up on success only. A failed request leaves the id empty, and
    // LaunchReviewFlow turns an empty id into an error whatever its own script says.
    if (s.script.request.outcome == standin::Outcome::Success) state->result.id = "review-" + std::to_string(s.nextInfo++);
    else state->error = ReviewErrorCode::ErrorRequestingFlow;
    return PlayAsyncOperation<PlayReviewInfo>(std::move(state));
}

PlayAsyncOperation<Nothing> ReviewManager::LaunchReviewFlow(const PlayReviewInfo& info) {
    auto& s = Current();
    s.calls.Record("LaunchReviewFlow", {engine::Value(info.id)});
    auto state = std::make_shared<PlayAsyncOperation<Nothing>::State>();
    state->doneAt = engine::Time::time() + s.script.launch.delaySeconds;
    if (info.id.empty() || s.script.launch.outcome != standin::Outcome::Success) state->error = ReviewErrorCode::ErrorLaunchingFlow;
    return PlayAsyncOperation<Nothing>(std::move(state));
}

ReviewManager::Script& ReviewManager::script() { return Current().script; }
standin::CallLog& ReviewManager::calls() { return Current().calls; }

void ReviewManager::Reset() {
    Current().script = Script{};
    Current().calls.Clear();
    Current().nextInfo = 1;
}

}  // namespace review
