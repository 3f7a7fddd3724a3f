#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/view/fighters/BattleWorldHUD.h"
#include "battle/view/fighters/FighterViewPool.h"
#include "battle/view/fighters/IBattleWorld.h"
#include "battle/world/BattleSystemList.h"
#include "battle/world/FighterDescriptor.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ecs/Pool.h"
#include "platform/input/CameraPlane.h"
#include "platform/input/ConstrainToOrthographic.h"
#include "platform/input/DragCamera.h"
#include "platform/input/PinchCamera.h"
#include "platform/input/Touch.h"
#include "platform/statemachine/StateMachine.h"

namespace assets {
class TextAsset;
}  // namespace assets

namespace ecs {
class Filter;
class ISystem;
class Systems;
class World;
}  // namespace ecs

namespace physics2d {
class PhysicsWorld;
}  // namespace physics2d

namespace Morvant::Tools {
class ObjectReference;
}  // namespace Morvant::Tools

namespace Project::BattleModule {

class EffectManager;
class EffectModule;
struct FighterProperty;
struct FighterValue;
struct SkillProperty;

// The scene component that owns one battle: its ECS world and system list, its shared context
// and 2D physics, the frame-paced tick scheduler, the operations of the meta layer and the
// behaviour tasks, and set-up for a terrain. Main thread only.
//
// Scheduler: each rendered frame runs 1 + additionUpdate steps. A tick of gameSpeed x
// updateFixedDelta battle seconds (the trees of one update group, every system once, physics)
// is spread over updateFramesPerTick counted steps; a step stops after a tree or a system once
// its time budget is used, except on the tick's last step, which finishes the tick.
class BattleWorld : public engine::Behaviour, public IBattleWorld {
public:
    enum class State : int {
        None = 0,
        PrepareRunning = 1,
        TickStart = 2,
        BehaviorTreePhase = 3,
        ECSPhase = 4,
        PhysicsPhase = 5,
        WaitTickEndPhase = 6,
        Pause = 7,
    };
    // Fills the system list: BattleSystemList::Add unless replaced (tests).
    using SystemListBuilder = std::function<void(ecs::Systems& systems, const BattleSystemList::Settings& settings)>;

    // --- Scene data -----------------------------------------------------------------------
    engine::Ref<engine::GameObject> worldHUDSceneObject;
    // Taken from worldHUDSceneObject by set-up when unset.
    engine::Ref<BattleWorldHUD> battleWorldHUD;
    engine::Ref<engine::Transform> worldEffectRoot;
    // Carries the world camera and the touch camera components.
    engine::Ref<engine::GameObject> worldCameraObject;
    // Taken from worldCameraObject on the first enable when unset.
    engine::Ref<input::DragCamera> dragCamera;
    engine::Ref<input::PinchCamera> pinchCamera;
    engine::Ref<input::ConstrainToOrthographic> constrainToOrthographic;
    engine::Ref<input::CameraPlane> cameraPlane;
    // Receives "battle_end" and the camera's start values.
    engine::Ref<fsm::StateMachine> worldFSM;
    engine::Ref<FighterViewPool> fighterViewPool;
    std::shared_ptr<assets::TextAsset> outerBuffData;
    engine::Ref<engine::Transform> terrainRoot;
    // Auto-framing: approach rates per second, seconds without touch, margins (world units).
    float intelligentZoomSpeed = 0.0f;
    float intelligentMoveSpeed = 0.0f;
    float intelligentCooldown = 0.0f;
    float intelligentLeftOffset = 0.0f;
    float intelligentRightOffset = 0.0f;
    float intelligentTopOffset = 0.0f;
    float intelligentBottomOffset = 0.0f;
    // Never read by the battle.
    float orthographicSizeFitMax = 0.0f;
    float orthographicSizeFitMin = 0.0f;
    // Invoked last when a battle ends; may be empty.
    std::function<void()> onBattleEndCallback;
    SystemListBuilder systemListBuilder;

    BattleWorld();
    ~BattleWorld() override;

