#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Sprite.h"

namespace Project::Atlas {

// Editor-side list of atlases with sprites and a template to collect them from; it carries no
// behaviour in the application.
class AtlasCallbackPreloadList : public engine::Behaviour {
public:
    std::vector<std::string> atlasAssetIdList;
    std::vector<render::SpritePtr> sps;
    engine::Ref<engine::ObjectTemplate> template_;

    // Collecting is an editor task: nothing happens in the application.
    void Collectelement() {}

    static void Reflect(engine::TypeBuilder<AtlasCallbackPreloadList>& b);
};

}  // namespace Project::Atlas
