#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/core/BattleEnums.h"
#include "battle/view/fighters/CharacterCollection.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace bt {
class BehaviorTree;
class HasReceivedEvent;
class SharedVariable;
}  // namespace bt

namespace physics2d {
class CircleCollider2DComponent;
class Rigidbody2DComponent;
}  // namespace physics2d

namespace Project::BattleModule {

class CharacterPlayer;
class EffectModule;
class FighterViewPool;
class IBattleWorld;
class SharedData;

// The scene component of one fighter entity (character, minion or projectile): the logical
// motion clock and its events, the push body, the smoothed model position, the character
// player and the fighter's behaviour tree. Created, reused and never destroyed by its pool.
class FighterView : public engine::Behaviour {
public:
    using MotionEventListener = std::function<void(int entity, CharacterMotion motion, int eventIndex)>;

    // What ClearVisualize hands back to the pool. Pools key their stacks by the full strings;
    // the hashes are the one string hash of those strings (0 for none).
    struct ReleasedVisuals {
        engine::Ref<CharacterPlayer> characterPlayer;
        std::string characterModelId;
        int32_t characterModelIdHash = 0;
        engine::Ref<engine::GameObject> characterSceneObject;
        std::string characterId;
        int32_t characterIdHash = 0;
        engine::Ref<engine::GameObject> minionSceneObject;
        std::string minionName;
        int32_t minionNameHash = 0;
        engine::Ref<engine::GameObject> projectileSceneObject;
        std::string projectileName;
        int32_t projectileNameHash = 0;
    };

    FighterView();
    ~FighterView() override;

    // --- Binding and identity -------------------------------------------------------------
    bool isUsing = false;
    engine::Ref<FighterViewPool> fighterPool;
    // The BattleWorld component (an IBattleWorld); engine null once destroyed.
    engine::Ref<engine::Object> battleWorld;
    // Set at construction and never cleared: the collider switches below then always turn
    // their collider off (the push tasks switch the push collider directly).
    bool isForceDisableColliders = true;
    engine::Ref<physics2d::CircleCollider2DComponent> pushCollider;
    engine::Ref<physics2d::CircleCollider2DComponent> hitCollider;
    engine::Ref<physics2d::Rigidbody2DComponent> pushRigidbody;
    // Child "Direction"; its forward axis is the fighter's heading.
    engine::Ref<engine::Transform> direction;
    bool isPhysicMoveFlag = false;
    glm::vec3 physicMoveFrom{0.0f};
    glm::vec3 physicMoveTo{0.0f};
    bool addedForceFlag = false;
    float motionTime = 0.0f;
    float moduleSpeed = 1.0f;
    bool behaviorEnabled = false;
    MotionEventListener characterMotionEventListener;
    glm::vec3 smoothMoveTemp{0.0f};
    float smoothMoveStep = 0.0f;
    // Ground x and z.
    glm::vec2 pushOffet{0.0f};
    glm::vec2 currentPushOffet{0.0f};

    [[nodiscard]] int fighterEntity() const noexcept { return fighterEntity_; }
    // Also writes the tree's "entity" variable.
    void fighterEntity(int entity);
    [[nodiscard]] Party fighterParty() const noexcept { return fighterParty_; }
    [[nodiscard]] CharacterMotion fighterMotion() const noexcept { return fighterMotion_; }
    [[nodiscard]] bool fighterFacingRight() const noexcept { return fighterFacingRight_; }
    [[nodiscard]] engine::Transform* transformCached();
    [[nodiscard]] const std::string& GetCharacterId() const noexcept { return characterId_; }
    [[nodiscard]] int32_t characterIdHash() const noexcept { return characterIdHash_; }
    [[nodiscard]] CharacterPlayer* GetCharacterPlayer() const;
    [[nodiscard]] const std::vector<engine::Ref<EffectModule>>& EffectDependencies() const noexcept { return effectDependencies_; }
    [[nodiscard]] const engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, int>& ProjectileDependencies() const noexcept {
        return projectileDependencies_;
    }
    void ProjectileDependencies(engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, int> value) {
        projectileDependencies_ = std::move(value);
    }
    [[nodiscard]] engine::GameObject* characterSceneObject() const { return characterSceneObject_.get(); }
    [[nodiscard]] engine::GameObject* minionSceneObject() const { return minionSceneObject_.get(); }
    [[nodiscard]] engine::GameObject* projectileSceneObject() const { return projectileSceneObject_.get(); }
    [[nodiscard]] const engine::Ref<engine::ObjectTemplate>& minionTemplate() const noexcept { return minionTemplate_; }
    [[nodiscard]] const engine::Ref<engine::ObjectTemplate>& projectileTemplate() const noexcept { return projectileTemplate_; }
    // The character player's model id, or "" without a player.
    [[nodiscard]] std::string GetCharacterModelId() const;
    void SetParty(Party party);
    // The bound battle world, or null.
    [[nodiscard]] IBattleWorld* GetBattleWorld() const;
    // The bound battle world's shared data, read through the world's reference (it belongs to
    // the world), so null once the world is gone.
    [[nodiscard]] SharedData* GetSharedData() const;

