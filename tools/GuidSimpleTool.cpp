/*
 * Compares the run-time types of a list of objects with that of one source object, stopping at the
 * first mismatch.
 */
#include "tools/GuidSimpleTool.h"

#include <typeinfo>

namespace EngineGuidMapper {

bool GuidSimpleTool::CheckType(const engine::Object* source, const std::vector<engine::Ref<engine::Object>>& replaceTargets) {
    for (const auto& target : replaceTargets) {
        const engine::Object* object = target.get();
        if ((object == nullptr) != (source == nullptr)) return false;
        // The check above ensures source is not null here either.
        if (object != nullptr && typeid(*object) != typeid(*source)) return false;
    }
    return true;
}

}  // namespace EngineGuidMapper
