#pragma once

#include <string>
#include <string_view>

#include "platform/core/TypeBuilder.h"

namespace anim {

class Animator;

// What an animator reports about the state it is in.
struct AnimatorStateInfo {
    std::string name;
    double length = 0.0;
    // Seconds played / length: 1 per pass, growing past 1 (1 for a state of length 0).
    double normalizedTime = 0.0;
    bool loop = false;
    [[nodiscard]] bool IsName(std::string_view stateName) const noexcept { return name == stateName; }
};

// A behaviour attached to an animator state ("anim.StateMachineBehaviour"). Types that derive
// from it register with Base<StateMachineBehaviour>() so controller documents can name them.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) { (void)animator, (void)state, (void)layer; }
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) { (void)animator, (void)state, (void)layer; }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) { (void)animator, (void)state, (void)layer; }
    // The animator was disabled (or its object deactivated).
    virtual void OnDisable() {}

    static void Reflect(engine::TypeBuilder<StateMachineBehaviour>& b) { b.Name("anim.StateMachineBehaviour"); }
};

}  // namespace anim
