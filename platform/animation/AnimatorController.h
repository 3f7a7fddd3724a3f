#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Value.h"

namespace anim {

enum class AnimatorParameterType : int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    double defaultValue = 0.0;  // a bool's default is value != 0
};

// A transition test on one parameter: "if" (bool true / trigger set), "ifNot" (bool false),
// "greater", "less", "equals", "notEqual" (int or float against `threshold`).
struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    Mode mode = Mode::If;
    std::string parameter;
    double threshold = 0.0;
};

// To `destination` when every condition holds and, with an exit time, once the source state's
// normalized time reaches it. Triggers the conditions test are consumed when it fires.
struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    double exitTime = 0.0;
};

// A state behaviour to create for each animator: a registered type by full name, with fields.
struct AnimatorBehaviourSpec {
    std::string type;
    engine::Value fields;  // table of field values, or absent
};

struct AnimatorStateData {
    std::string name;
    double length = 0.0;  // seconds of its motion at speed 1
    double speed = 1.0;
    bool loop = false;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatorBehaviourSpec> behaviours;
};

// One layer of states with parameters, read from a JSON document:
//   {"parameters": [{"name": "OUT", "type": "trigger"}, {"name": "speed", "type": "float", "default": 1}],
//    "defaultState": "Normal",                  optional, the first state by default
//    "states": [{"name": "Normal", "length": 1.0, "loop": true, "speed": 1,
//                "transitions": [{"to": "Out", "conditions": [{"parameter": "OUT", "mode": "if"}]}],
//                "behaviours": [{"type": "Full.Type.Name", "fields": {...}}]},
//               {"name": "Out", "length": 0.5,
//                "transitions": [{"to": "Normal", "exitTime": 1.0}]}],
//    "anyStateTransitions": [ ...transitions, tested before the current state's own... ]}
// Parameter types: "float", "int", "bool", "trigger". Unknown names, keys or kinds throw
// engine::FormatError.
class AnimatorController {
public:
    static std::shared_ptr<AnimatorController> FromJson(std::string_view json);
    static std::shared_ptr<AnimatorController> FromValue(const engine::Value& document, const std::string& where = "animator controller");

    [[nodiscard]] const std::vector<AnimatorParameter>& parameters() const noexcept { return parameters_; }
    [[nodiscard]] const std::vector<AnimatorStateData>& states() const noexcept { return states_; }
    [[nodiscard]] const std::vector<AnimatorTransition>& anyStateTransitions() const noexcept { return anyState_; }
    [[nodiscard]] const std::string& defaultState() const noexcept { return defaultState_; }
    [[nodiscard]] const AnimatorStateData* FindState(std::string_view name) const;
    [[nodiscard]] const AnimatorParameter* FindParameter(std::string_view name) const;
    // The document this controller was read from (absent when built otherwise).
    [[nodiscard]] const engine::Value& document() const noexcept { return document_; }

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorStateData> states_;
    std::vector<AnimatorTransition> anyState_;
    std::string defaultState_;
    engine::Value document_;
};

}  // namespace anim

namespace engine {
// A controller field is written in templates as the document itself (see AnimatorController).
template <>
struct FieldCodec<std::shared_ptr<anim::AnimatorController>> {
    static FieldType TypeOf() { return codec::Scalar(FieldType::Kind::Any); }
    static Value Get(const std::shared_ptr<anim::AnimatorController>& m) { return m ? m->document() : Value(); }
    static void Set(std::shared_ptr<anim::AnimatorController>& m, const Value& v);
};
}  // namespace engine
