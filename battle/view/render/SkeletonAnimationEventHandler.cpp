/*
 * Turns animation starts into delayed scene events. InitializeAnimationEvents files the mappings
 * and subscribes to the skeleton's Start event; from then on OnAnimationStart looks up each
 * started animation by name and launches a routine that waits and then invokes the event.
 */
#include "battle/view/render/SkeletonAnimationEventHandler.h"

#include "platform/animation/TrackEntry.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Wait.h"

namespace Project {

void EngineEventWithDelay::Reflect(engine::TypeBuilder<EngineEventWithDelay>& b) {
    b.Name("Project.EngineEventWithDelay");
    b.Field("engineEvent", &EngineEventWithDelay::engineEvent);
    b.Field("delay", &EngineEventWithDelay::delay);
}

void AnimationEventMapping::Reflect(engine::TypeBuilder<AnimationEventMapping>& b) {
    b.Name("Project.AnimationEventMapping");
    b.Field("animationName", &AnimationEventMapping::animationName);
    b.Field("engineEvent", &AnimationEventMapping::engineEvent);
}

void SkeletonAnimationEventHandler::InitializeAnimationEvents() {
    for (const AnimationEventMapping& mapping : animationEventMappings) animationEvents.set(mapping.animationName, mapping.engineEvent);
    anim::SkeletonAnimation* skeleton = skeletonAnimation.get();
    // A repeated call still refreshes the map but does not subscribe again, since a second
    // listener would fire each event twice. Without a skeleton the mappings are filed and nothing
    // listens.
    if (!skeleton || started_.active()) return;
    started_ = skeleton->state().Start.Subscribe([this](anim::TrackEntry& entry) { OnAnimationStart(entry); });
}

void SkeletonAnimationEventHandler::OnAnimationStart(anim::TrackEntry& entry) {
    const EngineEventWithDelay* event = animationEvents.get(entry.animationName());
    if (!event) return;
    engine::Routines::Start(*this, InvokeAfterDelay(*event));
}

// The event is taken by value so that the coroutine holds its own copy: the caller's pointer leads
// into animationEvents, whose entry may be replaced during the wait.
engine::Routine SkeletonAnimationEventHandler::InvokeAfterDelay(EngineEventWithDelay event) {
    co_await engine::WaitForSeconds(event.delay);
    event.engineEvent.Invoke();
}

void SkeletonAnimationEventHandler::OnDestroy() {
    // The listener points at this handler: it must not outlive it.
    started_.Reset();
}

void SkeletonAnimationEventHandler::Reflect(engine::TypeBuilder<SkeletonAnimationEventHandler>& b) {
    b.Name("Project.SkeletonAnimationEventHandler");
    b.Field("skeletonAnimation", &SkeletonAnimationEventHandler::skeletonAnimation);
    b.Field("animationEventMappings", &SkeletonAnimationEventHandler::animationEventMappings);
}

}  // namespace Project
