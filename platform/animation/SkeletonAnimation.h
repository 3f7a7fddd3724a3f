#pragma once

#include <memory>
#include <string>

#include "platform/animation/AnimationState.h"
#include "platform/animation/Skeleton.h"
#include "platform/animation/SkeletonData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace anim {

// A 2D skeletal animation on a scene object: a skeleton and its animation state. Registered as
// "anim.SkeletonAnimation" with the fields
//   skeletonData (the SkeletonData document itself), initialSkinName, animationName, loop,
//   timeScale (default 1).
// On Awake the skeleton takes `initialSkinName` (when set) and the setup pose, and
// `animationName` (when set) starts on track 0. Each frame Update advances the state by
// Time::deltaTime() x timeScale; Update(delta) steps it by hand (also x timeScale).
class SkeletonAnimation : public engine::Behaviour {
public:
    SkeletonAnimation();

    [[nodiscard]] Skeleton& skeleton() noexcept { return skeleton_; }
    [[nodiscard]] AnimationState& state() noexcept { return state_; }
    [[nodiscard]] const std::shared_ptr<SkeletonData>& skeletonData() const noexcept { return skeletonData_; }
    // Replaces the data: the tracks end (End fires), the skeleton gets the new data in its setup
    // pose with the initial skin; state listeners stay.
    void SetSkeletonData(std::shared_ptr<SkeletonData> data);
    [[nodiscard]] bool valid() const noexcept { return skeletonData_ != nullptr; }

    [[nodiscard]] float timeScale() const noexcept { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    [[nodiscard]] const std::string& initialSkinName() const noexcept { return initialSkinName_; }
    void SetInitialSkinName(std::string skin) { initialSkinName_ = std::move(skin); }
    [[nodiscard]] const std::string& animationName() const noexcept { return animationName_; }
    [[nodiscard]] bool loop() const noexcept { return loop_; }

    void Awake() override;
    void Update() override;
    void Update(float delta);

    static void Reflect(engine::TypeBuilder<SkeletonAnimation>& b);

private:
    // Skeleton from the data, initial skin and animation; bad names are logged, not thrown.
    void Initialize();

    std::shared_ptr<SkeletonData> skeletonData_;
    std::string initialSkinName_;
    std::string animationName_;
    bool loop_ = false;
    float timeScale_ = 1.0f;
    Skeleton skeleton_;
    AnimationState state_;
    bool initialized_ = false;
};

}  // namespace anim
