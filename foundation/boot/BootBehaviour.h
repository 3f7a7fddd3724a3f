#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"

namespace engine {
class ObjectTemplate;
}

namespace Project {

// A first-scene component that starts the asset service, loads its list of object templates
// and places each one when it arrives; it destroys its own object in its start.
class BootBehaviour : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "Project.BootBehaviour";

    // One template to load.
    struct DynamicLoading {
        static constexpr std::string_view kTypeFullName = "Project.BootBehaviour+DynamicLoading";
        // Address of the template; an empty id skips the entry.
        std::string assetId;
        // Where the instance goes; null (or destroyed) means the scene root.
        engine::Ref<engine::Transform> parent;
        bool activeOnLoaded = true;

        static void Reflect(engine::TypeBuilder<DynamicLoading>& type);
    };

    // Null entries are skipped. Emptied by Start.
    std::vector<std::shared_ptr<DynamicLoading>> dynamicLoadings;

    static void Reflect(engine::TypeBuilder<BootBehaviour>& type);

    // Places a loaded template under `parent` (the scene root when it is gone) with a reset
    // local transform and the given active state; returns the instance (null for no template).
    static engine::GameObject* PlaceLoaded(const engine::ObjectTemplate* loaded,
                                           const engine::Ref<engine::Transform>& parent, bool activeOnLoaded);

protected:
    void Start() override;
};

}  // namespace Project
