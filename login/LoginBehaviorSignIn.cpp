// The login component's sign-in: the remembered choice, the four buttons, a sign-in's outcome
// and the way back to the buttons.
#include <utility>

#include "login/FacebookLogin.h"
#include "login/GoogleLogin.h"
#include "login/GuestLogin.h"
#include "login/LoginBehavior.h"
#include "login/LoginEvents.h"
#include "login/LoginMessageBox.h"
#include "login/LoginSession.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/ads/MaxSdk.h"
#include "platform/sdk/analytics/SingularSDK.h"
#include "services/telemetry/ApplicationInsights.h"

namespace Project {

namespace {

using engine::PlayerPrefs;

std::string Key(std::string_view name) { return std::string(name); }

}  // namespace

// Decides between three cases. A remembered AUTO_LOGIN is repeated without asking; without one,
// FIRST_LOGIN means the player has been here before and gets the buttons; with neither, a guest
// sign-in starts by itself. The sign-in methods return void, so "return AppleLogin()" just ends
// the function.
void LoginBehavior::ChooseSignIn() {
    if (PlayerPrefs::HasKey(Key(AUTO_LOGIN))) {
        PlayerPrefs::SetInt(Key(FIRST_LOGIN), 1);
        const std::string choice = PlayerPrefs::GetString(Key(AUTO_LOGIN));
        if (choice == APPLE) return AppleLogin();
        if (choice == GOOGLE) return GoogleLogin();
        if (choice == FACEBOOK) return FacebookLogin();
        if (choice == GUEST) return GuestForceLogin();
        // A choice this build cannot run must not leave the player with nothing to press.
        engine::Debug::LogWarning("[Login] the remembered sign-in \"" + choice + "\" is unknown; showing the sign-in buttons");
        // Forgotten as well, so the next entry does not stop at the same unknown value.
        PlayerPrefs::DeleteKey(Key(AUTO_LOGIN));
        ShowSignInButtons();
        return;
    }
    if (PlayerPrefs::HasKey(Key(FIRST_LOGIN))) {
        ShowSignInButtons();
        return;
    }
    // Stored before the attempt. If the guest sign-in fails, AUTO_LOGIN is deleted and the next
    // entry finds only FIRST_LOGIN, so the player gets the buttons instead of another automatic
    // attempt.
    PlayerPrefs::SetInt(Key(FIRST_LOGIN), 1);
    GuestForceLogin();
}

void LoginBehavior::ShowSignInButtons() {
    if (buttonGroup) buttonGroup->SetActive(true);
    if (txtGuest) txtGuest->SetText(LoginMessageBox::getLocalizationContent(Message::SignInGuest));
}

void LoginBehavior::SetButtonsInteractable(bool interactable) {
    for (ui::Button* button : {btnApple.get(), btnGoogle.get(), btnFacebook.get(), btnGuest.get()})
        if (button) button->SetInteractable(interactable);
}

void LoginBehavior::LookUpThen(std::function<void()> next) {
    // One lookup at a time: a second press waits for the first answer.
    if (lookupRunning_) return;
    // Set before the request, so that an answer arriving inside GetCentral still finds the flag
    // set and clears it last.
    lookupRunning_ = true;
    SetButtonsInteractable(false);
    session_->GetCentral([this, next = std::move(next)] {
        // The flag and the buttons are restored before next runs, since next may change the state
        // or open the sign-in buttons itself.
        lookupRunning_ = false;
        SetButtonsInteractable(true);
        if (next) next();
    });
}

void LoginBehavior::AppleLogin() {
    LookUpThen([this] {
        // There is no Apple sign-in in this build: back to the buttons instead of a dead end.
        engine::Debug::LogWarning("[Login] Apple sign-in is not available; showing the sign-in buttons");
        // Deletes the choice only when it is Apple, so a remembered choice of another kind
        // survives. Left in place, it would bring each later start back to this point.
        if (PlayerPrefs::GetString(Key(AUTO_LOGIN)) == APPLE) PlayerPrefs::DeleteKey(Key(AUTO_LOGIN));
        ShowSignInButtons();
    });
}

void LoginBehavior::GoogleLogin() {
    LookUpThen([this] { Login(std::make_shared<Project::GoogleLogin>()->Initialize(), GOOGLE); });
}

void LoginBehavior::FacebookLogin() {
    LookUpThen([this] { Login(std::make_shared<Project::FacebookLogin>()->Initialize(), FACEBOOK); });
}

void LoginBehavior::GuestForceLogin() {
    LookUpThen([this] { ForceLogin(std::make_shared<GuestLogin>()->Initialize(), GUEST); });
}

// Disposes of the running sign-in before the new one takes its place, so at most one is held and
// updated.
void LoginBehavior::ReplaceLogin(std::shared_ptr<ILogin> impl) {
    if (login_) login_ = login_->Dispose();
    login_ = std::move(impl);
}

void LoginBehavior::Login(std::shared_ptr<ILogin> impl, std::string_view type) {
    // The choice is stored before the outcome is known. It stays after a success, so the next
    // start repeats it; a failure removes it in backToLogin or in the banned and forced failure
    // paths.
    PlayerPrefs::SetString(Key(AUTO_LOGIN), std::string(type));
    if (loadingMask) loadingMask->SetActive(true);
    ReplaceLogin(std::move(impl));
    if (!login_) return;
    // The unforced attempt reports to OnLoginFailed, which can offer a forced second one when the
    // account is not found. ForceLogin passes true and reports to OnForceLoginFailed, which makes
    // no such offer.
    login_->Login([this](const playfab::LoginResult& result) { OnLoginSuccess(result); },
                  [this](int code, const std::string& error) { OnLoginFailed(code, error); }, false);
}

void LoginBehavior::ForceLogin(std::shared_ptr<ILogin> impl, std::string_view type) {
    PlayerPrefs::SetString(Key(AUTO_LOGIN), std::string(type));
    if (loadingMask) loadingMask->SetActive(true);
    ReplaceLogin(std::move(impl));
    if (!login_) return;
    login_->Login([this](const playfab::LoginResult& result) { OnLoginSuccess(result); },
                  [this](int code, const std::string& error) { OnForceLoginFailed(code, error); }, true);
}

// Repeats the sign-in with the object the failed Login left in login_, so the provider is not
// created again. The loading mask goes back on because OnLoginFailed took it off.
void LoginBehavior::DirectForceLogin() {
    if (!login_) return;
    if (loadingMask) loadingMask->SetActive(true);
    login_->Login([this](const playfab::LoginResult& result) { OnLoginSuccess(result); },
                  [this](int code, const std::string& error) { OnForceLoginFailed(code, error); }, true);
}

// Leaves AUTO_LOGIN and the loading mask alone and reports to the caller's callbacks instead of
// this component's handlers.
void LoginBehavior::LoginGuest(std::shared_ptr<ILogin> impl, std::function<void(const playfab::LoginResult&)> onSuccess,
                               std::function<void(int, const std::string&)> onFailed) {
    ReplaceLogin(std::move(impl));
    if (login_) login_->Login(std::move(onSuccess), std::move(onFailed), false);
}

void LoginBehavior::OnLoginSuccess(const playfab::LoginResult& result) {
    events_->Marker("login");
    ApplicationInsights::SetUserAuthId(result.PlayFabId);
    data_.connectingRetryCount = 0;
    // Entering the state also hides the loading mask and starts the session request, so the lines
    // below run after that request has been started.
    ChangeState(State::GetSession);
    PlayerPrefs::SetString(Key(lastLoginPlayfabId), sdk::BackendPlayerId::Get());
    singular::SingularSDK::SetCustomUserId(result.PlayFabId);
    maxsdk::MaxSdk::SetUserId(result.PlayFabId);
}

// The last signed-in id is put above the message when one is stored, as in "ID: AB12", a line
// break and the text. Without one the body stays empty.
void LoginBehavior::ShowAccountBanned() {
    std::string body;
    if (PlayerPrefs::HasKey(Key(lastLoginPlayfabId)))
        body = "ID: " + PlayerPrefs::GetString(Key(lastLoginPlayfabId)) + "\n" +
               LoginMessageBox::getLocalizationContent(Message::AccountBanned);
    box_->openMessageBox(Message::AccountBanned, [this] { quitGame(); }, [this] { backToLogin(); }, body);
}

// The error text is ignored; the code alone picks the message. For an unknown account, confirming
// forces the sign-in and AUTO_LOGIN stays, so a success is remembered; cancelling goes through
// backToLogin, which forgets it.
void LoginBehavior::OnLoginFailed(int errorCode, const std::string&) {
    if (loadingMask) loadingMask->SetActive(false);
    if (errorCode == kAccountNotFound) {
        box_->openMessageBox(Message::AccountNotFound, [this] { DirectForceLogin(); }, [this] { backToLogin(); }, {}, true);
        return;
    }
    if (errorCode == kAccountBanned) {
        // Deleted here because the confirm button quits without passing through backToLogin, and
        // the next start would repeat the banned sign-in.
        PlayerPrefs::DeleteKey(Key(AUTO_LOGIN));
        ShowAccountBanned();
        return;
    }
    box_->openMessageBox(Message::LoginFailed, [this] { backToLogin(); }, [this] { backToLogin(); });
}

// An unknown account gets the general failure message here, as the attempt was already forced and
// another offer could go round in a circle.
void LoginBehavior::OnForceLoginFailed(int errorCode, const std::string&) {
    PlayerPrefs::DeleteKey(Key(AUTO_LOGIN));
    if (loadingMask) loadingMask->SetActive(false);
    if (errorCode == kAccountBanned) {
        ShowAccountBanned();
        return;
    }
    box_->openMessageBox(Message::LoginFailed, [this] { backToLogin(); }, [this] { backToLogin(); });
}

void LoginBehavior::backToLogin() {
    // Must go before the state change: ChooseSignIn would otherwise find the choice and start the
    // same sign-in again. With only FIRST_LOGIN left, it shows the buttons.
    PlayerPrefs::DeleteKey(Key(AUTO_LOGIN));
    if (loadingMask) loadingMask->SetActive(false);
    ChangeState(State::PlayFabLogin);
}

}  // namespace Project
