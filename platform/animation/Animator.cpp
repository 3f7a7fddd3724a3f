#include "platform/animation/Animator.h"

#include <cmath>
#include <exception>

#include "platform/core/Debug.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace anim {

namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// A state behaviour of a registered type, with its fields set; null (and an error logged) when
// the type is unknown or not a state behaviour.
std::shared_ptr<StateMachineBehaviour> CreateBehaviour(const AnimatorBehaviourSpec& spec) {
    const engine::TypeInfo* info = engine::TypeRegistry::BuiltIn().Find(spec.type);
    try {
        if (!info || !info->factory) throw std::runtime_error("no such type");
        engine::ObjectRef ref = info->CreateInstance();
        void* self = ref.ptr.get();
        void* base = engine::codec::Upcast(self, ref.type, typeid(StateMachineBehaviour));
        if (!base) throw std::runtime_error("not a state behaviour");
        if (const engine::ValueTable* fields = spec.fields.TryTable()) {
            for (const auto& [name, value] : *fields) {
                const engine::FieldInfo* field = info->FindField(name);
                if (!field) throw std::runtime_error("no field \"" + name + "\"");
                field->set(self, value);
            }
        }
        return std::shared_ptr<StateMachineBehaviour>(ref.ptr, static_cast<StateMachineBehaviour*>(base));
    } catch (const std::exception& e) {
        engine::Debug::LogError("Animator behaviour " + spec.type + ": " + e.what());
        return nullptr;
    }
}

}  // namespace

void Animator::Reflect(engine::TypeBuilder<Animator>& b) {
    b.Name("anim.Animator");
    b.Field("controller", &Animator::controller_);
    b.Field("speed", &Animator::speed_);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    initialized_ = false;
    EnsureInitialized();
}

void Animator::EnsureInitialized() {
    if (initialized_) return;
    initialized_ = true;
    parameters_.clear();
    behaviours_.clear();
    current_ = nullptr;
    time_ = 0.0;
    if (!controller_) return;
    for (const auto& p : controller_->parameters())
        parameters_.push_back({&p, p.type == AnimatorParameterType::Trigger ? 0.0 : p.defaultValue});
    for (const auto& s : controller_->states()) {
        auto& list = BehavioursOf(s.name);
        for (const auto& spec : s.behaviours)
            if (auto b = CreateBehaviour(spec)) list.push_back(std::move(b));
    }
    if (const AnimatorStateData* first = controller_->FindState(controller_->defaultState())) Enter(*first);
}

std::vector<std::shared_ptr<StateMachineBehaviour>>& Animator::BehavioursOf(std::string_view stateName) {
    for (auto& s : behaviours_)
        if (s.state == stateName) return s.behaviours;
    behaviours_.push_back({std::string(stateName), {}});
    return behaviours_.back().behaviours;
}

void Animator::AddBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour) {
    EnsureInitialized();
    if (behaviour) BehavioursOf(stateName).push_back(std::move(behaviour));
}

std::vector<std::shared_ptr<StateMachineBehaviour>> Animator::GetBehaviours(std::string_view stateName) const {
    for (const auto& s : behaviours_)
        if (s.state == stateName) return s.behaviours;
    return {};
}

Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type, bool warn) {
    EnsureInitialized();
    for (auto& p : parameters_) {
        if (p.data->name != name) continue;
        if (p.data->type == type) return &p;
        if (warn)
            engine::Debug::LogWarning("Animator parameter '" + std::string(name) + "' is a " + TypeName(p.data->type) +
                                      ", not a " + TypeName(type));
        return nullptr;
    }
    if (warn) engine::Debug::LogWarning("Animator parameter '" + std::string(name) + "' does not exist");
    return nullptr;
}

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.data->name == name) return &p;
    return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = FindParameter(name, AnimatorParameterType::Trigger, true)) p->value = 1.0;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = FindParameter(name, AnimatorParameterType::Trigger, true)) p->value = 0.0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = FindParameter(name, AnimatorParameterType::Bool, true)) p->value = value ? 1.0 : 0.0;
}
void Animator::SetInteger(std::string_view name, int32_t value) {
    if (Parameter* p = FindParameter(name, AnimatorParameterType::Int, true)) p->value = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter* p = FindParameter(name, AnimatorParameterType::Float, true)) p->value = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p && p->value != 0.0;
}
bool Animator::IsTriggerSet(std::string_view name) const { return GetBool(name); }
int32_t Animator::GetInteger(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p ? static_cast<int32_t>(p->value) : 0;  // stored from an int32, so in range
}
float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p ? static_cast<float>(p->value) : 0.0f;
}

