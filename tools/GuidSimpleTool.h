#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace EngineGuidMapper {

// One replacement: the asset whose id replaces those of the targets.
struct GuidReplceCase {
    engine::Ref<engine::Object> source;
    std::vector<engine::Ref<engine::Object>> replaceTargets;
};

class GuidSimpleTool {
public:
    std::vector<GuidReplceCase> cases;

    // Every target has exactly source's run-time type (true for no targets). Missing objects
    // match only a missing source.
    [[nodiscard]] static bool CheckType(const engine::Object* source, const std::vector<engine::Ref<engine::Object>>& replaceTargets);
    // Editor-only steps (the asset database): nothing to do headless.
    void RefreahCacheList() {}
    void ProcessReplacement() {}
};

}  // namespace EngineGuidMapper
