#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "foundation/lifecycle/ICommonBehaviourAdaptor.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// A component that designers put on any object: it creates the adaptor class named by
// `behaviourName` (module first, then built-in code) and forwards six callbacks to it.
class CommonBehaviour : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "Project.CommonBehaviour";
    static void Reflect(engine::TypeBuilder<CommonBehaviour>& type);

    // Full type name of the adaptor class; empty means no adaptor.
    std::string behaviourName;
    // Values set in the scene or template for the adaptor to read.
    std::vector<std::int32_t> intValues;
    std::vector<std::int64_t> longValues;
    std::vector<float> floatValues;
    std::vector<double> doubleValues;
    std::vector<bool> boolValues;
    std::vector<std::string> stringValues;
    std::vector<glm::vec2> vector2Values;
    std::vector<glm::vec3> vector3Values;
    std::vector<glm::vec4> colorValues;  // r, g, b, a
    std::vector<glm::vec4> rectValues;   // x, y, width, height
    std::vector<engine::Ref<engine::Object>> objectValues;

    // The adaptor, created on first need and kept; null while there is none. An empty name
    // drops the adaptor. A name that gives no adaptor is tried again only once the module in
    // use changes (or the name does); a class that is no adaptor throws engine::TypeMismatchError
    // on that first try.
    ICommonBehaviourAdaptor* adaptorInstance();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <class Slot>
    void Forward(Slot slot);

    std::shared_ptr<ICommonBehaviourAdaptor> adaptor_;
    // The last name that gave no adaptor, and the module in use then.
    std::string missedName_;
    const void* missedModule_ = nullptr;
    bool missed_ = false;
};

}  // namespace Project