    // --- Loading --------------------------------------------------------------------------
    void LoadAsCharacter(const std::string& characterId);
    void LoadAsMinion(const engine::Ref<engine::ObjectTemplate>& minionTemplate, bt::BehaviorTree* sourceBehavior);
    void LoadAsProjectile(const engine::Ref<engine::ObjectTemplate>& projectileTemplate, bt::BehaviorTree* sourceBehavior);
    void AppendCharacterModel(const std::string& characterModelId, const std::string& assetLabel);
    void onLoadCharacterBehaviourComplete(bt::BehaviorTree* tree, bt::BehaviorTree* templateTree);
    void OnLoadEffects(std::vector<engine::Ref<EffectModule>> effects);
    // Each template once; a template listed twice keeps its last count.
    void OnLoadProjectiles(const std::vector<CharacterCollection::ProjectileData>& projectiles);
    void onLoadCharacterModelComplete(CharacterPlayer* player);

    // --- Motion ---------------------------------------------------------------------------
    void SetFacing(bool isRight);
    void SetModuleSpeed(float speed);
    void RefreshMotionSpeed();
    // Restarts the clock also when the motion is the current one.
    void SwitchMotion(CharacterMotion motion);
    [[nodiscard]] float getModuleShouldPlaySpeed() const;
    // The logical motion clock: fires the model's motion events crossed in this step and
    // ends an attack or skill motion at its duration.
    void UpdateMotionTime(float deltaTime);
    void SetCharacterMotionEventListener(MotionEventListener listener);

    // --- Movement and physics -------------------------------------------------------------
    void SmoothMoveCharacter(const glm::vec3& offset);
    void UpdateSmoothMoveCharacter(int framesPerTick);
    void AddPhysicForce(const glm::vec2& force);
    void EnablePushCollider(bool isOn);
    void EnableHitCollider(bool isOn);
    // The push body's object to (view x, view z), keeping its own depth.
    void SyncPhysicPosition();
    bool TryGetCharacterModelMass(float& mass) const;
    bool TryGetCharacterModelRigidbodyType(physics2d::RigidbodyType2D& type) const;

    // --- Visual state ---------------------------------------------------------------------
    [[nodiscard]] bool isModelVisible() const;
    void isModelVisible(bool visible);
    [[nodiscard]] bool isHPBarVisible() const noexcept { return isHPBarVisible_; }
    void isHPBarVisible(bool visible) noexcept { isHPBarVisible_ = visible; }
    void SetCharacterStateEnabled(const std::string& stateName, bool enabled);

