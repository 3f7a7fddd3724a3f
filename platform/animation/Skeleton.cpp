#include "platform/animation/Skeleton.h"

#include <stdexcept>

namespace anim {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

void Skeleton::SetSkin(std::string_view skinName) {
    if (!data_ || !data_->HasSkin(skinName)) throw std::invalid_argument("Skin not found: " + std::string(skinName));
    skinName_ = std::string(skinName);
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

}  // namespace anim
