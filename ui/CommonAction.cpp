/*
 * Runs an adaptor, chosen by class name, as a state machine action. The first entry creates the
 * adaptor, and later entries reuse it with any state it keeps. Each entry and update gathers the
 * arguments anew before calling it.
 */
#include "ui/CommonAction.h"

#include "platform/core/OptionalFieldCodec.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/statemachine/StateMachine.h"
#include "ui/UIView.h"

namespace Project {

void CommonAction::Reflect(engine::TypeBuilder<CommonAction>& b) {
    b.Name("Project.CommonAction").Base<fsm::Action>();
    b.Field("actionName", &CommonAction::actionName);
    b.Field("inputVars", &CommonAction::inputVars);
    b.Field("outputVars", &CommonAction::outputVars);
    b.Field("sendEvents", &CommonAction::sendEvents);
}

void CommonAction::buildArguments() {
    if (inputVars) {
        // The list is sized once, and the loop stops at the shorter of the two sizes.
        if (!inputArgumentValues_) inputArgumentValues_.emplace(inputVars->size());
        for (std::size_t i = 0; i < inputVars->size() && i < inputArgumentValues_->size(); ++i)
            (*inputArgumentValues_)[i] = (*inputVars)[i].Get(*fsm());
    }
    // Inputs are read again on every call, but output variables are looked up once and kept. Each
    // lookup result is stored, even null, so output positions match outputVars.
    if (!outputArgumentVariables_) {
        outputArgumentVariables_.emplace();
        if (outputVars)
            for (const auto& holder : *outputVars) outputArgumentVariables_->push_back(holder.Find(*fsm()));
    }
}

void CommonAction::OnEnter() {
    // Creation throws on failure, so adaptor_ is set from here on; after a failure the next entry
    // tries again.
    if (!adaptor_) adaptor_ = CreateHotfixInstance<ICommonActionAdaptor>(actionName);
    buildArguments();
    adaptor_->OnEnter(*this, inputArgumentValues_, *outputArgumentVariables_, sendEvents);
}

void CommonAction::OnUpdate() {
    if (!adaptor_) return;
    buildArguments();
    adaptor_->OnUpdate(*this, inputArgumentValues_, *outputArgumentVariables_, sendEvents);
}

void CommonAction::OnExit() {
    if (adaptor_) adaptor_->OnExit(*this);
}

std::string CommonAction::GetErrorDetailLog(const std::exception& exception, const std::string& stackTrace) const {
    engine::GameObject* own = owner();
    if (!own) return {};
    engine::GameObject* viewObject = own;
    // The nearest object with a UIView, starting at the owner, names the view. Without one, the
    // owner's name appears twice.
    for (engine::Transform* t = own->transform(); t; t = t->parent())
        if (t->gameObject()->GetComponent<UIView>()) {
            viewObject = t->gameObject();
            break;
        }
    return "<color=red>[Error Message]</color> : " + std::string(exception.what()) + "\n<color=orange>FSM Owner</color> : " +
           own->name() + " <color=yellow>@ " + viewObject->name() + "</color>\n<color=orange>State Name</color> : " + stateName() +
           "\n<color=orange>Action Name</color> : " + actionName +
           "\n<color=red>----------------[Stack Trace]----------------</color>\n" + stackTrace +
           "\n<color=red>---------------------------------------------</color>";
}

}  // namespace Project
