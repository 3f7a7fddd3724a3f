/*
 * Runs the account linking and logout actions of the menus' state machines. On entering a state,
 * the Google and Facebook actions drop the login of an earlier visit, create a new one and hand it
 * to LinkAndReport, whose callbacks store the sign-in choice and send an event by its position in
 * the list. Leaving the state disposes of the login. The link actions do not finish by themselves,
 * so the machine moves on through events, whereas Logout finishes within OnEnter. The types have
 * to be registered before a machine can find them by name.
 */
#include "login/AccountLinkActions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "login/FacebookLogin.h"
#include "login/GoogleLogin.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Errors.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Value.h"
#include "platform/statemachine/StateMachine.h"

namespace Project {
namespace {

using Slot = AdaptorSlot;
using Direction = AdaptorSlot::Direction;
using Events = ICommonActionAdaptor::SendEvents;

// The state machine's general conversions of an input value: null is 0 or false, numbers
// round half to even, texts are parsed; anything else throws.
std::int32_t ConvertToInt32(const engine::Value& value) {
    using Limits = std::numeric_limits<std::int32_t>;
    // The range is tested after rounding, so 2147483647.4 still fits. 2.5 becomes 2 and 3.5
    // becomes 4. The negated test also rejects NaN, which fails both comparisons and must not
    // reach the cast.
    auto fromDouble = [](double number) {
        const double rounded = std::nearbyint(number);  // the default mode rounds half to even
        if (!(rounded >= Limits::min() && rounded <= Limits::max())) throw engine::TypeMismatchError("Value was either too large or too small for an Int32.");
        return static_cast<std::int32_t>(rounded);
    };
    switch (value.kind()) {
        case engine::Value::Kind::Absent: return 0;
        case engine::Value::Kind::Bool: return value.AsBool() ? 1 : 0;
        case engine::Value::Kind::Int: return value.AsInt();
        case engine::Value::Kind::Long: {
            const std::int64_t number = value.AsLong();
            if (number < Limits::min() || number > Limits::max()) throw engine::TypeMismatchError("Value was either too large or too small for an Int32.");
            return static_cast<std::int32_t>(number);
        }
        case engine::Value::Kind::Float:
        case engine::Value::Kind::Double: return fromDouble(value.NumberAsDouble());
        case engine::Value::Kind::String: {
            std::string_view text = engine::TrimWhiteSpace(value.AsString());
            // std::from_chars accepts a minus sign but no plus sign, so "+7" would fail without
            // this.
            if (!text.empty() && text.front() == '+') text.remove_prefix(1);
            std::int32_t number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error == std::errc::result_out_of_range) throw engine::TypeMismatchError("Value was either too large or too small for an Int32.");
            // The end pointer must reach the end of the text; otherwise "12abc" would pass as 12.
            // Numbers too large for the type were already reported above with their own message.
            if (text.empty() || error != std::errc() || end != text.data() + text.size())
                throw engine::TypeMismatchError("Input string was not in a correct format.");
            return number;
        }
        default: throw engine::TypeMismatchError(std::string("Unable to cast a ") + engine::Value::KindName(value.kind()) + " to an Int32.");
    }
}

bool ConvertToBoolean(const engine::Value& value) {
    if (value.IsAbsent()) return false;
    if (value.IsBool()) return value.AsBool();
    if (value.IsNumber()) return value.NumberAsDouble() != 0.0;
    if (value.IsString()) {
        // Only the two words count as text: "TRUE" with blanks around it is accepted, but "1"
        // throws, although the number 1 converts to true.
        const std::string_view text = engine::TrimWhiteSpace(value.AsString());
        if (engine::EqualsIgnoreCaseAscii(text, "true")) return true;
        if (engine::EqualsIgnoreCaseAscii(text, "false")) return false;
        throw engine::TypeMismatchError("String was not recognized as a valid Boolean.");
    }
    throw engine::TypeMismatchError(std::string("Unable to cast a ") + engine::Value::KindName(value.kind()) + " to a Boolean.");
}

const engine::Value& RequiredInput(const ICommonActionAdaptor::InputArgs& in, std::size_t index) {
    // Covers both an absent input list and one that is too short, so the caller can use the
    // returned reference without a check. The reference points into the list and must not outlive
    // it.
    if (!in || index >= in->size()) throw engine::TypeMismatchError("The action needs input " + std::to_string(index));
    return (*in)[index];
}

// Sends one event of a list to a machine, when the machine lives and the position is set.
class EventSender {
public:
    EventSender(fsm::StateMachine* machine, Events events) : machine_(machine), events_(std::move(events)) {}
    // Callbacks can arrive long after OnEnter, so the machine is looked up at each call and a
    // destroyed one is passed over. The position check lets an action be set up with fewer events
    // than it can send.
    void operator()(std::size_t position) const {
        fsm::StateMachine* machine = machine_.get();
        if (machine && position < events_.size() && events_[position].IsSet()) machine->SendEvent(events_[position].name);
    }

private:
    engine::Ref<fsm::StateMachine> machine_;
    Events events_;
};

// Links with `login`; success remembers `platform` as the sign-in and sends 0, failure sends
// 2 for an account another player holds (when `claimedEvent`) and 1 otherwise.
void LinkAndReport(PlatformLogin& login, bool force, std::string_view platform, EventSender send, bool claimedEvent) {
    // The choice is stored before the event goes out, so a state entered through event 0 already
    // finds it. The captured platform is a view and has to outlive the login; the callers pass
    // static constants.
    auto onSuccess = [send, platform] {
        engine::PlayerPrefs::SetString(std::string(AccountActionAdaptor::AUTO_LOGIN), std::string(platform));
        send(0);
    };
    auto onFailed = [send, claimedEvent](const playfab::PlayFabError& error) {
        // With claimedEvent, error 1012 sends event 2 and any other error event 1. Without it 1012
        // sends event 1 too, because the force link's list has no third entry.
        const bool claimed = static_cast<int>(error.Error) == AccountActionAdaptor::kLinkedAccountAlreadyClaimed;
        send(claimedEvent && claimed ? 2 : 1);
    };
    if (force) login.ForceLink(std::move(onSuccess), std::move(onFailed));
    else login.Link(std::move(onSuccess), std::move(onFailed));
}

template <class Login>
void DisposeOf(std::shared_ptr<Login>& login) {
    // An empty pointer is fine, so OnEnter can call this before any login exists and OnExit after
    // a state that created none.
    if (login) (void)login->Dispose();
    login.reset();
}

}  // namespace

