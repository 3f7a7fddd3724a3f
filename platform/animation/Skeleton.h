#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/SkeletonData.h"

namespace anim {

// A skeleton instance: its current skin and whether its bones and slots are at the setup pose
// (true after SetToSetupPose until an animation is applied).
class Skeleton {
public:
    Skeleton() = default;
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    [[nodiscard]] const std::shared_ptr<const SkeletonData>& data() const noexcept { return data_; }
    // "" while no skin was set (the data's "default" skin shows).
    [[nodiscard]] const std::string& skinName() const noexcept { return skinName_; }
    // Throws std::invalid_argument("Skin not found: <name>") for a skin the data lacks; the
    // current skin is kept then.
    void SetSkin(std::string_view skinName);

    void SetToSetupPose();
    void SetBonesToSetupPose() { bonesAtSetupPose_ = true; }
    void SetSlotsToSetupPose() { slotsAtSetupPose_ = true; }
    [[nodiscard]] bool bonesAtSetupPose() const noexcept { return bonesAtSetupPose_; }
    [[nodiscard]] bool slotsAtSetupPose() const noexcept { return slotsAtSetupPose_; }
    [[nodiscard]] bool isAtSetupPose() const noexcept { return bonesAtSetupPose_ && slotsAtSetupPose_; }
    // Called when an animation pose is applied.
    void MarkPosed() { bonesAtSetupPose_ = slotsAtSetupPose_ = false; }

private:
    std::shared_ptr<const SkeletonData> data_;
    std::string skinName_;
    bool bonesAtSetupPose_ = true;
    bool slotsAtSetupPose_ = true;
};

}  // namespace anim
