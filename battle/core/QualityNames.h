#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "battle/core/BattleEnums.h"

namespace Project {

// The "quality" column's names of the Quality members, in value order.
inline constexpr std::array<std::string_view, 11> kQualityNames{
    "common", "normal", "rare", "rare_plus", "elite", "elite_plus", "epic", "epic_plus", "legendary", "legendary_plus", "myth"};

// The member named exactly by name (case counts); false for a name of none.
[[nodiscard]] inline bool TryParseQuality(std::string_view name, Quality& quality) {
    for (std::size_t i = 0; i < kQualityNames.size(); ++i) {
        if (name == kQualityNames[i]) {
            quality = static_cast<Quality>(i);
            return true;
        }
    }
    return false;
}

}  // namespace Project
