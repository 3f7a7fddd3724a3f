#include "platform/core/JsonDepth.h"

namespace engine {

bool JsonDeeperThan(const nlohmann::json& j, int levels) {
    if (!j.is_structured()) return false;
    if (levels <= 0) return true;
    for (const auto& item : j)
        if (JsonDeeperThan(item, levels - 1)) return true;
    return false;
}

}  // namespace engine
