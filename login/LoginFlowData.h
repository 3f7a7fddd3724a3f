#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/scene/ObjectReference.h"
#include "foundation/text/DateTime.h"
#include "platform/core/Ref.h"

namespace Project {

// The running values of the login flow that its steps share.
struct LoginFlowData {
    // Failures of the current step; 0 on entering a step, never reset by a rerun.
    std::int32_t connectingRetryCount = 0;
    // Start mark of the content steps (UTC); the flow's start until a step sets it.
    Morvant::Utility::DateTime startTime = Morvant::Utility::DateTime::UtcNow();

    // Content servers of the session answer, in answer order; the region list is kept unread.
    std::vector<std::string> resourceCDNList;
    std::vector<std::vector<std::int32_t>> cdnRegionList;
    std::int32_t resourceCDNIndex = 0;
    // Server switches so far; never reset after start.
    std::int32_t cdnRetryCount = 0;
    float previousDownloadProgress = 0;
    // The first download box's body, kept as the format of later ones.
    std::string downloadMessageCache;

    // The progress panel ("imgProgress", "ProgressMark", "CompleteMark", "txtProgressContent")
    // and the bar's full width.
    engine::Ref<Morvant::Tools::ObjectReference> progressGroup;
    float progressWidthMax = 0;

    // The server in use; "" when the index is outside the list.
    [[nodiscard]] std::string CurrentCDN() const {
        const bool inside = resourceCDNIndex >= 0 && static_cast<std::size_t>(resourceCDNIndex) < resourceCDNList.size();
        return inside ? resourceCDNList[static_cast<std::size_t>(resourceCDNIndex)] : std::string();
    }
};

}  // namespace Project
