#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Behaviour.h"

namespace anim {

// An animator ("anim.Animator"): parameters and one layer of states from its controller
// (fields: controller, the AnimatorController document itself; speed, default 1).
// Each Update the current state's time advances by delta x speed x the state's speed; then
// the any-state transitions and the state's own are tested in order and the first that holds
// fires (one per Update): the old state's behaviours get OnStateExit, the new state starts at
// time 0 and its behaviours get OnStateEnter. Setting a parameter the controller lacks, or of
// another type, logs a warning and changes nothing.
class Animator : public engine::Behaviour {
public:
    [[nodiscard]] const std::shared_ptr<AnimatorController>& controller() const noexcept { return controller_; }
    // Parameters back to their defaults, behaviours created, the default state entered.
    void SetController(std::shared_ptr<AnimatorController> controller);
    [[nodiscard]] float speed() const noexcept { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int32_t value);
    void SetFloat(std::string_view name, float value);
    // Unknown names read as false / 0.
    [[nodiscard]] bool GetBool(std::string_view name) const;
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
    [[nodiscard]] int32_t GetInteger(std::string_view name) const;
    [[nodiscard]] float GetFloat(std::string_view name) const;

    // Jumps to a state at time 0 (warning and no change for an unknown name).
    void Play(std::string_view stateName);
    // Layer 0 is the only layer; other layers report an empty state.
    [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    [[nodiscard]] const std::string& currentStateName() const noexcept;

    // Attaches a behaviour to a state (in addition to those the controller names).
    void AddBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour);
    [[nodiscard]] std::vector<std::shared_ptr<StateMachineBehaviour>> GetBehaviours(std::string_view stateName) const;

    void Awake() override;
    void Update() override;
    void Update(float delta);
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<Animator>& b);

private:
    struct Parameter {
        const AnimatorParameter* data;
        double value;
    };
    struct StateBehaviours {
        std::string state;
        std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    };

    void EnsureInitialized();
    Parameter* FindParameter(std::string_view name, AnimatorParameterType type, bool warn);
    [[nodiscard]] const Parameter* FindParameter(std::string_view name) const;
    [[nodiscard]] bool Holds(const AnimatorTransition& transition) const;
    void Enter(const AnimatorStateData& state);
    void Notify(const AnimatorStateData& state, void (StateMachineBehaviour::*hook)(Animator&, const AnimatorStateInfo&, int));
    std::vector<std::shared_ptr<StateMachineBehaviour>>& BehavioursOf(std::string_view stateName);

    std::shared_ptr<AnimatorController> controller_;
    float speed_ = 1.0f;
    bool initialized_ = false;
    std::vector<Parameter> parameters_;
    std::vector<StateBehaviours> behaviours_;
    const AnimatorStateData* current_ = nullptr;
    double time_ = 0.0;
};

}  // namespace anim
