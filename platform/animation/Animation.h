#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationClipState.h"
#include "platform/core/Behaviour.h"

namespace anim {

// The legacy animation component ("anim.Animation"): named clip states, one playing at a time.
// Fields: clip (the default clip), clips (added under their names on Awake), playAutomatically
// (default true: the default clip plays at Start), wrapMode.
// While a state plays, its time advances by delta x speed; a clip event is delivered each time
// the time crosses it (every loop) by calling the registered method named after its
// functionName, with the event as its one argument, on every component of this object that
// has one. Once: the state stops and rewinds at the end; Loop wraps; ClampForever holds the end.
class Animation : public engine::Behaviour {
public:
    [[nodiscard]] const std::shared_ptr<AnimationClip>& clip() const noexcept { return clip_; }
    void SetClip(std::shared_ptr<AnimationClip> clip) { clip_ = std::move(clip); }
    [[nodiscard]] bool playAutomatically() const noexcept { return playAutomatically_; }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }
    [[nodiscard]] WrapMode wrapMode() const noexcept { return wrapMode_; }
    // Also sets the mode of every state.
    void SetWrapMode(WrapMode mode);

    // Adds (or replaces) the state `name` playing `clip`. A null clip is ignored.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
    void RemoveClip(std::string_view name);
    [[nodiscard]] int GetClipCount() const noexcept { return static_cast<int>(states_.size()); }
    [[nodiscard]] std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    // The state of that name; null when none. Valid until the state is removed or replaced.
    [[nodiscard]] AnimationClipState* GetState(std::string_view name) const;

    // Plays the default clip (added as a state under its name when missing); false without one.
    bool Play();
    // Plays the state, stopping the others; a state already playing goes on. False (and a
    // warning) when there is no such state.
    bool Play(std::string_view name);
    // Stops and rewinds every state / one state.
    void Stop();
    void Stop(std::string_view name);
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool IsPlaying(std::string_view name) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Advances the playing states by `delta` seconds (manual stepping).
    void Update(float delta);

    static void Reflect(engine::TypeBuilder<Animation>& b);

private:
    void AdvanceState(AnimationClipState& state, double delta);
    [[nodiscard]] bool Holds(const AnimationClipState* state) const;
    void Deliver(const AnimationEvent& event, const AnimationClip& clip);

    std::shared_ptr<AnimationClip> clip_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;
    std::vector<std::unique_ptr<AnimationClipState>> states_;
};

}  // namespace anim
