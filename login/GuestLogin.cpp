#include "login/GuestLogin.h"

#include "platform/core/Debug.h"
#include "platform/core/Guid.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/bridge/AndroidJava.h"
#include "platform/sdk/credentials/CredentialStorage.h"

namespace Project {

void GuestLogin::Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) {
    onSuccess_ = std::move(onSuccess);
    onFailed_ = std::move(onFailed);
    std::weak_ptr<GuestLogin> self = weak_from_this();
    LoginWithCustomID(
        createAccount, GuestCustomId(),
        [self](const playfab::LoginResult& result) {
            auto login = self.lock();
            if (login && login->onSuccess_) login->onSuccess_(result);
        },
        [self](int code, const std::string& message) {
            auto login = self.lock();
            if (login && login->onFailed_) login->onFailed_(code, message);
        });
}

std::shared_ptr<ILogin> GuestLogin::Dispose() {
    onSuccess_ = nullptr;
    onFailed_ = nullptr;
    return nullptr;
}

std::string GuestLogin::GuestCustomId() {
    const auto store = credentials::CredentialStorage::Current();
    const std::string key(GUEST_ID);
    std::string customId = store->Get(key).value_or(std::string());
    const bool legacy = engine::PlayerPrefs::HasKey(key);
    if (customId.empty() && legacy) customId = engine::PlayerPrefs::GetString(key);
    // A random id, never the device's: the guest id is the account's only credential.
    if (customId.empty()) customId = engine::Guid::NewGuid();
    if (!store->Set(key, customId)) {
        engine::Debug::LogError("The guest id could not be kept in the protected storage");
        return customId;
    }
    if (legacy) engine::PlayerPrefs::DeleteKey(key);
    return customId;
}

std::optional<std::string> GuestLogin::GetAndroidId() {
    try {
        jni::AndroidJavaClass player{std::string(jni::JavaBridge::kPlayerClass)};
        jni::AndroidJavaObject activity = player.GetStatic<jni::AndroidJavaObject>("currentActivity");
        jni::AndroidJavaObject resolver = activity.Call<jni::AndroidJavaObject>("getContentResolver");
        jni::AndroidJavaClass secure("android.provider.Settings$Secure");
        return secure.CallStatic<std::optional<std::string>>("getString", resolver, "android_id");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error getting Android ID: ") + e.what());
        return std::nullopt;
    }
}

void GuestLogin::LoginWithCustomID(bool createAccount, const std::string& customId, LoginSucceeded onSuccess, LoginFailed onFailed) {
    playfab::LoginWithCustomIDRequest request;
    request.TitleId = playfab::PlayFabSettings::staticSettings().TitleId;
    request.CustomId = customId;
    request.CreateAccount = createAccount;
    playfab::PlayFabClientAPI::LoginWithCustomID(
        std::move(request),
        [onSuccess = std::move(onSuccess)](const playfab::LoginResult& result) {
            if (onSuccess) onSuccess(result);
        },
        [onFailed = std::move(onFailed)](const playfab::PlayFabError& error) {
            if (onFailed) onFailed(static_cast<int>(error.Error), error.ErrorMessage);
        });
}

}  // namespace Project
