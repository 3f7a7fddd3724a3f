/*
 * Stores exceptions rather than capabilities: a format and usage pair counts as supported until it
 * is put in the shared set.
 */
#include "platform/render/GraphicsSupport.h"

#include <set>
#include <utility>

namespace render {
namespace {

std::set<std::pair<GraphicsFormat, FormatUsage>>& Unsupported() {
    static std::set<std::pair<GraphicsFormat, FormatUsage>> unsupported;
    return unsupported;
}

}  // namespace

bool GraphicsSupport::IsFormatSupported(GraphicsFormat format, FormatUsage usage) {
    // None is refused before the set is consulted, so SetFormatSupported can't enable it.
    return format != GraphicsFormat::None && !Unsupported().contains({format, usage});
}

void GraphicsSupport::SetFormatSupported(GraphicsFormat format, FormatUsage usage, bool supported) {
    if (supported)
        Unsupported().erase({format, usage});
    else
        Unsupported().insert({format, usage});
}

void GraphicsSupport::Reset() { Unsupported().clear(); }

}  // namespace render
