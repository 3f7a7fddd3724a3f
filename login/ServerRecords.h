#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/OrderedMap.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"

namespace Shared {

// Records of the server side, shared with it; the client declares them and does not use them.

struct EditionDataV3 {
    engine::OrderedMap<std::string, std::vector<std::string>> cdn;
    std::string appVersion;
    std::string appMinVersion;
    std::string previewSlot;
    std::vector<std::string> previewList;
    bool maintenance = false;
    std::vector<std::string> allowList;
    bool debug = false;
    static void Reflect(engine::TypeBuilder<EditionDataV3>& b);
};

struct PlatformDataV3 {
    std::vector<std::vector<std::int32_t>> cdnRegionList;
    std::vector<EditionDataV3> editions;
    static void Reflect(engine::TypeBuilder<PlatformDataV3>& b);
};

struct CosmosAdminData {
    engine::OrderedMap<std::string, std::string> userData;
    engine::OrderedMap<std::string, engine::OrderedMap<std::string, engine::Value>> modelData;
    static void Reflect(engine::TypeBuilder<CosmosAdminData>& b);
};

}  // namespace Shared
