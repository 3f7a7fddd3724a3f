#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/ActionFields.h"
#include "ui/ICommonActionAdaptor.h"

namespace Project {

class ILogin;
class GoogleLogin;
class FacebookLogin;

// The menus' account actions: link the signed-in player to Google or Facebook, take a
// platform account over by force, and forget the remembered sign-in. The state machines name
// them by class name only, so the names, the input values and the event positions are fixed.
// Events go to the action's machine from the sign-in callbacks, also after its state was
// left; an unset or missing event position sends nothing.

// What the adaptors share: no per-frame work, and the events of their last entry.
class AccountActionAdaptor : public ICommonActionAdaptor {
public:
    static constexpr std::string_view AUTO_LOGIN = "AUTO_LOGIN";
    static constexpr std::string_view GOOGLE = "GOOGLE";
    static constexpr std::string_view APPLE = "APPLE";
    static constexpr std::string_view FACEBOOK = "FACEBOOK";
    // The backend's error code for a platform account that belongs to another player.
    static constexpr int kLinkedAccountAlreadyClaimed = 1012;

    void OnUpdate(fsm::Action&, const InputArgs&, const OutputArgs&, const SendEvents&) override {}

    [[nodiscard]] const fsm::Action* action() const noexcept { return action_; }
    [[nodiscard]] const SendEvents& sendEvents() const noexcept { return sendEvents_; }

protected:
    void Keep(fsm::Action& action, const SendEvents& events) {
        action_ = &action;
        sendEvents_ = events;
    }

    const fsm::Action* action_ = nullptr;
    SendEvents sendEvents_;
};

// Input 0 the platform (0 Google, 1 Apple, 2 Facebook): force-links that account. Event 0 on
// success (the remembered sign-in becomes the platform), 1 on failure and at once for a
// platform number it does not know. Apple has no linking: it starts and sends nothing, and the
// state waits for another event.
class ForceLinkAccount : public AccountActionAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    void OnExit(fsm::Action& action) override;

    [[nodiscard]] const std::shared_ptr<ILogin>& login() const noexcept { return _login; }

    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<ForceLinkAccount>& b);

private:
    std::shared_ptr<ILogin> _login;
};

// Links the Google account: event 0 on success, 2 when another player holds the account,
// 1 on any other failure.
class LinkGoogleAccount : public AccountActionAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    void OnExit(fsm::Action& action) override;

    [[nodiscard]] const std::shared_ptr<GoogleLogin>& googleLogin() const noexcept { return _googleLogin; }

    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<LinkGoogleAccount>& b);

private:
    std::shared_ptr<GoogleLogin> _googleLogin;
};

// Keeps its action and events; there is no Apple linking, so it starts and sends nothing.
class LinkAppleAccount : public AccountActionAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    void OnExit(fsm::Action&) override {}

    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<LinkAppleAccount>& b);
};

// Forgets the remembered sign-in (unless input 0 converts to true) and the Apple entries, and
// finishes. It signs nobody out of the backend or a platform.
class Logout : public ICommonActionAdaptor {
public:
    static constexpr std::string_view AUTO_LOGIN = "AUTO_LOGIN";

    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    void OnUpdate(fsm::Action&, const InputArgs&, const OutputArgs&, const SendEvents&) override {}
    void OnExit(fsm::Action&) override {}

    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<Logout>& b);
};

// A state action of its own (tooltip "綁定Facebook帳號"): links the Facebook account, with the
// events of LinkGoogleAccount taken from its own event list.
class LinkFacebookAccount : public fsm::Action {
public:
    static constexpr const char* kCategory = "專案";
    static constexpr const char* kTooltip = "綁定Facebook帳號";
    static constexpr std::string_view AUTO_LOGIN = "AUTO_LOGIN";
    static constexpr std::string_view FACEBOOK = "FACEBOOK";

    std::vector<fsm::EventRef> sendEvents;

    void OnEnter() override;
    void OnExit() override;

    [[nodiscard]] const std::shared_ptr<FacebookLogin>& facebookLogin() const noexcept { return _facebookLogin; }

    static void Reflect(engine::TypeBuilder<LinkFacebookAccount>& b);

private:
    std::shared_ptr<FacebookLogin> _facebookLogin;
};

// Registers the five actions in the built-in type registry.
void RegisterAccountLinkActions();

}  // namespace Project
