#pragma once

#include "apps/PixelPainter.h"
#include "platform/core/Screen.h"
#include "platform/core/Value.h"

namespace Project {

// The picture of a fought battle, drawn from the battle report the sample module gives (its
// "picture" record, its stage, seed and result): above, the stage's terrain with its obstacles,
// each fighter's track in its side's colour, a cross where it fell and a dot where a survivor
// stood at the end; below, each side's total HP and living fighters over battle time. The
// same report gives the same pixels.
class BattlePicture {
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 970;
    static constexpr PixelPainter::Rgb kPlayerColour{40, 100, 220};
    static constexpr PixelPainter::Rgb kEnemyColour{215, 50, 40};

    [[nodiscard]] static engine::PixelImage Draw(const engine::Value& report);
};

}  // namespace Project
