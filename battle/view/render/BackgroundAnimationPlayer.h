#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/SkeletonGraphic.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// Plays a background animation of the login screen on an animator and a UI skeleton
// ("Project.BackgroundAnimationPlayer"). Fields: animator, skeleton, fadeOutInfo.
class BackgroundAnimationPlayer : public engine::Behaviour {
public:
    // What to play ("Project.BackgroundAnimationPlayer+PlayInfo"): an animator trigger and a
    // skeletal animation name.
    struct PlayInfo {
        std::string trigger;
        std::string skeletonState;

        static void Reflect(engine::TypeBuilder<PlayInfo>& b);
    };

    engine::Ref<anim::Animator> animator;
    engine::Ref<anim::SkeletonGraphic> skeleton;
    PlayInfo fadeOutInfo;

    // Sets the trigger when the animator is set and the trigger is not empty.
    void PlayAnimator(const std::string& trigger);
    // When the skeleton is set and the name is not empty: slots to the setup pose, the mesh
    // rebuilt at once, then `state` on track 0 without looping (an unknown name is logged).
    void PlaySkeleton(const std::string& state);
    void Play(const PlayInfo& info) { Play(info.trigger, info.skeletonState); }
    void Play(const std::string& trigger, const std::string& state);
    void FadeOut() { Play(fadeOutInfo); }

    static void Reflect(engine::TypeBuilder<BackgroundAnimationPlayer>& b);
};

// An asset type of the device-quality settings ("Project.DeviceQualityScriptable"), without
// fields or operations of its own.
struct DeviceQualityScriptable {
    static void Reflect(engine::TypeBuilder<DeviceQualityScriptable>& b) { b.Name("Project.DeviceQualityScriptable"); }
};

}  // namespace Project
