/*
 * Keeps a shared list of the enabled raycasters in the order they were enabled; both OnDisable and
 * the destructor remove an entry, so no destroyed raycaster stays listed.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>

namespace ui {
namespace {

std::vector<GraphicRaycaster*>& Enabled() {
    static std::vector<GraphicRaycaster*> enabled;
    return enabled;
}

void Forget(GraphicRaycaster* raycaster) { std::erase(Enabled(), raycaster); }

}  // namespace

const std::vector<GraphicRaycaster*>& GraphicRaycaster::enabledRaycasters() { return Enabled(); }

void GraphicRaycaster::OnEnable() {
    // The search keeps a repeated OnEnable from listing the raycaster twice.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void GraphicRaycaster::OnDisable() { Forget(this); }

GraphicRaycaster::~GraphicRaycaster() { Forget(this); }

}  // namespace ui
