#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/core/BattleEnums.h"
#include "battle/view/fighters/CharacterCollection.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/LinkedOrderedMap.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace bt {
class BehaviorTree;
}  // namespace bt

namespace physics2d {
class Collider2D;
class Rigidbody2DComponent;
}  // namespace physics2d

namespace Project::BattleModule {

class CharacterPlayer;
class EffectModule;
class FighterView;
class SharedData;

// The battle's pool of fighter views and of everything a view borrows: character players by
// model id, characters' behaviour objects by character id, minion and projectile behaviour
// objects by template name. It also moves the push bodies around the physics steps, sets the
// views' motion speed and deals the views into update groups. Nothing it hands out is
// destroyed during a battle. Stacks are keyed by the full id or name, never by its hash alone.
class FighterViewPool : public engine::Behaviour {
public:
    using FighterList = std::list<engine::Ref<FighterView>>;
    using NodeTable = engine::LinkedOrderedMap<engine::Ref<FighterView>, FighterList::iterator>;
    using BehaviorLoaded = std::function<void(bt::BehaviorTree* tree, bt::BehaviorTree* templateTree)>;
    using EffectsLoaded = std::function<void(std::vector<engine::Ref<EffectModule>>)>;
    using ProjectilesLoaded = std::function<void(const std::vector<CharacterCollection::ProjectileData>&)>;
    using PlayerLoaded = std::function<void(CharacterPlayer*)>;
    // Loads the character collection at an address and calls back with its component (at once
    // when cached); a failed load never calls back, or calls back with null. The loader keeps
    // the collection and the templates it names alive. Without one the pool loads the
    // collection template through the asset service (AssetManager).
    using CollectionLoader =
        std::function<void(const std::string& address, std::function<void(CharacterCollection*)> onLoaded)>;

    // Scene data.
    engine::Ref<engine::Transform> characterRoot;
    engine::Ref<engine::Transform> physicsRoot;
    // Root: a circle collider and a 2D body; first child: the hit circle collider.
    std::shared_ptr<engine::ObjectTemplate> fighterPushTemplate;
    CollectionLoader collectionLoader;

    // The push collider's transform of every view ever made -> its view; never shrinks.
    engine::OrderedMap<engine::Ref<engine::Transform>, engine::Ref<FighterView>> pushColliderRelations;
    // The hit collider (by physics collider id) of every view ever made -> its view.
    engine::OrderedMap<uint64_t, engine::Ref<FighterView>> hitColliderRelations;
    engine::Ref<engine::Object> battleWorld;
    float globalSpeed = 1.0f;

    FighterViewPool();
    ~FighterViewPool() override;

    // `battleWorld` is the BattleWorld component (an IBattleWorld) that owns `sharedData`.
    void Inject(SharedData* sharedData, engine::Object* battleWorld);
    // The injected shared data while its battle world lives, else null.
    [[nodiscard]] SharedData* GetSharedData() const;
    FighterView* Allocate();
    // Nothing for a view that is not in use.
    void Recycle(FighterView* fighter, bool playDeathMotion);
    void RecycleAll();
    void SetGlobalSpeed(float speed);
    void SyncFighterToPhysics(bool enableMovePosition, float velocityThreshold);
    void SyncPhysicsToFighter();
    // SyncFighterToPhysics, `step`, then SyncPhysicsToFighter. A step that answers true ran no
    // scene code (it only stepped the physics world), so the fighters the first pass found
    // are the ones the last would find, and it takes them from that pass.
    void SyncAroundPhysicsStep(bool enableMovePosition, float velocityThreshold, const std::function<bool()>& step);
    bool TryGetFighterWithHit(const physics2d::Collider2D* collider, FighterView*& fighter) const;
    // The caller passes at least separateCount lists.
    void SepareteAllUsingFighters(std::vector<FighterList>& separateList, NodeTable& nodeTable, int separateCount);
    // The views in use, in the order they entered the set.
    [[nodiscard]] std::vector<FighterView*> UsingFighters() const;

    CharacterPlayer* AllocateCharacterPlayer(engine::Transform* parent, const std::string& characterModelId,
                                             const std::string& assetLabel, PlayerLoaded onLoadModelComplete);
    engine::GameObject* AllocateCharacter(engine::Transform* parent, const std::string& characterId,
                                          BehaviorLoaded onLoadBehaviorComplete, EffectsLoaded onLoadEffectModules,
                                          ProjectilesLoaded onLoadProjectiles);
    engine::GameObject* AllocateBehaviourObject(engine::Transform* parent,
                                                const engine::Ref<engine::ObjectTemplate>& behaviourTemplate,
                                                bt::BehaviorTree*& behavior, bt::BehaviorTree*& templateBehavior);
    void PrewarmPool(const engine::Ref<engine::ObjectTemplate>& behaviourTemplate, int count, int max);
    void DisposeUnusedCharacterPlayers();
    // Turns off the tree options of every tree component in the object and its children
    // (inactive ones too), disables all but the first and answers the first, or null.
    static bt::BehaviorTree* resetBehaviors(engine::GameObject* behaviorSceneObject);

