/*
 * Finds the rectangle through the object's transform on each call.
 */
#include "platform/ui/UIBehaviour.h"

#include "platform/ui/RectTransform.h"

namespace ui {

RectTransform* UIBehaviour::rectTransform() const { return RectTransform::Of(transform()); }

}  // namespace ui
