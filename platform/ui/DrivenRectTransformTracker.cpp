/*
 * Records driven properties as a plain list of entries and combines them on lookup.
 */
#include "platform/ui/DrivenRectTransformTracker.h"

#include "platform/ui/RectTransform.h"

namespace ui {

void DrivenRectTransformTracker::Add(const engine::Object* driver, RectTransform* rect, DrivenTransformProperties properties) {
    if (rect) entries_.push_back({driver, engine::Ref<RectTransform>(rect), properties});
}

DrivenTransformProperties DrivenRectTransformTracker::DrivenOf(const RectTransform* rect) const {
    DrivenTransformProperties out = DrivenTransformProperties::None;
    // Repeated entries for one rectangle are merged by OR; the `rect` test keeps a null argument
    // from matching an entry whose reference is null.
    for (const Entry& e : entries_)
        if (e.rect.get() == rect && rect) out = out | e.properties;
    return out;
}

}  // namespace ui
