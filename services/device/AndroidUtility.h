#pragma once

#include <string>

// Device ids through the engine's Java interop; any failure answers an empty text.
class AndroidUtility {
public:
    AndroidUtility() = delete;

    // Settings$Secure "android_id" of the current activity's content resolver.
    [[nodiscard]] static std::string GetDeviceID();
    // AdvertisingIdClient.getAdvertisingIdInfo(activity).getId().
    [[nodiscard]] static std::string GetAndroidAdvertiserId();
};
