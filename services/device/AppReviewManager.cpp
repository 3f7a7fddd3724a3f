#include "services/device/AppReviewManager.h"

#include <algorithm>

namespace Project {

namespace {

void Call(const std::function<void()>& callback) {
    if (callback) callback();
}

}  // namespace

void AppReviewManager::Show(std::function<void()> onSuccess, std::function<void()> onFailed) {
    if (!client_) client_ = std::make_unique<review::ReviewManager>();
    Flow flow{std::move(onSuccess), std::move(onFailed), {}, {}, {}};
    flow.request.emplace(client_->RequestReviewFlow());
    flows_.push_back(std::move(flow));
}

bool AppReviewManager::Step(Flow& flow) {
    if (flow.request) {
        if (!flow.request->IsDone()) return false;
        const auto request = std::move(*flow.request);
        flow.request.reset();
        if (request.Error() != review::ReviewErrorCode::NoError) {
            Call(flow.onFailed);
            return true;
        }
        flow.info = request.GetResult();
        flow.launch.emplace(client_->LaunchReviewFlow(*flow.info));
    }
    if (!flow.launch->IsDone()) return false;
    flow.info.reset();
    if (flow.launch->Error() != review::ReviewErrorCode::NoError) Call(flow.onFailed);
    else Call(flow.onSuccess);
    return true;
}

void AppReviewManager::Update() {
    // Callbacks may start another flow: step the ones running now.
    std::vector<Flow> running = std::move(flows_);
    flows_.clear();
    std::vector<Flow> still;
    for (Flow& flow : running)
        if (!Step(flow)) still.push_back(std::move(flow));
    for (Flow& flow : flows_) still.push_back(std::move(flow));
    flows_ = std::move(still);
}

}  // namespace Project