void ForceLinkAccount::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents& events) {
    Keep(action, events);
    // Comes before the input is read: if the input is missing or does not convert, the exception
    // leaves no old login behind.
    DisposeOf(_login);
    const std::int32_t platform = ConvertToInt32(RequiredInput(in, 0));
    EventSender send(action.fsm(), events);
    switch (platform) {
        case 0: {
            auto google = std::make_shared<GoogleLogin>();
            // The member keeps the login as an ILogin for OnExit, while LinkAndReport needs the
            // PlatformLogin interface and therefore gets the typed local pointer.
            _login = google;
            LinkAndReport(*google, true, GOOGLE, send, false);
            break;
        }
        case 2: {
            auto facebook = std::make_shared<FacebookLogin>();
            _login = facebook;
            LinkAndReport(*facebook, true, FACEBOOK, send, false);
            break;
        }
        case 1: break;  // no Apple linking: the state waits for another event
        // An unknown number such as 7 creates no login and reports failure while OnEnter is still
        // running.
        default: send(1);
    }
}

void ForceLinkAccount::OnExit(fsm::Action&) { DisposeOf(_login); }

void LinkGoogleAccount::OnEnter(fsm::Action& action, const InputArgs&, const OutputArgs&, const SendEvents& events) {
    Keep(action, events);
    DisposeOf(_googleLogin);
    _googleLogin = std::make_shared<GoogleLogin>();
    // The last argument turns on event 2 for an account that is already claimed; the force link
    // passes false there.
    LinkAndReport(*_googleLogin, false, GOOGLE, EventSender(action.fsm(), events), true);
}

void LinkGoogleAccount::OnExit(fsm::Action&) { DisposeOf(_googleLogin); }

void LinkAppleAccount::OnEnter(fsm::Action& action, const InputArgs&, const OutputArgs&, const SendEvents& events) { Keep(action, events); }

