#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/hotfix/HotfixHelper.h"
#include "platform/core/Errors.h"
#include "platform/core/TypeBuilder.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/ActionFields.h"
#include "platform/statemachine/VariableRef.h"
#include "ui/ICommonActionAdaptor.h"

namespace Project {

// Creates an object of a full type name through HotfixHelper (the module first, then the
// built-in code) as the contract `Contract`. Throws engine::TypeMismatchError when neither
// side provides the type or the object does not implement the contract.
template <class Contract>
std::shared_ptr<Contract> CreateHotfixInstance(const std::string& typeFullName) {
    const engine::TypeInfo* type = HotfixHelper::FindType(typeFullName);
    if (!type) throw engine::TypeMismatchError("no class named " + typeFullName);
    const engine::Value created = HotfixHelper::CreateInstance(typeFullName);
    const engine::ObjectRef* object = created.IsObject() ? &created.AsObject() : nullptr;
    auto* contract = object ? type->As<Contract>(object->ptr.get()) : nullptr;
    if (!contract) throw engine::TypeMismatchError("the class " + typeFullName + " is not a " + std::string(Contract::kTypeFullName));
    return std::shared_ptr<Contract>(object->ptr, contract);
}

// The general bridge to an adaptor (tooltip "共用 Action 呼叫"): its class is named by
// actionName, its variable lists become the adaptor's inputs, outputs and events.
class CommonAction : public fsm::Action {
public:
    static constexpr const char* kCategory = "專案";
    static constexpr const char* kTooltip = "共用 Action 呼叫";

    std::string actionName;
    std::optional<std::vector<fsm::VariableRef>> inputVars;
    std::optional<std::vector<fsm::VariableRef>> outputVars;
    std::vector<fsm::EventRef> sendEvents;

    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

    // The error text of a failure of this action, for the module's logs.
    [[nodiscard]] std::string GetErrorDetailLog(const std::exception& exception, const std::string& stackTrace = {}) const;

    [[nodiscard]] ICommonActionAdaptor* adaptorInstance() const noexcept { return adaptor_.get(); }
    [[nodiscard]] const ICommonActionAdaptor::InputArgs& inputArgumentValues() const noexcept { return inputArgumentValues_; }

    static void Reflect(engine::TypeBuilder<CommonAction>& b);

private:
    void buildArguments();

    std::shared_ptr<ICommonActionAdaptor> adaptor_;
    ICommonActionAdaptor::InputArgs inputArgumentValues_;
    std::optional<ICommonActionAdaptor::OutputArgs> outputArgumentVariables_;
};

}  // namespace Project
