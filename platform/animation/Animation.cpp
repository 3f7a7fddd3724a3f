#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/animation/detail/TimelineWalk.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace anim {

WrapMode AnimationClipState::effectiveWrapMode() const noexcept {
    if (wrapMode_ != WrapMode::Default) return wrapMode_;
    if (clip_ && clip_->wrapMode != WrapMode::Default) return clip_->wrapMode;
    return WrapMode::Once;
}

void Animation::Reflect(engine::TypeBuilder<Animation>& b) {
    b.Name("anim.Animation");
    b.Field("clip", &Animation::clip_);
    b.Field("clips", &Animation::clips_);
    b.Field("playAutomatically", &Animation::playAutomatically_);
    b.Field("wrapMode", &Animation::wrapMode_);
}

void Animation::SetWrapMode(WrapMode mode) {
    wrapMode_ = mode;
    for (auto& s : states_) s->wrapMode_ = mode;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) return;
    auto state = std::make_unique<AnimationClipState>(name, std::move(clip));
    state->wrapMode_ = wrapMode_;
    for (auto& s : states_) {
        if (s->name_ == name) {
            s = std::move(state);
            return;
        }
    }
    states_.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [&](const auto& s) { return s->name_ == name; });
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
    const AnimationClipState* s = GetState(name);
    return s ? s->clip_ : nullptr;
}

AnimationClipState* Animation::GetState(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

bool Animation::Play() {
    if (!clip_) return false;
    if (!GetState(clip_->name)) AddClip(clip_, clip_->name);
    return Play(clip_->name);
}

bool Animation::Play(std::string_view name) {
    AnimationClipState* target = GetState(name);
    if (!target) {
        engine::Debug::LogWarning("The animation state " + std::string(name) + " could not be played because it couldn't be found!");
        return false;
    }
    for (auto& s : states_) {
        if (s.get() != target && s->playing_) {
            s->playing_ = false;
            s->SetTime(0.0);
        }
    }
    if (!target->playing_) {
        target->playing_ = true;
        target->SetTime(0.0);
    }
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) {
        s->playing_ = false;
        s->SetTime(0.0);
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationClipState* s = GetState(name)) {
        s->playing_ = false;
        s->SetTime(0.0);
    }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationClipState* s = GetState(name);
    return s && s->playing_;
}

void Animation::Awake() {
    for (const auto& c : clips_)
        if (c && !GetState(c->name)) AddClip(c, c->name);
    if (clip_ && !GetState(clip_->name)) AddClip(clip_, clip_->name);
}

void Animation::Start() {
    if (playAutomatically_) Play();
}

void Animation::Update() { Update(engine::Time::deltaTime()); }

void Animation::Update(float delta) {
    std::vector<AnimationClipState*> playing;
    for (auto& s : states_)
        if (s->playing_) playing.push_back(s.get());
    for (AnimationClipState* s : playing)
        if (Holds(s) && s->playing_) AdvanceState(*s, delta);
}

bool Animation::Holds(const AnimationClipState* state) const {
    return std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return s.get() == state; });
}

void Animation::AdvanceState(AnimationClipState& state, double delta) {
    double step = delta * state.speed_;
    if (!(step > 0.0) || !std::isfinite(step + state.time_)) step = 0.0;
    const std::shared_ptr<AnimationClip> clip = state.clip_;
    const WrapMode mode = state.effectiveWrapMode();
    const double length = clip->length > 0.0f ? clip->length : 0.0;
    const double previous = state.time_;
    double now = previous + step;
    const bool loop = mode == WrapMode::Loop;
    if (!loop) now = std::min(now, length);
    const bool fromStart = !state.advanced_;
    state.advanced_ = true;
    state.time_ = now;

    const std::vector<AnimationEvent> events = clip->events();
    AnimationClipState* self = &state;
    auto alive = [&] { return Holds(self) && self->playing_; };
    const bool walked = detail::WalkTimeline(
        previous, now, length, loop, fromStart, events.size(), [&](std::size_t k) { return static_cast<double>(events[k].time); },
        [&](std::size_t k) {
            Deliver(events[k], *clip);
            return alive();
        },
        [] { return true; });
    if (walked && mode == WrapMode::Once && now >= length && alive()) {
        state.playing_ = false;
        state.SetTime(0.0);
    }
}

void Animation::Deliver(const AnimationEvent& event, const AnimationClip& clip) {
    engine::GameObject* go = gameObject();
    if (!go) return;
    const engine::Value argument = engine::Value::FromObject(std::make_shared<AnimationEvent>(event), "anim.AnimationEvent");
    bool received = false;
    for (engine::Component* c : go->GetComponents<engine::Component>()) {
        const engine::TypeInfo* info = engine::TypeRegistry::FindAnywhere(typeid(*c));
        const engine::MethodInfo* method = info ? info->FindMethod(event.functionName) : nullptr;
        if (!method || method->isStatic) continue;
        received = true;
        try {
            method->invoke(dynamic_cast<void*>(c), std::span<const engine::Value>(&argument, 1));
        } catch (const std::exception& e) {
            engine::Debug::LogError("AnimationEvent '" + event.functionName + "' failed: " + e.what());
        }
    }
    if (!received)
        engine::Debug::LogWarning("AnimationEvent '" + event.functionName + "' on clip '" + clip.name + "' has no receiver");
}

}  // namespace anim
