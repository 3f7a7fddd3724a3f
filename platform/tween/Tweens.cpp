/*
 * Keeps one list of shared tween handles and steps it from a behaviour that is made when first
 * needed. The factories build a tween and pass it through Add, which secures the updater before
 * appending. The list's own handle keeps a tween running even if the caller drops the one it got,
 * until an update finds it killed.
 */
#include "platform/tween/Tweens.h"

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace tween {
namespace {

class DelayTween : public Tween {
public:
    // Apply is left as the base class's empty one, so only the duration and OnComplete matter.
    explicit DelayTween(float seconds) : Tween(seconds) { SetEase(Ease::Linear); }
};

// Steps the library once per frame.
class TweenUpdater : public engine::Behaviour {
public:
    void Update() override { Tweens::Update(engine::Time::deltaTime()); }
};

struct State {
    std::vector<TweenHandle> tweens;
    engine::Ref<TweenUpdater> updater;
    // Tells a first use, where there is nothing to discard, from an updater that has since gone.
    bool hadUpdater = false;
};

State& Get() {
    static State state;
    return state;
}

void EnsureUpdater() {
    State& s = Get();
    if (s.updater) return;
    // The engine was reset under the library: its tweens went with the scenes they animated.
    if (s.hadUpdater) s.tweens.clear();
    auto* object = engine::GameObject::Create("[Tweens]");
    // Keeps the updater through scene loads; losing it would stop all stepping.
    engine::Object::DontDestroyOnLoad(object);
    s.updater = engine::Ref<TweenUpdater>(object->AddComponent<TweenUpdater>());
    s.hadUpdater = true;
}

template <class T>
std::shared_ptr<T> Added(std::shared_ptr<T> tween) {
    Tweens::Add(tween);
    return tween;
}

}  // namespace

void Tweens::Add(const TweenHandle& tween) {
    if (!tween) return;
    // Must run before the append, because it may clear the list and would take the new tween with
    // it.
    EnsureUpdater();
    Get().tweens.push_back(tween);
}

std::shared_ptr<ValueTween<float>> Tweens::To(ValueTween<float>::Getter getter, ValueTween<float>::Setter setter,
                                              float end, float duration) {
    return Added(std::make_shared<ValueTween<float>>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::To(ValueTween<glm::vec3>::Getter getter,
                                                  ValueTween<glm::vec3>::Setter setter, glm::vec3 end, float duration) {
    return Added(std::make_shared<ValueTween<glm::vec3>>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<TextTween> Tweens::Text(TextTween::Getter getter, TextTween::Setter setter, std::string end,
                                        float duration, ScrambleMode scramble, std::string scrambleChars) {
    return Added(std::make_shared<TextTween>(std::move(getter), std::move(setter), std::move(end), duration, scramble,
                                             std::move(scrambleChars)));
}

TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> callback) {
    auto tween = std::make_shared<DelayTween>(seconds);
    // Zero or negative seconds do not call back at once: the tween has duration 0 and completes in
    // a later Update.
    tween->OnComplete(std::move(callback));
    return Added(std::move(tween));
}

void Tweens::Update(float seconds) {
    // A tween added during the loop waits for the next Update, and one killed during it stays in
    // the copy but its Step returns at once.
    const std::vector<TweenHandle> live = Get().tweens;  // a step may add or kill tweens
    for (const auto& t : live) t->Step(seconds);
    // Works on the current list rather than the copy, so tweens added during the loop are kept.
    std::erase_if(Get().tweens, [](const TweenHandle& t) { return !t->IsActive(); });
}

std::size_t Tweens::ActiveCount() {
    std::size_t n = 0;
    // Killed tweens can linger until the next Update, so the list's size would count too many.
    for (const auto& t : Get().tweens) n += t->IsActive() ? 1 : 0;
    return n;
}

void Tweens::KillAll() {
    // Taking the list away first lets an OnKill callback add a tween without disturbing the loop;
    // such a tween is not killed here.
    const std::vector<TweenHandle> live = std::move(Get().tweens);
    Get().tweens.clear();
    for (const auto& t : live) t->Kill();
}

}  // namespace tween