void Logout::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents&) {
    // A missing input counts as false, so the choice is forgotten. The conversion comes before any
    // deletion, so an input that cannot be converted throws with all keys still in place.
    const bool keepChoice = in && !in->empty() && ConvertToBoolean((*in)[0]);
    if (!keepChoice) engine::PlayerPrefs::DeleteKey(std::string(AUTO_LOGIN));
    for (const char* key : {"APPLE_ID", "APPLE_TOKEN"})
        if (engine::PlayerPrefs::HasKey(key)) engine::PlayerPrefs::DeleteKey(key);
    action.Finish();
}

void LinkFacebookAccount::OnEnter() {
    DisposeOf(_facebookLogin);
    _facebookLogin = std::make_shared<FacebookLogin>();
    // As a state action of its own it gets no argument lists, and takes the machine and the events
    // from its own members.
    LinkAndReport(*_facebookLogin, false, FACEBOOK, EventSender(fsm(), sendEvents), true);
}

void LinkFacebookAccount::OnExit() { DisposeOf(_facebookLogin); }

// Annotations.

const AdaptorAnnotations& ForceLinkAccount::Annotations() {
    static const AdaptorAnnotations a{"專案/UI/Setting", "強制綁定帳號",
                                      {Slot{Direction::Input, "Int", {}, "登入平台, 0: google, 1: apple, 2: facebook"},
                                       Slot{Direction::SendEvent, {}, {}, "成功"}, Slot{Direction::SendEvent, {}, {}, "失敗"}}};
    return a;
}

namespace {
// The order of the three event slots must match the positions LinkAndReport sends: 0 success, 1
// failure, 2 already claimed. Reordering them would mislabel the events for whoever wires up the
// machine.
AdaptorAnnotations LinkAnnotations(std::string_view comment) {
    return {"專案/UI/Setting", comment,
            {Slot{Direction::SendEvent, {}, {}, "成功"}, Slot{Direction::SendEvent, {}, {}, "失敗"}, Slot{Direction::SendEvent, {}, {}, "已綁定"}}};
}
}  // namespace

const AdaptorAnnotations& LinkGoogleAccount::Annotations() {
    static const AdaptorAnnotations a = LinkAnnotations("綁定Google帳號");
    return a;
}
const AdaptorAnnotations& LinkAppleAccount::Annotations() {
    static const AdaptorAnnotations a = LinkAnnotations("綁定Apple帳號");
    return a;
}
const AdaptorAnnotations& Logout::Annotations() {
    static const AdaptorAnnotations a{"專案/UI/Setting", "登出帳號", {Slot{Direction::Input, "Bool", {}, "是否保留AUTO_LOGIN"}}};
    return a;
}

// Registration.

void ForceLinkAccount::Reflect(engine::TypeBuilder<ForceLinkAccount>& b) { ReflectCommonActionAdaptor(b, "Project.ForceLinkAccount"); }
void LinkGoogleAccount::Reflect(engine::TypeBuilder<LinkGoogleAccount>& b) { ReflectCommonActionAdaptor(b, "Project.LinkGoogleAccount"); }
void LinkAppleAccount::Reflect(engine::TypeBuilder<LinkAppleAccount>& b) { ReflectCommonActionAdaptor(b, "Project.LinkAppleAccount"); }
void Logout::Reflect(engine::TypeBuilder<Logout>& b) { ReflectCommonActionAdaptor(b, "Project.Logout"); }

// The other four actions register through ReflectCommonActionAdaptor. This one derives from
// fsm::Action directly, so it names that base and exposes its event list as a field itself.
void LinkFacebookAccount::Reflect(engine::TypeBuilder<LinkFacebookAccount>& b) {
    b.Name("Project.LinkFacebookAccount").Base<fsm::Action>();
    b.Field("sendEvents", &LinkFacebookAccount::sendEvents);
}

void RegisterAccountLinkActions() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<ForceLinkAccount>();
    registry.Register<LinkGoogleAccount>();
    registry.Register<LinkAppleAccount>();
    registry.Register<Logout>();
    registry.Register<LinkFacebookAccount>();
}

}  // namespace Project
