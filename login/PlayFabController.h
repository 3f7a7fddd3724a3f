#pragma once

#include <string_view>

#include "foundation/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace fsm {
class StateMachine;
}

namespace Project {

// Drives the network-waiting overlay: the state machine on this component's own object. Every
// operation looks the machine up again; without one they do nothing.
class PlayFabController : public Singleton<PlayFabController> {
public:
    static constexpr std::string_view kTypeFullName = "Project.PlayFabController";

    void Initialize();
    // Sets the machine's float "bufferTime".
    void SetWaitingBufferTime(float bufferTime);
    // Sends "ui_network_loading".
    void ShowNetworkLoading();
    // Sends "ui_close".
    void CloseNetworkLoading();

    [[nodiscard]] bool initializedFlg() const noexcept { return initializedFlg_; }

    static void Reflect(engine::TypeBuilder<PlayFabController>& b);

private:
    engine::Ref<fsm::StateMachine> fsm_;
    bool initializedFlg_ = false;
};

}  // namespace Project
