/*
 * Gathers the tween animations of an object once and then runs one operation over the whole list.
 * Each public operation hands its optional list and a small step to one shared loop, which stores
 * a given list for later calls before stepping through it. Collection happens in Awake, so the
 * automatic play in Start finds the list filled.
 */
#include "ui/TweenPlayer.h"

#include "platform/core/GameObject.h"

namespace Project {

template <class Step>
void TweenPlayer::Drive(std::optional<TweenList> tweens, Step step) {
    // value_or copies the stored list, so a step that replaces it does not disturb the loop.
    for (const auto& animation : CheckTweens(std::move(tweens)).value_or(TweenList{}))
        if (animation) step(*animation);
}

void TweenPlayer::PlayForward(std::optional<TweenList> tweens) {
    Drive(std::move(tweens), [](tween::TweenAnimation& a) { a.PlayForward(); });
}
void TweenPlayer::PlayBackwards(std::optional<TweenList> tweens) {
    Drive(std::move(tweens), [](tween::TweenAnimation& a) { a.PlayBackwards(); });
}
void TweenPlayer::Complete(std::optional<TweenList> tweens) {
    Drive(std::move(tweens), [](tween::TweenAnimation& a) { a.Complete(); });
}
void TweenPlayer::Restart(std::optional<TweenList> tweens) {
    Drive(std::move(tweens), [](tween::TweenAnimation& a) { a.Restart(); });
}
void TweenPlayer::Rewind(std::optional<TweenList> tweens) {
    Drive(std::move(tweens), [](tween::TweenAnimation& a) { a.Rewind(); });
}
void TweenPlayer::ForceInit() {
    Drive(std::nullopt, [](tween::TweenAnimation& a) { a.ForceInit(); });
}

const std::optional<TweenPlayer::TweenList>& TweenPlayer::CheckTweens(std::optional<TweenList> tweens) {
    // A given list that is empty still replaces the stored one; without a list the stored one
    // stays.
    if (tweens) tweens_ = std::move(tweens);
    // Counts entries whose animation is gone too: three entries with one gone give 3, though two
    // are stepped.
    length_ = tweens_ ? static_cast<int>(tweens_->size()) : 0;
    return tweens_;
}

void TweenPlayer::Awake() {
    std::vector<tween::TweenAnimation*> found =
        controlChild ? gameObject()->GetComponentsInChildren<tween::TweenAnimation>() : gameObject()->GetComponents<tween::TweenAnimation>();
    tweens_ = TweenList(found.begin(), found.end());
    length_ = static_cast<int>(tweens_->size());
}

void TweenPlayer::Start() {
    if (playOnAwake) PlayForward();
}

void TweenPlayer::Reflect(engine::TypeBuilder<TweenPlayer>& b) {
    b.Name("Project.TweenPlayer");
    b.Field("controlChild", &TweenPlayer::controlChild);
    b.Field("playOnAwake", &TweenPlayer::playOnAwake);
}

}  // namespace Project
