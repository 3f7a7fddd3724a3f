#include "platform/animation/SkeletonAnimation.h"

#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace anim {

SkeletonAnimation::SkeletonAnimation() = default;

void SkeletonAnimation::Reflect(engine::TypeBuilder<SkeletonAnimation>& b) {
    b.Name("anim.SkeletonAnimation");
    b.Field("skeletonData", &SkeletonAnimation::skeletonData_);
    b.Field("initialSkinName", &SkeletonAnimation::initialSkinName_);
    b.Field("animationName", &SkeletonAnimation::animationName_);
    b.Field("loop", &SkeletonAnimation::loop_);
    b.Field("timeScale", &SkeletonAnimation::timeScale_);
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<SkeletonData> data) {
    skeletonData_ = std::move(data);
    Initialize();
}

void SkeletonAnimation::Awake() {
    if (!initialized_) Initialize();
}

void SkeletonAnimation::Initialize() {
    initialized_ = true;
    state_.SetData(skeletonData_);
    skeleton_ = Skeleton(skeletonData_);
    if (!skeletonData_) return;
    const std::string& dataName = skeletonData_->name();
    try {
        if (!initialSkinName_.empty()) skeleton_.SetSkin(initialSkinName_);
    } catch (const std::invalid_argument& e) {
        engine::Debug::LogWarning(dataName + ": " + e.what());
    }
    skeleton_.SetToSetupPose();
    try {
        if (!animationName_.empty()) state_.SetAnimation(0, animationName_, loop_);
    } catch (const std::invalid_argument& e) {
        engine::Debug::LogWarning(dataName + ": " + e.what());
    }
}

void SkeletonAnimation::Update() { Update(engine::Time::deltaTime()); }

void SkeletonAnimation::Update(float delta) {
    if (!initialized_) Initialize();
    state_.Update(delta * timeScale_);
    state_.Apply(skeleton_);
}

}  // namespace anim
