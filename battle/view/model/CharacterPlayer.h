#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "battle/core/BattleEnums.h"
#include "battle/view/model/CharacterModel.h"
#include "battle/view/model/GlobalCharacterData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace Project::BattleModule {

// Installed by the meta layer before any model loads.
class ICharacterConfig {
public:
    virtual ~ICharacterConfig() = default;
    // A format of the model template's address with the model id as {0}.
    virtual std::string GetModelAssetPath(const std::string& characterModelId) = 0;
    // Null when no scale data applies.
    virtual GlobalCharacterData* GetGlobalCharacterData() = 0;
    // The material of every sprite renderer of engine-animation models.
    virtual std::string GetSharedCharacterRenderMaterial() = 0;
};

// Shows one character model for a model id: loads its template, instantiates it as a child and
// keeps party, motion, speed, facing, visibility, named states and skin until the model is
// there. Its own motion clock reports motion events and returns once-played motions to Idle.
class CharacterPlayer : public engine::Behaviour {
public:
    using LoadedCallback = std::function<void(CharacterPlayer*)>;
    using MotionEventListener = std::function<void(CharacterPlayer*, CharacterMotion, int32_t)>;
    using OnceMotionEndListener = std::function<void(CharacterPlayer*, CharacterMotion)>;
    // Loads the asset at an address and calls back with it (null on failure, or never).
    using AssetLoader = std::function<void(const std::string& address, std::function<void(std::shared_ptr<engine::Object>)> onLoaded)>;

    [[nodiscard]] static ICharacterConfig* CharacterConfig();
    static void SetCharacterConfig(std::shared_ptr<ICharacterConfig> config);
    // Where model templates come from; AssetManager when none is installed.
    static void SetAssetLoader(AssetLoader loader);
    // Tests: forgets the configuration, the loader and the ticket counter.
    static void ResetForTests();

    [[nodiscard]] engine::Transform* transformCached();

    void LoadModelAsync(const std::string& characterModelId) { LoadModelAsyncWithLabel(characterModelId, {}, nullptr); }
    void LoadModelAsync(const std::string& characterModelId, LoadedCallback onComplete) {
        LoadModelAsyncWithLabel(characterModelId, {}, std::move(onComplete));
    }
    void LoadModelAsyncWithLabel(const std::string& characterModelId, const std::string& assetLabel) {
        LoadModelAsyncWithLabel(characterModelId, assetLabel, nullptr);
    }
    void LoadModelAsyncWithLabel(const std::string& characterModelId, const std::string& assetLabel, LoadedCallback onComplete);
    void Dispose();

    void SetMotionEventListener(MotionEventListener listener) { motionEventListener_ = std::move(listener); }
    void SetOnceMotionEndListener(OnceMotionEndListener listener) { onceMotionEndListener_ = std::move(listener); }

    [[nodiscard]] CharacterModel* GetCharacterModel() const { return characterModel_.get(); }
    [[nodiscard]] float GetPerformanceScale() const;
    [[nodiscard]] float GetPushRadius() const;
    [[nodiscard]] glm::vec2 GetPushOffset() const;
    [[nodiscard]] float GetMass() const;
    [[nodiscard]] physics2d::RigidbodyType2D GetRigidbodyType() const;

    void SetParty(Party party);
    void SetVisible(bool visible);
    [[nodiscard]] bool IsVisible() const noexcept { return isModelVisible_; }
    void SwitchMotion(CharacterMotion motion) { SwitchMotion(motion, false); }
    void SwitchMotion(CharacterMotion motion, bool isForceSwitchOnAttack);
    void SetStateEnabled(const std::string& stateName, bool enabled);
    [[nodiscard]] bool IsStateEnabled(const std::string& stateName) const;
    void ResetAllStateDefault();
    void SetFacing(bool isRight);
    [[nodiscard]] bool IsFacingRight() const noexcept { return facingScale_ == 1; }
    // Cache warming for walks over many players (addresses only; then what they point to).
    void PrefetchFields() const noexcept {
        __builtin_prefetch(&characterModel_);
        __builtin_prefetch(&facingScale_);
        __builtin_prefetch(&transformCached_);
    }
    void PrefetchTransform() const noexcept {
        if (transformCached_) __builtin_prefetch(transformCached_);
        __builtin_prefetch(characterModel_.identity());
    }
    void SetMotionSpeed(float speed);
    void SetSkeletonSkin(const std::string& skinName);

    // "" when no request is held.
    [[nodiscard]] const std::string& characterModelId() const noexcept { return characterModelId_; }
    [[nodiscard]] Party characterParty() const noexcept { return characterParty_; }
    [[nodiscard]] CharacterMotion currentMotion() const noexcept { return currentMotion_; }
    [[nodiscard]] float motionSpeed() const noexcept { return motionSpeed_; }
    [[nodiscard]] float motionTime() const noexcept { return motionTime_; }
    [[nodiscard]] int64_t loadingThreadId() const noexcept { return loadingThreadId_; }
    [[nodiscard]] const std::string& skeletonSkinKeep() const noexcept { return skeletonSkinKeep_; }
    [[nodiscard]] const engine::OrderedMap<std::string, bool>& stateEnables() const noexcept { return stateEnables_; }

    void Start() override;
    void OnEnable() override;
    void Update() override;
    // The per-frame step with an explicit frame time.
    void Step(float deltaTime);

    static void Reflect(engine::TypeBuilder<CharacterPlayer>& type);

private:
    void switchMotionInternal(CharacterMotion motion, bool isForceSwitchOnAttack);
    void onLoaded(int64_t ticket, const std::shared_ptr<engine::Object>& asset, const LoadedCallback& onComplete);
    void refreshModel();

    std::string characterModelId_;
    Party characterParty_ = Party::Player;
    CharacterMotion currentMotion_ = CharacterMotion::Idle;
    engine::OrderedMap<std::string, bool> stateEnables_;
    engine::Ref<CharacterModel> characterModel_;
    engine::Ref<engine::Transform> characterModelTransform_;
    int64_t loadingThreadId_ = -1;
    int32_t facingScale_ = 1;
    MotionEventListener motionEventListener_;
    OnceMotionEndListener onceMotionEndListener_;
    float motionSpeed_ = 1.0f;
    float motionTime_ = 0.0f;
    bool isModelVisible_ = true;
    bool refreshModelFlag_ = false;
    bool isForceSwitchOnAttack_ = false;
    std::string skeletonSkinKeep_;
    engine::Transform* transformCached_ = nullptr;
};

}  // namespace Project::BattleModule
