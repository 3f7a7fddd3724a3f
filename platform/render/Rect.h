#pragma once

#include "platform/core/Rect.h"

namespace render {

// The rendering code's rectangle is the engine's.
using Rect = engine::Rect;

}  // namespace render
