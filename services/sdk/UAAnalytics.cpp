/*
 * Forwards app events and purchases to Firebase and Facebook, each behind its own start check: the
 * Firebase calls ask the start-up component for its flag, the Facebook calls ask the SDK itself.
 * Nothing is queued, so an event logged too early is lost and the caller gets no sign of it.
 */
#include "services/sdk/UAAnalytics.h"

#include "foundation/Cast.h"
#include "platform/sdk/signin/FB.h"
#include "services/sdk/AtFirstSDKInitializeObject.h"

namespace {

// Asked anew for each event, so logging begins with the first call after the flag turns true.
bool FirebaseReady() { return AtFirstSDKInitializeObject::Instance()->isFirebaseInitialized(); }

}  // namespace

void UAAnalytics::LogFirebaseEvent(const std::string& name) {
    if (FirebaseReady()) firebase::FirebaseAnalytics::LogEvent(name);
}

void UAAnalytics::LogFirebaseEvent(const std::string& name, std::vector<firebase::Parameter> parameters) {
    if (FirebaseReady()) firebase::FirebaseAnalytics::LogEvent(name, std::move(parameters));
}

void UAAnalytics::LogFirebasePurchaseEvent(const std::string& currencyCode, const std::string& price, const std::string& transactionId,
                                           const std::string& itemId) {
    if (!FirebaseReady()) return;
    using firebase::FirebaseAnalytics;
    firebase::FirebaseAnalytics::LogEvent(std::string(FirebaseAnalytics::EventPurchase),
                                          {{std::string(FirebaseAnalytics::ParameterValue), price},
                                           {std::string(FirebaseAnalytics::ParameterCurrency), currencyCode},
                                           {std::string(FirebaseAnalytics::ParameterTransactionId), transactionId},
                                           {std::string(FirebaseAnalytics::ParameterItemId), itemId}});
}

void UAAnalytics::LogFacebookEvent(const std::string& name, float valueToSum, engine::OrderedMap<std::string, engine::Value> parameters) {
    if (facebook::FB::IsInitialized()) facebook::FB::LogAppEvent(name, valueToSum, std::move(parameters));
}

void UAAnalytics::LogFacebookPurchaseEvent(const std::string& currencyCode, const std::string& price, const std::string& productId) {
    engine::OrderedMap<std::string, engine::Value> parameters;
    // The product id is the only extra parameter; amount and currency travel as arguments of
    // LogPurchase.
    parameters.set("mygame_packagename", engine::Value(productId));
    // The price text is turned into a float here, while the Firebase purchase passes the same text
    // on unchanged.
    if (facebook::FB::IsInitialized())
        facebook::FB::LogPurchase(Morvant::Utility::Cast::ToFloat(engine::Value(price), 0.0f), currencyCode, std::move(parameters));
}
