#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/TypeBuilder.h"
#include "platform/sdk/device/ReviewManager.h"

namespace Project {

// The store's in-app review: request a flow, launch it, then onSuccess or, on an error of
// either step, onFailed. Flows run across frames from the component's frame step and stop
// with it (nothing is called back then).
class AppReviewManager : public Singleton<AppReviewManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.AppReviewManager";

    void Show(std::function<void()> onSuccess, std::function<void()> onFailed);
    [[nodiscard]] std::size_t runningFlows() const noexcept { return flows_.size(); }

    void Update() override;

    static void Reflect(engine::TypeBuilder<AppReviewManager>& type) { type.Name(std::string(kTypeFullName)); }

private:
    struct Flow {
        std::function<void()> onSuccess;
        std::function<void()> onFailed;
        std::optional<review::PlayAsyncOperation<review::PlayReviewInfo>> request;
        std::optional<review::PlayReviewInfo> info;
        std::optional<review::PlayAsyncOperation<review::Nothing>> launch;
    };
    // True when the flow has ended.
    bool Step(Flow& flow);

    std::unique_ptr<review::ReviewManager> client_;
    std::vector<Flow> flows_;
};

}  // namespace Project
