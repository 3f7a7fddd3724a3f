#include "foundation/atlas/AtlasCallbackPreloadList.h"

namespace Project::Atlas {

void AtlasCallbackPreloadList::Reflect(engine::TypeBuilder<AtlasCallbackPreloadList>& b) {
    b.Name("Project.Atlas.AtlasCallbackPreloadList");
    b.Field("atlasAssetIdList", &AtlasCallbackPreloadList::atlasAssetIdList);
    b.Field("sps", &AtlasCallbackPreloadList::sps);
    b.Field("template", &AtlasCallbackPreloadList::template_);
}

}  // namespace Project::Atlas
