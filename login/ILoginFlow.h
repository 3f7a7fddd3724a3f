#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "login/LoginBehavior.h"
#include "login/LoginEvents.h"
#include "login/LoginFlowData.h"
#include "login/LoginMessageBox.h"

namespace Project {

// What the login steps (environment lookup and session, content, hot-update entry) need of
// the state machine that runs them. The login component implements it; tests fake it.
class ILoginFlow {
public:
    virtual ~ILoginFlow() = default;

    // Enters a state (its entry resets the counters and runs the state's step).
    virtual void ChangeState(LoginBehavior::State state) = 0;
    // Forgets the remembered sign-in choice and returns to the sign-in state.
    virtual void backToLogin() = 0;
    virtual void quitGame() = 0;
    // Runs `step` once after `seconds` of game time, without re-entering the state; dropped
    // with the component.
    virtual void RunAfter(float seconds, std::function<void()> step) = 0;
    // The scene's run environment (none outside a scene) and the effective backend environment.
    virtual Project::Environment* environment() = 0;
    virtual LoginBehavior::Environment GetLoginEnvironment() = 0;
    // The flow's shared values, its box, its events and the version label.
    virtual LoginFlowData& flow() = 0;
    virtual LoginMessageBox& messageBox() = 0;
    virtual LoginEvents& events() = 0;
    virtual void SetVersionText(const std::string& text) = 0;

    // Expires when the component goes; the default never does.
    [[nodiscard]] virtual std::weak_ptr<const void> lifetime() {
        static const std::shared_ptr<const void> forever = std::make_shared<int>(0);
        return forever;
    }
    // A continuation of an asynchronous call that does nothing once the component is gone, so
    // a late answer never reaches a step that died with it.
    template <class F>
    [[nodiscard]] auto WhileAlive(F continuation) {
        return [alive = lifetime(), continuation = std::move(continuation)](auto&&... args) {
            if (!alive.expired()) continuation(std::forward<decltype(args)>(args)...);
        };
    }
};

}  // namespace Project
