#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace render {

// Draws the renderers below it as one unit at its own place in the sorting
// ("render.SortingGroup"). Fields: sortingLayerName ("Default"), sortingOrder (0).
class SortingGroup : public engine::Behaviour {
public:
    [[nodiscard]] const std::string& sortingLayerName() const noexcept { return sortingLayerName_; }
    void SetSortingLayerName(std::string layer) { sortingLayerName_ = std::move(layer); }
    [[nodiscard]] int32_t sortingOrder() const noexcept { return sortingOrder_; }
    void SetSortingOrder(int32_t order) { sortingOrder_ = order; }

    static void Reflect(engine::TypeBuilder<SortingGroup>& b) {
        b.Name("render.SortingGroup");
        b.Field("sortingLayerName", &SortingGroup::sortingLayerName_);
        b.Field("sortingOrder", &SortingGroup::sortingOrder_);
    }

private:
    std::string sortingLayerName_ = "Default";
    int32_t sortingOrder_ = 0;
};

}  // namespace render