    // --- Set-up ---------------------------------------------------------------------------
    // Prepares the world for battles on a terrain: the shared context and the ECS world on
    // the first call, the terrain when the id changes, then speed, camera and state (None).
    // Throws BattleSetupError naming a missing scene input, sheet or malformed text; a failed
    // first set-up leaves no context behind and is done again by the next call. No id and an
    // empty id differ: the first call with no id leaves the terrain root alone.
    void Initialize(const std::optional<std::string>& terrainId);
    // The id of the terrain last asked for; none before the first request.
    [[nodiscard]] const std::optional<std::string>& GetTerrainMapId() const noexcept { return terrainMapId; }

    // --- Scheduler ------------------------------------------------------------------------
    // One scheduler step; Update runs it 1 + additionUpdate times per frame.
    void UpdateOnce();
    void StartBattle();
    void Pause();
    void Resume();
    void BattleTimeUp();
    [[nodiscard]] bool IsInBattle() const noexcept;
    [[nodiscard]] State GetBattleState() const noexcept { return runningState; }
    [[nodiscard]] float GetGameSpeed() const noexcept { return gameSpeed; }
    void SetGameSpeed(float speed);
    // Stored unchecked; the scheduler treats a tick length below 1 step as 1, a physics step
    // that is not positive as no physics step and a group count below 1 as 1.
    void SetUpdateSetting(float updateFixedDelta, double maxUpdateExceedTime, double dynamicUpdateExceedTime,
                          int updateFramesPerTick, float physicUpdateFixedDelta, int physicUpdateCount,
                          float velocityThreshold);
    void SetSeparateSetting(int separateThreshold, int separateListCount);
    void SetUpdateAdjust(float adjustUpward, float adjustDownward);
    void SetEnablePhysicMovePosition(bool enable) noexcept { enablePhysicMovePosition = enable; }
    void SetAdditionUpdate(int count) noexcept { additionUpdate = count; }
    // Takes the view out of its update group while a battle runs; nothing for a view without one.
    void ClearSingleFighter(FighterView& view) override;

    // Scheduler state, read by the meta layer's reports and the tests.
    [[nodiscard]] double GetDynamicUpdateExceedTime() const noexcept { return dynamicUpdateExceedTime; }
    [[nodiscard]] int GetSeparateIndex() const noexcept { return separateIndex; }
    [[nodiscard]] int GetFrameCountPerTick() const noexcept { return frameCountPerTick; }
    [[nodiscard]] int GetLastFrameCountPerTick() const noexcept { return lastFrameCountPerTick; }
    // Systems in the list; 0 before set-up.
    [[nodiscard]] std::size_t GetSystemCount() const;
    [[nodiscard]] const std::vector<FighterViewPool::FighterList>& GetUpdateGroups() const noexcept {
        return updateFighterViews;
    }

    // --- Camera ---------------------------------------------------------------------------
    // The start pose; setting them moves nothing.
    [[nodiscard]] const glm::vec3& cameraOriginalPosition() const noexcept { return cameraOriginalPosition_; }
    void cameraOriginalPosition(const glm::vec3& position) noexcept { cameraOriginalPosition_ = position; }
    [[nodiscard]] float cameraOriginalOrthographicSize() const noexcept { return cameraOriginalOrthographicSize_; }
    void cameraOriginalOrthographicSize(float size) noexcept { cameraOriginalOrthographicSize_ = size; }
    // The size held within the pinch zoom's limits, stored and given to camera and pinch zoom.
    void SetOriginalOrthographicSize(float size);
    // On: fetches the touch components on first use, hands the start pose to the world state
    // machine and enables them. Off: disables them once fetched.
    void SetDragCameraEnabled(bool enabled);
    [[nodiscard]] EffectManager* GetEffectManager() const noexcept { return effectManager.get(); }

    // --- Fighters -------------------------------------------------------------------------
    // The new entity and its view through the out-parameters; the entity is -1 and the view
    // null when a minion's summoner or a projectile's emitter is not a living fighter.
    void CreateCharacterFighter(const FighterDescriptor::CharacterDescription& description, bool isPhantom,
                                bool isAddTickerKill, int& entity, FighterView*& view);
    void CreateMinionFighter(const FighterDescriptor::MinionDescription& description, const std::string& characterModelId,
                             int& entity, FighterView*& view);
    void CreateProjectileFighter(const FighterDescriptor::ProjectileDescription& description,
                                 const std::string& characterModelId, RaceOption raceOption, int& entity,
                                 FighterView*& view);

