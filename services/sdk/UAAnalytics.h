#pragma once

#include <string>
#include <vector>

#include "platform/core/OrderedMap.h"
#include "platform/core/Value.h"
#include "platform/sdk/analytics/Firebase.h"

// Thin sinks to the mobile-analytics SDK and to the social SDK's app events. Each sends only
// once its SDK has started and drops the call silently before that.
class UAAnalytics {
public:
    UAAnalytics() = delete;

    // Sent once the crash-reporting and mobile-analytics SDK is configured (the start-up
    // component is made by asking for it).
    static void LogFirebaseEvent(const std::string& name);
    static void LogFirebaseEvent(const std::string& name, std::vector<firebase::Parameter> parameters);
    // The SDK's purchase event; the price goes as text, unconverted.
    static void LogFirebasePurchaseEvent(const std::string& currencyCode, const std::string& price, const std::string& transactionId,
                                         const std::string& itemId);

    // Sent once the social SDK reports itself started.
    static void LogFacebookEvent(const std::string& name, float valueToSum, engine::OrderedMap<std::string, engine::Value> parameters);
    // A purchase of Cast::ToFloat(price, 0) with {"mygame_packagename": productId}.
    static void LogFacebookPurchaseEvent(const std::string& currencyCode, const std::string& price, const std::string& productId);
};
