#include "services/ServiceTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/device/NativeShare.h"
#include "services/ads/AdManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/device/ATTUtility.h"
#include "services/device/AppReviewManager.h"
#include "services/device/NativeShareManager.h"
#include "services/lifecycle/ApplicationLifeCycle.h"
#include "services/publisher/VQDataAnalytics.h"
#include "services/sdk/AtFirstSDKInitializeObject.h"

namespace Project {

void RegisterServiceTypes() {
    nativeshare::RegisterNativeShareTypes();
    playfab::RegisterModelTypes();  // the backend calls read and write the SDK's models
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Com::Hollowmar::DataAcqu::VQDataAnalytics>();
    registry.Register<AtFirstSDKInitializeObject>();
    registry.Register<AdManager>();
    registry.Register<AnalyticsManager>();
    registry.Register<ApplicationLifeCycle>();
    registry.Register<AppReviewManager>();
    registry.Register<NativeShareManager>();
    registry.Register<ATTUtility>();
}

}  // namespace Project