    // --- Troop summons --------------------------------------------------------------------
    void SetSummonTroopData(const FighterDescriptor::CharacterDescription& description, bool isPhantom,
                            int troopSummonInitCount, float troopSummonCooldown);
    void SetEnableTroopSummon(bool enable) noexcept { enableTroopSummon = enable; }
    [[nodiscard]] bool GetEnableTroopSummon() const noexcept { return enableTroopSummon; }
    [[nodiscard]] int GetTroopSummonCount() const noexcept { return troopSummonCount; }
    [[nodiscard]] float GetTroopSummonCooldownRate() const noexcept;
    bool TrySummonTroop(const glm::vec3& position);

    // --- Views and cells ------------------------------------------------------------------
    void SetFighterViewActive(int entity, bool isActive);
    void RecycleFighterView(int entity);
    void SetCharacterEditCell(int entity, int cell);

    // --- Queries --------------------------------------------------------------------------
    ecs::World* GetEcsWorld() override { return ecsWorld.get(); }
    SharedData* GetSharedData() override { return sharedData.get(); }
    physics2d::PhysicsWorld* GetPhysicsWorld() override { return physicsWorld.get(); }
    [[nodiscard]] bool IsCharacterDeath(int entity) const;
    [[nodiscard]] float GetCharacterCurrentHP(int entity) const;
    [[nodiscard]] float GetCharacterMaxHP(int entity) const;
    [[nodiscard]] int64_t GetCharacterDamaged(int entity) const;
    [[nodiscard]] int GetCharacterLevel(int entity) const;
    [[nodiscard]] int GetCharacterSkill3Level(int entity) const;
    // Copies without the pooled containers (additionResistance and propAdd_buffs are none):
    // those stay with the fighter, which gives them back when it is removed.
    [[nodiscard]] FighterProperty GetFighterProperty(int entity) const;
    [[nodiscard]] FighterValue GetFighterValue(int entity) const;
    [[nodiscard]] SkillProperty GetFighterSkill(int entity) const;
    [[nodiscard]] engine::Transform* GetFighterTransform(int entity) const;
    [[nodiscard]] FighterView* GetFighterView(int entity) const;
    [[nodiscard]] int GetFighterEditCell(int entity) const;
    // Appends every player hero of the shared context's hero filter; the list is not cleared.
    void GetPlayerHeroCharacters(std::vector<int>& list) const;
    [[nodiscard]] float GetCharacterSkillCooldownTimer(int entity, int skillSerial) const;
    [[nodiscard]] float GetCharacterSkillCooldownRatio(int entity, int skillSerial, float offsetTime) const;
    // False without a player configuration.
    [[nodiscard]] bool IsAutoCastAcitveSkill() const;
    // The entity's component from the pool, or a default record when it has none.
    template <class T>
    [[nodiscard]] T GetEcsComponent(ecs::Pool<T>& pool, int entity) const {
        return pool.Has(entity) ? pool.Get(entity) : T{};
    }
    [[nodiscard]] float ParametersAttackSpeedMin() const override { return parametersAttackSpeedMin_; }
    [[nodiscard]] float ParametersAttackSpeedMax() const override { return parametersAttackSpeedMax_; }
    void ParametersAttackSpeedMin(float value) noexcept { parametersAttackSpeedMin_ = value; }
    void ParametersAttackSpeedMax(float value) noexcept { parametersAttackSpeedMax_ = value; }
    float GetFighterATK(int entity) override;
    float GetFighterDEF(int entity) override;
    float GetFighterMaxHP(int entity) override;
    float GetFighterMoveSpeed(int entity) override;

    // --- Commands, pools, clearing, statistics --------------------------------------------
    // The copies a prewarm for the fighters in use added to the pools.
    struct PrewarmCount {
        int effects = 0;
        int projectiles = 0;
    };

