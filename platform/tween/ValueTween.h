#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace tween {

// A tween of a value read and written through a getter and a setter (float, vectors):
// from the getter's value at start-up to `end`, linearly in the eased progress.
template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    [[nodiscard]] const T& startValue() const noexcept { return start_; }
    [[nodiscard]] const T& endValue() const noexcept { return end_; }

protected:
    void Startup() override { start_ = getter_ ? getter_() : T{}; }
    void Apply(float eased) override {
        if (setter_) setter_(eased >= 1.0f ? end_ : (eased <= 0.0f ? start_ : T(start_ + (end_ - start_) * eased)));
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
};

}  // namespace tween
