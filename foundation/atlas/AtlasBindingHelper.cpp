#include "foundation/atlas/AtlasBindingHelper.h"

namespace Project::Atlas {

void AtlasBindingHelper::Reflect(engine::TypeBuilder<AtlasBindingHelper>& b) {
    b.Name("Project.Atlas.AtlasBindingHelper");
    b.Field("EnableDebugLog", &AtlasBindingHelper::EnableDebugLog);
}

}  // namespace Project::Atlas
