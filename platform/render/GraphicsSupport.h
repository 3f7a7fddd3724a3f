#pragma once

#include "platform/render/GraphicsFormat.h"

namespace render {

// What the graphics device supports. The headless device supports every format for every
// usage unless a setting says otherwise (tests, or a host that plays a weaker device).
class GraphicsSupport {
public:
    [[nodiscard]] static bool IsFormatSupported(GraphicsFormat format, FormatUsage usage);
    static void SetFormatSupported(GraphicsFormat format, FormatUsage usage, bool supported);
    // Drops the settings.
    static void Reset();
};

}  // namespace render
