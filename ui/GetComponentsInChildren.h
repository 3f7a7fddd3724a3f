#pragma once

#include "platform/statemachine/Action.h"
#include "platform/statemachine/VariableRef.h"

namespace Project {

// Collects the components of the component array's element type on an object and its
// descendants, and optionally their objects ("取得指定物件以下所有子物件元件").
class GetComponentsInChildren : public fsm::Action {
public:
    fsm::VariableRef target;
    fsm::VariableRef includeInactive;
    // Required; its object type names the component type (none: every component).
    fsm::VariableRef storeComponentValue;
    fsm::VariableRef storeSceneObjectValue;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<GetComponentsInChildren>& b);
};

}  // namespace Project
