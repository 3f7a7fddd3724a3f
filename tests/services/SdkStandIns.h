#pragma once

#include "platform/core/Application.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sdk/ads/MaxSdk.h"
#include "platform/sdk/analytics/Firebase.h"
#include "platform/sdk/analytics/SingularSDK.h"
#include "platform/sdk/bridge/AndroidJava.h"
#include "platform/sdk/device/AndroidNotificationCenter.h"
#include "platform/sdk/device/NativeShare.h"
#include "platform/sdk/device/ReviewManager.h"
#include "platform/sdk/signin/FB.h"
#include "services/publisher/VQDataAnalytics.h"
#include "services/publisher/VQWrapper.h"

namespace servicestest {

// A reset application on this thread, with every SDK stand-in, the Java bridge and the
// publisher facade back in their first state.
inline void ResetSdkStandIns() {
    engine::Application::Reset();
    engine::MainThreadQueue::SetMainThread();
    firebase::FirebaseApp::Reset();
    singular::SingularSDK::Reset();
    facebook::FB::Reset();
    maxsdk::MaxSdk::Reset();
    notifications::AndroidNotificationCenter::Reset();
    review::ReviewManager::Reset();
    nativeshare::NativeShareComponent::shares().Clear();
    Com::Hollowmar::DataAcqu::VQWrapper::Reset();
    Com::Hollowmar::DataAcqu::VQDataAnalytics::Reset();
    jni::JavaBridge::Reset();
}

}  // namespace servicestest
