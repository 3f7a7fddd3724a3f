#pragma once

#include <memory>
#include <string>

#include "platform/sdk/standin/StandIn.h"

// The store's in-app review, as an in-process stand-in scripted by tests. Main thread only.
namespace review {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow };

struct PlayReviewInfo {
    std::string id;
};

// An operation that completes after its scripted delay of game time; poll IsDone().
template <class T>
class PlayAsyncOperation {
public:
    [[nodiscard]] bool IsDone() const;
    [[nodiscard]] ReviewErrorCode Error() const { return state_->error; }
    [[nodiscard]] const T& GetResult() const { return state_->result; }

    struct State {
        double doneAt = 0.0;
        ReviewErrorCode error = ReviewErrorCode::NoError;
        T result{};
    };
    explicit PlayAsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

struct Nothing {};

class ReviewManager {
public:
    struct Script {
        standin::Answer request;  // Failure: ErrorRequestingFlow
        standin::Answer launch;   // Failure: ErrorLaunchingFlow
    };

    [[nodiscard]] PlayAsyncOperation<PlayReviewInfo> RequestReviewFlow();
    [[nodiscard]] PlayAsyncOperation<Nothing> LaunchReviewFlow(const PlayReviewInfo& info);

    static Script& script();
    static standin::CallLog& calls();
    static void Reset();
};

}  // namespace review
