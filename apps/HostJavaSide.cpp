/*
 * Registers classes, one static field and call handlers with the Java bridge, so that publisher
 * code written for a device finds answers on a desktop. Calls start at the agent class, whose
 * sharedInstance gives out an object of the class that carries the tracking, login and user
 * property handlers. The other handlers answer with an empty value.
 */
#include "apps/HostJavaSide.h"

#include <string>

#include "platform/sdk/bridge/AndroidJava.h"
#include "services/publisher/VQWrapper.h"

namespace Project {
namespace {

constexpr const char* kInstanceClass = "com.hollowmar.sdk.dataacqu.Instance";

engine::Value None(const jni::JavaCall&) { return engine::Value(); }

}  // namespace

void InstallHostJavaSide() {
    using jni::JavaBridge;
    using Com::Hollowmar::DataAcqu::VQWrapper;
    JavaBridge::SetStaticField(std::string(JavaBridge::kPlayerClass), "currentActivity",
                               JavaBridge::NewObject("android.app.Activity"));
    JavaBridge::DefineClass(std::string(VQWrapper::JSON_CLASS));
    JavaBridge::DefineClass(std::string(VQWrapper::kEngineApiClass));
    JavaBridge::OnCall(std::string(VQWrapper::kEngineApiClass), "sharedInstance", None);
    for (const char* method : {"setLogSwitch", "getRegion", "deBugDevice", "exitAcquApp"})
        JavaBridge::OnCall(std::string(VQWrapper::kAgentClass), method, None);
    // This answer has to be an object: the handlers registered below belong to its class, and an
    // empty value would leave callers nothing to call them on.
    JavaBridge::OnCall(std::string(VQWrapper::kAgentClass), "sharedInstance",
                       [](const jni::JavaCall&) { return JavaBridge::NewObject(kInstanceClass); });
    for (const char* method : {"trackEvent", "login", "flush", "userSet", "userSetOnce", "userAdd", "userAppend",
                               "userUnIqAppend", "user_unset", "unsetSuperPro", "setSuperProps", "getSuperProps",
                               "clearSuperProps"})
        JavaBridge::OnCall(kInstanceClass, method, None);
}

}  // namespace Project
