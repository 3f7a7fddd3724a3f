#include "platform/animation/AnimatorController.h"

#include "platform/animation/detail/DataReader.h"
#include "platform/core/Errors.h"

namespace anim {

using detail::DataReader;

namespace {

AnimatorParameterType ParameterType(const DataReader& r) {
    const std::string t = r.RequiredString("type");
    if (t == "float") return AnimatorParameterType::Float;
    if (t == "int") return AnimatorParameterType::Int;
    if (t == "bool") return AnimatorParameterType::Bool;
    if (t == "trigger") return AnimatorParameterType::Trigger;
    r.Fail("unknown parameter type \"" + t + "\"");
}

AnimatorCondition::Mode ConditionMode(const DataReader& r) {
    using Mode = AnimatorCondition::Mode;
    static const std::pair<const char*, Mode> modes[] = {{"if", Mode::If},           {"ifNot", Mode::IfNot},
                                                         {"greater", Mode::Greater}, {"less", Mode::Less},
                                                         {"equals", Mode::Equals},   {"notEqual", Mode::NotEqual}};
    const std::string m = r.String("mode", "if");
    for (const auto& [name, mode] : modes)
        if (m == name) return mode;
    r.Fail("unknown condition mode \"" + m + "\"");
}

std::vector<AnimatorTransition> Transitions(const engine::ValueList& list, const std::string& where) {
    std::vector<AnimatorTransition> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        DataReader t(list[i], where + "[" + std::to_string(i) + "]");
        t.OnlyKeys({"to", "conditions", "exitTime"});
        AnimatorTransition transition;
        transition.destination = t.RequiredString("to");
        transition.hasExitTime = t.Has("exitTime");
        transition.exitTime = t.Number("exitTime", 0.0);
        const auto& conditions = t.List("conditions");
        for (std::size_t k = 0; k < conditions.size(); ++k) {
            DataReader c(conditions[k], t.where() + ".conditions[" + std::to_string(k) + "]");
            c.OnlyKeys({"parameter", "mode", "threshold"});
            transition.conditions.push_back({ConditionMode(c), c.RequiredString("parameter"), c.Number("threshold", 0.0)});
        }
        out.push_back(std::move(transition));
    }
    return out;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view json) {
    return FromValue(detail::ParseJson(json, "animator controller"));
}

std::shared_ptr<AnimatorController> AnimatorController::FromValue(const engine::Value& document, const std::string& where) {
    DataReader root(document, where);
    root.OnlyKeys({"parameters", "defaultState", "states", "anyStateTransitions"});
    auto c = std::make_shared<AnimatorController>();
    c->document_ = document;

    const auto& parameters = root.List("parameters");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        DataReader p(parameters[i], where + ".parameters[" + std::to_string(i) + "]");
        p.OnlyKeys({"name", "type", "default"});
        AnimatorParameter parameter{p.RequiredString("name"), ParameterType(p), 0.0};
        parameter.defaultValue = p.Get("default").IsBool() ? (p.Bool("default", false) ? 1.0 : 0.0) : p.Number("default", 0.0);
        if (c->FindParameter(parameter.name)) p.Fail("parameter \"" + parameter.name + "\" declared twice");
        c->parameters_.push_back(std::move(parameter));
    }

    const auto& states = root.List("states");
    for (std::size_t i = 0; i < states.size(); ++i) {
        DataReader s(states[i], where + ".states[" + std::to_string(i) + "]");
        s.OnlyKeys({"name", "length", "speed", "loop", "transitions", "behaviours"});
        AnimatorStateData state;
        state.name = s.RequiredString("name");
        state.length = s.Number("length", 0.0);
        state.speed = s.Number("speed", 1.0);
        state.loop = s.Bool("loop", false);
        if (state.length < 0.0) s.Fail("length must not be negative");
        if (c->FindState(state.name)) s.Fail("state \"" + state.name + "\" declared twice");
        state.transitions = Transitions(s.List("transitions"), s.where() + ".transitions");
        const auto& behaviours = s.List("behaviours");
        for (std::size_t k = 0; k < behaviours.size(); ++k) {
            DataReader b(behaviours[k], s.where() + ".behaviours[" + std::to_string(k) + "]");
            b.OnlyKeys({"type", "fields"});
            state.behaviours.push_back({b.RequiredString("type"), b.Get("fields")});
        }
        c->states_.push_back(std::move(state));
    }
    c->anyState_ = Transitions(root.List("anyStateTransitions"), where + ".anyStateTransitions");
    c->defaultState_ = root.String("defaultState", c->states_.empty() ? std::string() : c->states_.front().name);

    auto checkTransitions = [&](const std::vector<AnimatorTransition>& list, const std::string& from) {
        for (const auto& t : list) {
            if (!c->FindState(t.destination)) root.Fail(from + ": transition to unknown state \"" + t.destination + "\"");
            for (const auto& cond : t.conditions)
                if (!c->FindParameter(cond.parameter)) root.Fail(from + ": condition on unknown parameter \"" + cond.parameter + "\"");
        }
    };
    for (const auto& s : c->states_) checkTransitions(s.transitions, "state \"" + s.name + "\"");
    checkTransitions(c->anyState_, "any state");
    if (!c->defaultState_.empty() && !c->FindState(c->defaultState_))
        root.Fail("unknown default state \"" + c->defaultState_ + "\"");
    return c;
}

const AnimatorStateData* AnimatorController::FindState(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace anim

namespace engine {
void FieldCodec<std::shared_ptr<anim::AnimatorController>>::Set(std::shared_ptr<anim::AnimatorController>& m, const Value& v) {
    if (v.IsAbsent()) {
        m = nullptr;
        return;
    }
    if (auto existing = v.TryObject<anim::AnimatorController>()) {
        m = existing;
        return;
    }
    try {
        m = anim::AnimatorController::FromValue(v);
    } catch (const FormatError& e) {
        throw TypeMismatchError(e.what());
    }
}
}  // namespace engine
