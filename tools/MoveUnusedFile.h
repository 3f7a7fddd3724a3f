#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Tools::Utility {

// Settings of the editor's unused-file sweep; the sweep runs in the editor only.
struct MoveUnusedFile {
    std::vector<engine::Ref<engine::Object>> resourceFolders;
    std::vector<engine::Ref<engine::Object>> inUsedFolders;
    std::vector<engine::Ref<engine::Object>> skipFolders;

    void Process() {}
    [[nodiscard]] bool CanSkip(const std::string& assetPath) const {
        (void)assetPath;
        return false;
    }
};

}  // namespace Tools::Utility