void Animator::Play(std::string_view stateName) {
    EnsureInitialized();
    const AnimatorStateData* target = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!target) {
        engine::Debug::LogWarning("Animator has no state '" + std::string(stateName) + "'");
        return;
    }
    if (current_) Notify(*current_, &StateMachineBehaviour::OnStateExit);
    Enter(*target);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0 || !current_) return info;
    info.name = current_->name;
    info.length = current_->length;
    info.loop = current_->loop;
    info.normalizedTime = current_->length > 0.0 ? time_ / current_->length : 1.0;
    return info;
}

const std::string& Animator::currentStateName() const noexcept {
    static const std::string none;
    return current_ ? current_->name : none;
}

void Animator::Enter(const AnimatorStateData& state) {
    current_ = &state;
    time_ = 0.0;
    Notify(state, &StateMachineBehaviour::OnStateEnter);
}

void Animator::Notify(const AnimatorStateData& state, void (StateMachineBehaviour::*hook)(Animator&, const AnimatorStateInfo&, int)) {
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo(0);  // `state` is the current one
    for (const auto& b : GetBehaviours(state.name)) {
        try {
            ((*b).*hook)(*this, info, 0);
        } catch (const std::exception& e) {
            engine::Debug::LogError("Animator state behaviour of '" + state.name + "' failed: " + e.what());
        }
    }
}

bool Animator::Holds(const AnimatorTransition& transition) const {
    using Mode = AnimatorCondition::Mode;
    if (transition.hasExitTime && GetCurrentAnimatorStateInfo(0).normalizedTime < transition.exitTime) return false;
    for (const auto& c : transition.conditions) {
        const Parameter* p = FindParameter(c.parameter);
        if (!p) return false;
        bool ok = false;
        switch (c.mode) {
            case Mode::If: ok = p->value != 0.0; break;
            case Mode::IfNot: ok = p->value == 0.0; break;
            case Mode::Greater: ok = p->value > c.threshold; break;
            case Mode::Less: ok = p->value < c.threshold; break;
            case Mode::Equals: ok = p->value == c.threshold; break;
            case Mode::NotEqual: ok = p->value != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Awake() { EnsureInitialized(); }

void Animator::Update() { Update(engine::Time::deltaTime()); }

void Animator::Update(float delta) {
    EnsureInitialized();
    if (!current_) return;
    const double step = static_cast<double>(delta) * speed_ * current_->speed;
    if (step > 0.0) time_ += step;
    Notify(*current_, &StateMachineBehaviour::OnStateUpdate);
    if (!current_) return;

    const AnimatorTransition* chosen = nullptr;
    for (const auto* list : {&controller_->anyStateTransitions(), &current_->transitions}) {
        for (const auto& t : *list) {
            if (Holds(t)) {
                chosen = &t;
                break;
            }
        }
        if (chosen) break;
    }
    if (!chosen) return;
    for (const auto& c : chosen->conditions)
        if (Parameter* p = FindParameter(c.parameter, AnimatorParameterType::Trigger, false)) p->value = 0.0;
    const AnimatorStateData* target = controller_->FindState(chosen->destination);
    Notify(*current_, &StateMachineBehaviour::OnStateExit);
    if (target) Enter(*target);
}

void Animator::OnDisable() {
    for (const auto& s : behaviours_)
        for (const auto& b : s.behaviours) b->OnDisable();
}

}  // namespace anim
