#include "platform/animation/AnimationClip.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace anim {

void AnimationEvent::Reflect(engine::TypeBuilder<AnimationEvent>& b) {
    b.Name("anim.AnimationEvent");
    b.Field("functionName", &AnimationEvent::functionName);
    b.Field("time", &AnimationEvent::time);
    b.Field("stringParameter", &AnimationEvent::stringParameter);
    b.Field("floatParameter", &AnimationEvent::floatParameter);
    b.Field("intParameter", &AnimationEvent::intParameter);
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
    std::stable_sort(events.begin(), events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    events_ = std::move(events);
}

void AnimationClip::AddEvent(AnimationEvent event) {
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

void AnimationClip::Reflect(engine::TypeBuilder<AnimationClip>& b) {
    b.Name("anim.AnimationClip");
    b.Field("name", &AnimationClip::name);
    b.Field("length", &AnimationClip::length);
    b.Field("wrapMode", &AnimationClip::wrapMode);
    b.Field("legacy", &AnimationClip::legacy);
    b.Property(
        "events", engine::FieldCodec<std::vector<AnimationEvent>>::TypeOf(),
        [](const AnimationClip& c) { return engine::FieldCodec<std::vector<AnimationEvent>>::Get(c.events()); },
        [](AnimationClip& c, const engine::Value& v) {
            std::vector<AnimationEvent> events;
            engine::FieldCodec<std::vector<AnimationEvent>>::Set(events, v);
            c.SetEvents(std::move(events));
        });
}

}  // namespace anim
