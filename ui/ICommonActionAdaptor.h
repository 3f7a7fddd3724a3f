#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"
#include "platform/statemachine/ActionFields.h"

namespace fsm {
class Action;
class Variable;
}  // namespace fsm

namespace Project {

// The logic of a CommonAction, created by full type name (module or built-in classes,
// registered with Interface<ICommonActionAdaptor>(kTypeFullName)). Slots in this order.
class ICommonActionAdaptor {
public:
    static constexpr std::string_view kTypeFullName = "Project.ICommonActionAdaptor";
    // The current input values; absent when the action has no input slots.
    using InputArgs = std::optional<std::vector<engine::Value>>;
    using OutputArgs = std::vector<fsm::Variable*>;
    using SendEvents = std::vector<fsm::EventRef>;

    virtual ~ICommonActionAdaptor() = default;

    virtual void OnEnter(fsm::Action& action, const InputArgs& inputArgs, const OutputArgs& outputArgs, const SendEvents& sendEvents) = 0;
    virtual void OnUpdate(fsm::Action& action, const InputArgs& inputArgs, const OutputArgs& outputArgs, const SendEvents& sendEvents) = 0;
    virtual void OnExit(fsm::Action& action) = 0;
};

// Names an adaptor class and registers it under the adaptor contract (for its Reflect).
template <class Adaptor>
void ReflectCommonActionAdaptor(engine::TypeBuilder<Adaptor>& b, const char* name) {
    b.Name(name).template Interface<ICommonActionAdaptor>(std::string(ICommonActionAdaptor::kTypeFullName));
}

// The annotations that describe an adaptor's slots to the template editor; nothing at run
// time reads them.
struct AdaptorSlot {
    enum class Direction { Input, Output, SendEvent };
    Direction direction = Direction::Input;
    std::string_view variableType;  // a state-machine variable kind; empty for events
    std::string_view elementType;   // arrays: their element kind; enumerations: the enum type
    std::string_view comment;
};

struct AdaptorAnnotations {
    std::string_view group;
    std::string_view comment;
    std::vector<AdaptorSlot> slots;
};

}  // namespace Project
