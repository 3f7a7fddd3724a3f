#pragma once

#include <string>

#include "platform/core/Application.h"

namespace Project {

// The hot-update module's receiver of the application's notifications.
class IApplicationLifeCycle {
public:
    virtual ~IApplicationLifeCycle() = default;
    virtual void OnApplicationFocus(bool hasFocus) = 0;
    virtual void OnApplicationPause(bool pauseStatus) = 0;
    virtual void OnApplicationQuit() = 0;
    virtual void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogMessageType type) = 0;
};

}  // namespace Project
