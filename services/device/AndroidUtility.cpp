#include "services/device/AndroidUtility.h"

#include "platform/sdk/bridge/AndroidJava.h"

namespace {

jni::AndroidJavaObject CurrentActivity() {
    jni::AndroidJavaClass player{std::string(jni::JavaBridge::kPlayerClass)};
    return player.GetStatic<jni::AndroidJavaObject>("currentActivity");
}

}  // namespace

std::string AndroidUtility::GetDeviceID() {
    try {
        jni::AndroidJavaObject activity = CurrentActivity();
        jni::AndroidJavaObject resolver = activity.Call<jni::AndroidJavaObject>("getContentResolver");
        jni::AndroidJavaClass secure("android.provider.Settings$Secure");
        return secure.CallStatic<std::string>("getString", resolver, "android_id");
    } catch (const std::exception&) {
        return {};
    }
}

std::string AndroidUtility::GetAndroidAdvertiserId() {
    try {
        jni::AndroidJavaObject activity = CurrentActivity();
        jni::AndroidJavaClass client("com.google.android.gms.ads.identifier.AdvertisingIdClient");
        jni::AndroidJavaObject info = client.CallStatic<jni::AndroidJavaObject>("getAdvertisingIdInfo", activity);
        if (!info) return {};
        return info.Call<std::string>("getId");
    } catch (const std::exception&) {
        return {};
    }
}
