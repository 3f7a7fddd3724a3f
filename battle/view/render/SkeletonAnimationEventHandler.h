#pragma once

#include <string>
#include <vector>

#include "platform/animation/SkeletonAnimation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeBuilder.h"

namespace anim {
class TrackEntry;
}

namespace Project {

// A scene event fired a delay (seconds of game time) after something ("Project.EngineEventWithDelay").
struct EngineEventWithDelay {
    engine::SceneEvent engineEvent;
    float delay = 0.0f;

    static void Reflect(engine::TypeBuilder<EngineEventWithDelay>& b);
};

// The event of one animation ("Project.AnimationEventMapping").
struct AnimationEventMapping {
    std::string animationName;
    EngineEventWithDelay engineEvent;

    static void Reflect(engine::TypeBuilder<AnimationEventMapping>& b);
};

// Fires scene events a delay after skeletal animations start
// ("Project.SkeletonAnimationEventHandler"). At start the mappings are filed by animation
// name (a later mapping of a name replaces an earlier one); each start of a filed animation
// starts its own timed routine, never cancelled when the animation changes. Fields:
// skeletonAnimation, animationEventMappings.
class SkeletonAnimationEventHandler : public engine::Behaviour {
public:
    engine::Ref<anim::SkeletonAnimation> skeletonAnimation;
    std::vector<AnimationEventMapping> animationEventMappings;
    engine::OrderedMap<std::string, EngineEventWithDelay> animationEvents;

    void InitializeAnimationEvents();
    void OnAnimationStart(anim::TrackEntry& entry);

    void Start() override { InitializeAnimationEvents(); }
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<SkeletonAnimationEventHandler>& b);

private:
    engine::Routine InvokeAfterDelay(EngineEventWithDelay event);

    engine::Subscription started_;
};

}  // namespace Project