    // --- Behaviour binding ----------------------------------------------------------------
    void trySetFighterBehaviourEntity(int entityId);
    void setFighterBehaviour(bt::BehaviorTree* fighterBehavior, bt::BehaviorTree* templateBehavior,
                             bt::BehaviorTree* sourceBehavior);
    void EnableFighterBehaviour();
    bool tryEnableBehavior();
    void TickBehaviorTree();
    // Cache warming for a walk that ticks many views' trees, issued a few views ahead: first
    // the view's own memory (addresses only), then, once that is in, its game object and the
    // bound tree's liveness, which a tick reads first.
    void PrefetchView() const noexcept {
        // From the start of the object (the game object link) to the use flag, then the tree link.
        const auto* end = reinterpret_cast<const char*>(&isUsing);
        for (const auto* line = reinterpret_cast<const char*>(this); line <= end; line += 64) __builtin_prefetch(line);
        __builtin_prefetch(&fighterBehavior_);
    }
    void PrefetchTreeTickTargets() const noexcept {
        __builtin_prefetch(gameObject());
        __builtin_prefetch(fighterBehavior_.identity());
    }
    // The same for the walks that step every view's presentation (motion clock, smooth move),
    // in four stages from 3 down to 0: the view's fields, its player's liveness, the player's
    // fields, the player's transform.
    void PrefetchPresentation(int stage) const noexcept;
    void SendEventToFighterBehaviour(const std::string& eventName, int eventIndex);
    void SendEventToFighterBehaviour(const std::string& eventName, const engine::Value& eventArg1,
                                     const engine::Value& eventArg2, const engine::Value& eventArg3);
    bool TryGetBehaviourTreeFloatVariable(const std::string& variableName, float& value);
    bool TryGetBehaviourTreeIntVariable(const std::string& variableName, int& value);
    bool TryGetBehaviourTreeBoolVariable(const std::string& variableName, bool& value);
    bool TryGetBehaviourTreeStringVariable(const std::string& variableName, std::string& value);
    bool TryGetActiveSkillTimer(float& value);
    [[nodiscard]] bt::BehaviorTree* GetBehaviorTree() const;
    [[nodiscard]] std::shared_ptr<bt::SharedVariable> GetBehaviorVariable(const std::string& name) const;
    [[nodiscard]] engine::GameObject* GetBehaviorTreeSceneObject() const;
    [[nodiscard]] bt::BehaviorTree* templateBehavior() const;
    [[nodiscard]] bt::BehaviorTree* sourceBehavior() const;
    [[nodiscard]] const std::vector<bt::HasReceivedEvent*>& nodeHasReceivedEventCaches() const noexcept {
        return nodeHasReceivedEventCaches_;
    }
    // Resets the bound tree for its next user and hands every borrowed object to the pool.
    ReleasedVisuals ClearVisualize();
    void CaculateGlobalEffect();
    // An int variable gets the value truncated toward zero (NaN and out of range: 0 or the
    // nearest bound), a float variable the value, a string variable its shortest decimal text.
    static void convertSetVariable(bt::SharedVariable* variable, float value);
    static void convertSetVariable(bt::SharedVariable* variable, int value);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<FighterView>& type);

private:
    void FillScopedVariable(bt::SharedVariable& variable, bool deliveryAllowed);
    [[nodiscard]] bt::BehaviorTree* FindDeliverySource() const;

    // Raised whenever the view is recycled, so load callbacks of an earlier binding are ignored.
    uint64_t bindingGeneration_ = 0;
    int fighterEntity_ = -1;
    Party fighterParty_ = Party::Player;
    CharacterMotion fighterMotion_ = CharacterMotion::Idle;
    bool fighterFacingRight_ = false;
    bool isHPBarVisible_ = true;
    engine::Ref<engine::Transform> transformCached_;
    engine::Ref<bt::BehaviorTree> fighterBehavior_;
    std::vector<bt::HasReceivedEvent*> nodeHasReceivedEventCaches_;
    engine::Ref<bt::BehaviorTree> templateBehavior_;
    engine::Ref<bt::BehaviorTree> sourceBehavior_;
    engine::Ref<CharacterPlayer> playerCached_;
    std::string characterId_;
    int32_t characterIdHash_ = 0;
    engine::Ref<engine::GameObject> characterSceneObject_;
    std::vector<engine::Ref<EffectModule>> effectDependencies_;
    engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, int> projectileDependencies_;
    engine::Ref<engine::GameObject> minionSceneObject_;
    engine::Ref<engine::ObjectTemplate> minionTemplate_;
    engine::Ref<engine::GameObject> projectileSceneObject_;
    engine::Ref<engine::ObjectTemplate> projectileTemplate_;
    // battleWorld as the world interface, cast again when battleWorld names another object.
    mutable engine::Ref<engine::Object> battleWorldCastFrom_;
    mutable IBattleWorld* battleWorldCast_ = nullptr;
};

}  // namespace Project::BattleModule
