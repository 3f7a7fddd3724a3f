/*
 * Builds one tween from the component's settings and forwards play requests to it. Awake makes the
 * tween and OnDestroy kills it; while there is none, the requests do nothing. The settings are
 * read when the tween is made, so later edits take effect only once it is recreated.
 */
#include "platform/tween/TweenAnimation.h"

#include <cmath>

#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

namespace tween {

void TweenAnimation::CreateTween() {
    engine::Transform* t = transform();
    if (!t || !isValid) return;
    // The closures hold this reference and test it on each call, because the shared tween list can
    // keep the tween after its target has gone. Reads then give a neutral value, which is 1 for
    // scale and 0 otherwise, and writes are dropped.
    const engine::Ref<engine::Transform> target(t);
    ValueTween<glm::vec3>::Getter get;
    ValueTween<glm::vec3>::Setter set;
    switch (animationType) {
        case TweenAnimationType::LocalMove:
            get = [target] { return target ? target->localPosition() : glm::vec3(0.0f); };
            set = [target](const glm::vec3& v) { if (target) target->SetLocalPosition(v); };
            break;
        case TweenAnimationType::LocalRotate:
            get = [target] { return target ? target->localEulerAngles() : glm::vec3(0.0f); };
            set = [target](const glm::vec3& v) { if (target) target->SetLocalEulerAngles(v); };
            break;
        case TweenAnimationType::Scale:
            get = [target] { return target ? target->localScale() : glm::vec3(1.0f); };
            set = [target](const glm::vec3& v) { if (target) target->SetLocalScale(v); };
            break;
    }
    // This call also puts the tween on the library's update list, so tween_ is not its only owner.
    auto made = Tweens::To(std::move(get), std::move(set), endValue, duration);
    made->SetEase(easeType).SetDelay(delay).SetAutoKill(autoKill);
    // Pausing here comes before the first step, so the target has not moved and its start value is
    // still unread.
    if (!autoPlay) made->Pause();
    tween_ = made;
}

void TweenAnimation::PlayForward() { if (tween_) tween_->PlayForward(); }
void TweenAnimation::PlayBackwards() { if (tween_) tween_->PlayBackwards(); }
void TweenAnimation::Complete() { if (tween_) tween_->Complete(); }
void TweenAnimation::Restart() { if (tween_) tween_->Restart(); }
void TweenAnimation::Rewind() { if (tween_) tween_->Rewind(); }

void TweenAnimation::Kill() {
    // Must come before the reset: dropping the handle alone would leave the update list stepping
    // the tween.
    if (tween_) tween_->Kill();
    tween_.reset();
}

void TweenAnimation::RecreateTween() {
    Kill();
    const bool play = autoPlay;
    // Turned off for a moment so that CreateTween pauses the new tween, then put back so the
    // stored setting is unchanged.
    autoPlay = false;
    CreateTween();
    autoPlay = play;
}

void TweenAnimation::ForceInit() {
    // Has to be set first, since CreateTween makes nothing while isValid is false.
    isValid = true;
    RecreateTween();
    if (tween_) tween_->ForceInit();
}

void TweenAnimation::Awake() { CreateTween(); }

void TweenAnimation::OnDestroy() { Kill(); }

void TweenAnimation::Reflect(engine::TypeBuilder<TweenAnimation>& b) {
    b.Name("tween.TweenAnimation");
    b.Field("animationType", &TweenAnimation::animationType);
    b.Field("endValue", &TweenAnimation::endValue);
    // A property rather than a plain field, so that the value can be checked. It is decoded into a
    // local first, which leaves the old duration in place when NaN, infinity or a negative number
    // is refused; 0 is accepted.
    b.Property("duration", engine::FieldCodec<float>::TypeOf(),
               [](const TweenAnimation& a) { return engine::FieldCodec<float>::Get(a.duration); },
               [](TweenAnimation& a, const engine::Value& v) {
                   float d = 0.0f;
                   engine::FieldCodec<float>::Set(d, v);
                   if (!std::isfinite(d) || d < 0.0f) throw engine::TypeMismatchError("duration must be 0 or more seconds");
                   a.duration = d;
               });
    b.Field("delay", &TweenAnimation::delay);
    b.Field("easeType", &TweenAnimation::easeType);
    b.Field("autoPlay", &TweenAnimation::autoPlay);
    b.Field("autoKill", &TweenAnimation::autoKill);
    b.Field("isValid", &TweenAnimation::isValid);
}

}  // namespace tween
