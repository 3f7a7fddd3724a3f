#pragma once

#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/ui/ToggleGroup.h"

namespace Project {

// The toolkit's toggle group with its member list exposed.
class MorvantToggleGroup : public ui::ToggleGroup {
public:
    // The live member list (not a copy).
    [[nodiscard]] std::vector<ui::Toggle*>& GetToggles() noexcept { return toggles(); }

    static void Reflect(engine::TypeBuilder<MorvantToggleGroup>& b) {
        b.Name("Project.MorvantToggleGroup");
        b.Base<ui::ToggleGroup>();
    }
};

}  // namespace Project
