#pragma once

#include <string>

#include "platform/sdk/standin/StandIn.h"

// The attribution SDK, as an in-process stand-in. Main thread only.
namespace singular {

class SingularSDK {
public:
    struct Script {
        bool initialized = false;  // started already by someone else
    };

    [[nodiscard]] static bool IsInitialized();
    static void InitializeSingularSDK();
    static void SetCustomUserId(std::string userId);
    [[nodiscard]] static const std::string& customUserId();

    static Script& script();
    static standin::CallLog& calls();
    static void Reset();
};

}  // namespace singular
