#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/TypeBuilder.h"

namespace anim {

// How a legacy clip behaves at its end. Default on a state means "the clip's own mode";
// Default on a clip means Once.
enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, ClampForever = 8 };

// An event of a legacy clip: the method named `functionName` is called on the components of
// the animated object when the clip's time crosses `time` ("anim.AnimationEvent").
struct AnimationEvent {
    std::string functionName;
    float time = 0.0f;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;

    static void Reflect(engine::TypeBuilder<AnimationEvent>& b);
};

// A legacy animation clip ("anim.AnimationClip"), shared by reference: templates write it as an
// object of its fields, {"name": "attack", "length": 0.8, "wrapMode": 1,
// "events": [{"functionName": "OnHit", "time": 0.35}]}.
class AnimationClip {
public:
    std::string name;
    float length = 0.0f;
    WrapMode wrapMode = WrapMode::Default;
    bool legacy = true;

    [[nodiscard]] const std::vector<AnimationEvent>& events() const noexcept { return events_; }
    // Replaces the events (kept sorted by time, stable).
    void SetEvents(std::vector<AnimationEvent> events);
    void AddEvent(AnimationEvent event);

    static void Reflect(engine::TypeBuilder<AnimationClip>& b);

private:
    std::vector<AnimationEvent> events_;
};

}  // namespace anim
