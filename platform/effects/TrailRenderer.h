#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace fx {

// A trail behind a moving object ("fx.TrailRenderer"); nothing is drawn headless. `time` is
// how long, in seconds, a trail point lasts. Fields: time (default 5), emitting (true).
class TrailRenderer : public engine::Behaviour {
public:
    [[nodiscard]] float time() const noexcept { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    [[nodiscard]] bool emitting() const noexcept { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }

    static void Reflect(engine::TypeBuilder<TrailRenderer>& b);

private:
    float time_ = 5.0f;
    bool emitting_ = true;
};

}  // namespace fx
