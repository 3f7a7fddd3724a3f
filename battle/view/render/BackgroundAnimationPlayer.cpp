#include "battle/view/render/BackgroundAnimationPlayer.h"

#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/FieldCodec.h"

namespace Project {

void BackgroundAnimationPlayer::PlayInfo::Reflect(engine::TypeBuilder<PlayInfo>& b) {
    b.Name("Project.BackgroundAnimationPlayer+PlayInfo");
    b.Field("trigger", &PlayInfo::trigger);
    b.Field("skeletonState", &PlayInfo::skeletonState);
}

void BackgroundAnimationPlayer::PlayAnimator(const std::string& trigger) {
    if (animator && !trigger.empty()) animator->SetTrigger(trigger);
}

void BackgroundAnimationPlayer::PlaySkeleton(const std::string& state) {
    if (!skeleton || state.empty()) return;
    skeleton->skeleton().SetSlotsToSetupPose();
    skeleton->UpdateMesh();
    try {
        skeleton->state().SetAnimation(0, state, false);
    } catch (const std::invalid_argument& e) {
        engine::Debug::LogError(e.what());
    }
}

void BackgroundAnimationPlayer::Play(const std::string& trigger, const std::string& state) {
    PlayAnimator(trigger);
    PlaySkeleton(state);
}

void BackgroundAnimationPlayer::Reflect(engine::TypeBuilder<BackgroundAnimationPlayer>& b) {
    b.Name("Project.BackgroundAnimationPlayer");
    b.Field("animator", &BackgroundAnimationPlayer::animator);
    b.Field("skeleton", &BackgroundAnimationPlayer::skeleton);
    b.Field("fadeOutInfo", &BackgroundAnimationPlayer::fadeOutInfo);
    b.Method("FadeOut", [](BackgroundAnimationPlayer& self, std::span<const engine::Value>) {
        self.FadeOut();
        return engine::Value();
    });
    b.Method("Play", [](BackgroundAnimationPlayer& self, std::span<const engine::Value> args) {
        if (args.size() != 2) throw std::invalid_argument("Play takes a trigger and a skeleton state");
        self.Play(engine::codec::ToString(args[0]), engine::codec::ToString(args[1]));
        return engine::Value();
    });
}

}  // namespace Project
