/*
 * Forwards the network-waiting calls to the state machine on the same object.
 * SetWaitingBufferTime, ShowNetworkLoading and CloseNetworkLoading each run Initialize first, so
 * no set-up call has to precede them.
 */
#include "login/PlayFabController.h"

#include "platform/core/GameObject.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/Variables.h"

namespace Project {

void PlayFabController::Initialize() {
    fsm_ = gameObject()->GetComponent<fsm::StateMachine>();
    // Set even when no machine was found, so it does not tell whether fsm_ is usable.
    initializedFlg_ = true;
}

void PlayFabController::SetWaitingBufferTime(float bufferTime) {
    Initialize();
    if (!fsm_) return;
    if (fsm::Variable* variable = fsm_->variables().Find("bufferTime", fsm::VariableKind::Float)) variable->SetFloat(bufferTime);
}

void PlayFabController::ShowNetworkLoading() {
    Initialize();
    if (fsm_) fsm_->SendEvent("ui_network_loading");
}

void PlayFabController::CloseNetworkLoading() {
    Initialize();
    if (fsm_) fsm_->SendEvent("ui_close");
}

void PlayFabController::Reflect(engine::TypeBuilder<PlayFabController>& b) { b.Name(std::string(kTypeFullName)); }

}  // namespace Project