    void FirePlayerHeroCastActiveSkill();
    void SetEffectReduce(std::vector<int> characterCountNodes, std::vector<float> probabilityNodes);
    // For each key in order, the effect the object-reference table holds under it is
    // registered by its object's name and pooled up to as many copies as the largest party in
    // use has members (none while no fighter is in use). A key that names no effect is logged
    // as a warning and skipped.
    void PrewarmEffectInObjectReference(const std::vector<std::string>& keys);
    // The same, each key's copies made in timed batches before the next key is handled; the
    // task fails with the first error. It stops when the world is destroyed meanwhile.
    engine::Task<void> PrewarmEffectInObjectReferenceAsync(std::vector<std::string> keys);
    // Pools what the fighters in use depend on: one copy of each effect per view that lists
    // it, and each projectile's behaviour objects as many times as the views ask in all.
    PrewarmCount PrewarmEffectsForAllUsingFighters();
    // Removes every world effect template that no fighter in use depends on and that exclude
    // does not name, with its copies.
    void ReleaseUnusedEffects(const std::vector<std::string>& exclude);
    // Deletes every entity, returns every view in use and empties the update groups; the
    // scheduler state stays as it is.
    void ClearFighters();
    // ClearFighters, then destroys the idle character players and every effect copy and
    // template.
    void DisposeCharacterVisualize();
    void CreateStatisticsEntities();
    [[nodiscard]] engine::Ref<Morvant::Tools::ObjectReference> GetObjectReference() const { return objectReference; }

    // --- Engine hooks ---------------------------------------------------------------------
    // The profiler counter that takes the CPU time of each frame's battle update (trees,
    // systems, physics and the views' per-frame steps it drives), in nanoseconds.
    static constexpr const char* kUpdateCounter = "Battle World Update";
    void Awake() override;
    void Update() override;
    // Auto-framing while a battle runs.
    void LateUpdate() override;
    // Touch controls off, camera back at its start pose.
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<BattleWorld>& type);

protected:
    // Set-up's steps, which tests also use to stand in for a full set-up: the shared context
    // (handed to the view pool), and the ECS world with its system list (every system's Init
    // run), shared filters, cached pools and the world's own hero filter.
    void installSharedData(std::shared_ptr<SharedData> shared);
    void buildEcsWorld();
    void setupEcs();
    // The effect manager over the world's effect root and the HUD root, made once.
    void setupEffects();

private:
    using FighterList = FighterViewPool::FighterList;

    // Where the tree phase stands in the current group.
    struct TreeCursor {
        enum class Where { NotStarted, At, Done };
        Where where = Where::NotStarted;
        FighterList::iterator node{};
    };

    void setModuleSpeed(float speed);
    void onBattleEnd(bool result);
    bool checkSeperateSetting();
    void dealAllFighters();
    void tryAddSeparateFighter(FighterView& view);
    void emptyGroup(FighterList& group);
    void beginTick();
    void prepareBattle();
    // False while the group still has trees to tick.
    bool runTreePhase();
    // False while systems are left.
    bool runEcsPhase();
    void accountStep();
    void adaptBudget();
    void updatePhysics();
    // Runs every system once in list order; stops when the battle leaves `whileState`.
    void runAllSystems(State whileState);
    // One tree tick or system run; an error is logged (once per source and battle) and skipped,
    // so one faulty tree or system cannot stall the battle.
    template <class F>
    void guarded(const void* source, const char* what, F&& run);
    [[nodiscard]] bool budgetUsed() const;
    void onCharacterMotionEvent(int entity, CharacterMotion motion, int eventIndex);
    // Every scene input set-up reads; throws BattleSetupError naming the first one missing.
    void checkSceneInputs(const std::optional<std::string>& terrainId) const;
    void resetCamera();
    void updateIntelligentView();
    void reloadTerrain(const std::optional<std::string>& terrainId);
    void onTerrainLoaded(const std::string& terrainId, const std::shared_ptr<engine::ObjectTemplate>& terrainTemplate);
    // The motion listener and the update group of a fighter created by an operation.
    void bindCreatedFighter(FighterView& view);
    [[nodiscard]] bool isLivingCharacter(int entity) const;
    [[nodiscard]] bool isLivingFighter(int entity) const;
    [[nodiscard]] std::vector<FighterView*> viewsInUse() const;
    // `step` for each view in use, with the caches warmed a few views ahead.
    template <class Step>
    void forEachViewInUse(Step&& step);
    [[nodiscard]] SharedData& requireShared(const char* operation) const;
    [[nodiscard]] EffectManager& requireEffects(const char* operation) const;
    // Effect and projectile pools for the given views; each answers the copies it added.
    int PrewarmEffects(const std::vector<FighterView*>& views);
    int PrewarmProjectiles(const std::vector<FighterView*>& views);
    // The size of the largest party among the views in use; 0 without any.
    [[nodiscard]] int MaxNumberOfMembersInFighterParty() const;
    // The effect under the key of the object-reference table, registered by its object's
    // name, which it answers; a warning and "" when the table holds no effect there.
    std::string registerReferencedEffect(EffectManager& effects, const std::string& key);

