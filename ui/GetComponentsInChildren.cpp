/*
 * Gathers the components under a target object into an array variable and, when a second variable
 * is given, their objects into that one. The component array's own object type decides which
 * components are kept.
 */
#include "ui/GetComponentsInChildren.h"

#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/Variable.h"

namespace Project {
namespace {

// An empty type name accepts every component. Otherwise typeid gives the component's actual class,
// and one that is not registered is rejected.
bool IsOfType(const engine::Component& component, const std::string& typeName) {
    if (typeName.empty()) return true;
    const engine::TypeInfo* type = engine::TypeRegistry::FindAnywhere(std::type_index(typeid(component)));
    return type != nullptr && engine::TypeRegistry::BuiltIn().IsSubclassOf(*type, typeName);
}

}  // namespace

void GetComponentsInChildren::OnEnter() {
    fsm::StateMachine* machine = fsm();
    fsm::Variable* components = machine ? storeComponentValue.Find(*machine) : nullptr;
    engine::GameObject* root = machine ? target.GetGameObject(*machine) : nullptr;
    // Without a machine, component array or target, both arrays keep their old contents and the
    // action still finishes.
    if (components != nullptr && root != nullptr) {
        std::vector<engine::Component*> found;
        for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(includeInactive.GetBool(*machine)))
            if (IsOfType(*c, components->objectType())) found.push_back(c);
        fsm::Variable* objects = storeSceneObjectValue.Find(*machine);
        // Resizing first drops old elements and makes every index below valid; no match leaves
        // empty arrays. Index i means the same component in both, so an object with two matches
        // appears twice.
        components->Resize(found.size());
        if (objects != nullptr) objects->Resize(found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            components->SetElement(i, engine::ObjectToValue(found[i]));
            if (objects != nullptr) objects->SetElement(i, engine::ObjectToValue(found[i]->gameObject()));
        }
    }
    Finish();
}

void GetComponentsInChildren::Reflect(engine::TypeBuilder<GetComponentsInChildren>& b) {
    b.Name("Project.GetComponentsInChildren").Base<fsm::Action>();
    b.Field("target", &GetComponentsInChildren::target);
    b.Field("includeInactive", &GetComponentsInChildren::includeInactive);
    b.Field("storeComponentValue", &GetComponentsInChildren::storeComponentValue);
    b.Field("storeSceneObjectValue", &GetComponentsInChildren::storeSceneObjectValue);
}

}  // namespace Project
