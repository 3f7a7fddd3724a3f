#include "platform/animation/SkeletonGraphic.h"

#include "platform/core/TypeRegistry.h"

namespace anim {

void SkeletonGraphic::Reflect(engine::TypeBuilder<SkeletonGraphic>& b) {
    b.Name("anim.SkeletonGraphic");
    b.Base<SkeletonAnimation>();
}

}  // namespace anim
