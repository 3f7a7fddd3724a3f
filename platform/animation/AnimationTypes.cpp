#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SkeletonAnimation.h"
#include "platform/animation/SkeletonGraphic.h"
#include "platform/animation/SpriteRenderer.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/TypeRegistry.h"

namespace anim {

void RegisterAnimationTypes() {
    auto& r = engine::TypeRegistry::BuiltIn();
    r.Register<AnimationEvent>();
    r.Register<AnimationClip>();
    r.Register<Animation>();
    r.Register<StateMachineBehaviour>();
    r.Register<Animator>();
    r.Register<SkeletonAnimation>();
    r.Register<SkeletonGraphic>();
    r.Register<SpriteRenderer>();
}

}  // namespace anim
