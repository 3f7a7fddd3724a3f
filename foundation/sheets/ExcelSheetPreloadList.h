#pragma once

#include <memory>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/core/Behaviour.h"

namespace Project {

// The sheet assets a scene asks to load; absent entries are skipped by the loaders.
class ExcelSheetPreloadList : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<const assets::TextAsset>> preloadList;
};

}  // namespace Project