    // Scheduler.
    State runningState = State::None;
    State runningStateTemp = State::None;
    float gameSpeed = 1.0f;
    float updateFixedDelta = 0.1f;
    double maxUpdateExceedTime = 0.033;
    double dynamicUpdateExceedTime = 0.0;
    float updateExceedTimeAdjustUpward = 0.0f;
    float updateExceedTimeAdjustDownward = 0.0f;
    int updateFramesPerTick = 3;
    float physicUpdateFixedDelta = 0.1f;
    int physicUpdateCount = 2;
    float velocityThreshold = 5.0f;
    bool enablePhysicMovePosition = true;
    int separateThreshold = 300;
    int separateListCount = 1;
    int additionUpdate = 0;
    bool isLastFrameOfTick = false;
    int frameCountPerTick = 0;
    int lastFrameCountPerTick = 0;
    double tickUpdateElapsed = 0.0;
    double realtimeOfUpdateStarted = 0.0;
    float physicTimeCount = 0.0f;
    std::vector<FighterList> updateFighterViews;
    FighterViewPool::NodeTable _nodeTable;
    // The group of each view in _nodeTable.
    std::unordered_map<engine::Ref<FighterView>, std::size_t> groupOfView_;
    int separateIndex = 0;
    TreeCursor _iterateNode;
    std::size_t iterateIndex = 0;
    std::unique_ptr<ecs::World> ecsWorld;
    std::unique_ptr<ecs::Systems> ecsUpdateSystems;
    std::vector<ecs::ISystem*> updateEcsSystems;
    // Sources whose error was already logged in this battle.
    std::set<const void*> reportedFailures_;

    // Camera.
    glm::vec3 cameraOriginalPosition_{0.0f};
    float cameraOriginalOrthographicSize_ = 5.0f;
    float intelligentCooldownCount = 0.0f;
    input::FingerFilter fingerFilter;

    // Context and services.
    std::shared_ptr<EffectManager> effectManager;
    std::shared_ptr<SharedData> sharedData;
    std::unique_ptr<physics2d::PhysicsWorld> physicsWorld;
    engine::Ref<Morvant::Tools::ObjectReference> objectReference;
    ecs::Filter* playerHeroFilter = nullptr;
    float parametersAttackSpeedMin_ = 0.0f;
    float parametersAttackSpeedMax_ = 0.0f;
    std::optional<std::string> terrainMapId;
    // While Initialize runs: a terrain that loads at once reports its error here.
    bool initializing_ = false;
    std::exception_ptr terrainError_;

    // Troop summons.
    FighterDescriptor::CharacterDescription troopSummonDescription;
    bool isTroopSummonPhatom = false;
    int troopSummonInitCount = 0;
    float troopSummonCooldown = 0.0f;
    int troopSummonCount = 0;
    float troopSummonCooldownTimeCount = 0.0f;
    bool enableTroopSummon = false;
};

}  // namespace Project::BattleModule
