#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Tools::Utility {

// Settings of the editor's texture import pass (maximum size, folders to treat); the pass
// itself runs in the editor only.
struct ModifyTextureImportSetting {
    std::int32_t maxSize = 512;
    std::vector<engine::Ref<engine::Object>> folderObjs;
};

}  // namespace Tools::Utility
