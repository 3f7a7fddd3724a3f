#pragma once

#include <cstdint>

namespace Project {

// How a MorvantToggle shows its on/off state.
enum class EToggleType : int32_t {
    Original = 0,              // no visual of its own
    Tweener = 1,               // on plays the tweens forward, off backward
    NativeSizeSpriteSwap = 2,  // on shows a sprite, off the control's own; native size either way
};

}  // namespace Project