    // Pool sizes, for the battle's reports and tests.
    [[nodiscard]] std::size_t unusedViewCount() const noexcept { return unusedStack.size(); }
    [[nodiscard]] std::size_t unusedBehaviourCount(const std::string& templateName) const;
    [[nodiscard]] std::size_t unusedCharacterPlayerCount(const std::string& characterModelId) const;
    [[nodiscard]] std::size_t unusedCharacterCount(const std::string& characterId) const;
    [[nodiscard]] bool IsPlayingDeath(const CharacterPlayer* player) const;

    static void Reflect(engine::TypeBuilder<FighterViewPool>& type);

private:
    using ObjectStack = std::vector<engine::Ref<engine::GameObject>>;

    // A fighter whose push object is active, as the physics sync finds it.
    struct PhysicsFighter {
        engine::Transform* push;
        FighterView* view;
        physics2d::Rigidbody2DComponent* body;  // null without one
    };

    FighterView* createFighter();
    // Fills physicsFighters_ from pushColliderRelations, in its order.
    void findPhysicsFighters();
    void pushFighterToPhysics(const PhysicsFighter& fighter, bool enableMovePosition, float velocityThreshold);
    void pullFighterFromPhysics(const PhysicsFighter& fighter);
    void recycleVisualize(FighterView& view, bool playDeathMotion);
    [[nodiscard]] engine::Transform* recycleTransform();
    [[nodiscard]] engine::Transform* transformCached();
    // A pristine inactive instance of a template under recycleTransform, made once: it stands
    // for the template's own components (its tree, its body's mass).
    engine::GameObject* TemplateInstance(const engine::Ref<engine::ObjectTemplate>& original);
    engine::GameObject* PushTemplateInstance();
    [[nodiscard]] float PushTemplateMass();
    // The collectionLoader, or the asset service's load of the template at the address.
    void LoadCollection(const std::string& address, std::function<void(CharacterCollection*)> onLoaded);
    // The CharacterCollection of a loaded collection template: one inactive instance per
    // address under recycleTransform, kept with its template for the pool's life.
    CharacterCollection* CollectionOf(const std::string& address, const std::shared_ptr<engine::ObjectTemplate>& asset);
    void OnCollectionLoaded(const engine::Ref<engine::GameObject>& behaviourObject, const std::string& characterId,
                            bool fromPool, CharacterCollection* collection, const BehaviorLoaded& onLoadBehaviorComplete,
                            const EffectsLoaded& onLoadEffectModules, const ProjectilesLoaded& onLoadProjectiles);

    void addUsing(FighterView* view);
    void eraseUsing(FighterView* view);
    void clearUsing();

    std::vector<FighterView*> tempList;
    std::vector<PhysicsFighter> physicsFighters_;  // valid during a sync only
    engine::Ref<engine::Transform> recycleTransform_;
    engine::Ref<engine::Transform> transformCached_;
    std::vector<engine::Ref<FighterView>> unusedStack;  // top last
    // The views in use, in the order they were taken: one dense array (walked every frame at
    // thousands of views), with the holes erase leaves closed up once they are half of it.
    std::vector<engine::Ref<FighterView>> usingViews_;
    std::unordered_map<const engine::ObjectLife*, std::size_t> usingSlots_;
    std::size_t usingHoles_ = 0;
    engine::OrderedMap<engine::Ref<CharacterPlayer>, std::function<void(CharacterPlayer*, CharacterMotion)>>
        callbacksOnPlayingDeath;
    engine::OrderedMap<std::string, std::vector<engine::Ref<CharacterPlayer>>> unusedCharacterPlayerStack;
    engine::OrderedMap<std::string, ObjectStack> unusedCharacterStack;
    engine::OrderedMap<std::string, ObjectStack> unusedBehaviourStack;
    engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, engine::Ref<engine::GameObject>> templateInstances_;
    engine::Ref<engine::GameObject> pushTemplateInstance_;
    struct LoadedCollection {
        std::shared_ptr<engine::ObjectTemplate> asset;
        engine::Ref<engine::GameObject> instance;
    };
    engine::OrderedMap<std::string, LoadedCollection> loadedCollections_;
    // Owned by the battle world; read only through GetSharedData, which checks the world lives.
    SharedData* sharedData_ = nullptr;
};

}  // namespace Project::BattleModule
