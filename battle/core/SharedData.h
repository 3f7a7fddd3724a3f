#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/BattleComponents.h"
#include "battle/core/IBattleWorldListener.h"
#include "battle/core/ListedDeathNotes.h"
#include "foundation/IPlayerConfig.h"
#include "battle/core/OuterBuffDefinition.h"
#include "battle/core/PresentationServices.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"
#include "platform/physics2d/PhysicsHandle.h"

namespace engine {
class GameObject;
class ObjectTemplate;
}  // namespace engine

namespace render {
class Camera;
}  // namespace render

namespace physics2d {
class CircleCollider2D;
class BoxCollider2D;
}  // namespace physics2d

namespace bt {
class BehaviorTree;
class HasReceivedEvent;
}  // namespace bt

namespace Morvant::Utility {
class ExcelSheet;
}  // namespace Morvant::Utility

namespace Project {
class ExcelSheetManager;
}  // namespace Project

namespace Project::BattleModule {

class TerrainMap;

// The one context object of a battle world: services, battle clock, shared colliders,
// registries, meta-layer boundary, sheets, shared filters and cached pools. Every field is
// public and written only by its named owners; main thread only.
class SharedData {
public:
    // The result record of one battle.
    class Logger {
    public:
        // True when the enemy party ran out of characters.
        bool battleResult = false;
        // Whole-number parts of the player's side's damage.
        int64_t playerTotalDamage = 0;
        double enemyTotalDamage = 0.0;
    };

    using Sheet = std::shared_ptr<Morvant::Utility::ExcelSheet>;
    using CellFilters = std::vector<ecs::Filter*>;

    // Services of the battle.
    std::shared_ptr<IPlayerConfig> playerConfig;
    engine::Ref<render::Camera> worldCamera;
    engine::Ref<FighterViewPool> fighterViewPool;
    std::shared_ptr<EffectManager> effectManager;
    engine::Ref<ExcelSheetManager> excelSheetManager;
    // Empty while no terrain is loaded; tracing uses path finding only while it is set.
    engine::Ref<TerrainMap> terrainMap;

    // Battle clock and update groups.
    bool HUDNeedUpdate = false;
    // Battle time in seconds, advanced tick by tick.
    float timeSinceStartup = 0.0f;
    // Battle time of one tick.
    float deltaTime = 0.0f;
    // Number of fighter update groups.
    int updateSeparateCount = 0;
    // Battle time between two tree ticks of one update group.
    float separateDeltaTime = 0.0f;
    std::string stageId;

    // Hidden trigger colliders of the area searches, disabled between searches. Owned by the
    // physics world; fetched through it (GetCollider), which answers null once they are gone.
    physics2d::ColliderHandle circleTemp;
    engine::Ref<engine::Transform> circleTempTransform;
    physics2d::ColliderHandle boxTemp;
    engine::Ref<engine::Transform> boxTempTransform;

    // Effects and projectiles.
    // Next looping-effect id: a task takes it and adds 1.
    int loopEffectUniqueID = 0;
    engine::OrderedMap<int, engine::Ref<EffectModule>> loopEffectLookUps;
    // The effect-thinning curve; empty until set.
    std::vector<int> EffectReduceCharacterNodes;
    std::vector<float> EffectReduceProbabilityNodes;
    // The live global projectile of each template, and the reverse map.
    engine::OrderedMap<engine::Ref<engine::ObjectTemplate>, int> globalProjectilesTemplate;
    engine::OrderedMap<int, engine::Ref<engine::ObjectTemplate>> globalProjectilesEntity;
    // Per tree object: its event-received condition tasks, found once.
    engine::OrderedMap<engine::Ref<bt::BehaviorTree>, std::vector<bt::HasReceivedEvent*>> TreeHasReceivedEventCaches;

    // Boundary to the meta layer and battle data.
    std::shared_ptr<IBattleWorldListener> battleWorldListener;
    OuterBuffDefinition::DefinitionMap outerBuffDefinitions;
    // Never cleared: it outlives battles.
    engine::OrderedMap<Party, float> GlobalCooldownReduction;
    // Null before the first battle.
    std::shared_ptr<Logger> logger;
    int originalPlayerTroopCount = 0;
    int originalEnemyTroopCount = 0;
    // Set by the meta layer; 0 until then.
    float playerAdvantageMultiplier = 0.0f;
    float enemyAdvantageMultiplier = 0.0f;
    // One value per second of battle time; empty until set.
    std::vector<float> playerEnrageMultipliers;
    std::vector<float> enemyEnrageMultipliers;
    Sheet parameterSheet;
    Sheet stageSheet;
    Sheet propertyAdditionSheet;

    // Shared filters (built by set-up); a per-cell array has one filter per position cell.
    ecs::Filter* playerCharactersFilter = nullptr;
    ecs::Filter* playerHeroFilter = nullptr;
    ecs::Filter* enemyCharactersFilter = nullptr;
    ecs::Filter* enemyHeroFilter = nullptr;
    ecs::Filter* allCharactersFilter = nullptr;
    ecs::Filter* editCellFilter = nullptr;
    CellFilters playerTroopCombatFilter;
    CellFilters playerTroopAffectFilter;
    CellFilters playerHeroCombatFilter;
    CellFilters playerHeroAffectFilter;
    CellFilters playerCharacterCombatFilter;
    CellFilters playerCharacterAffectFilter;
    CellFilters enemyTroopCombatFilter;
    CellFilters enemyTroopAffectFilter;
    CellFilters enemyHeroCombatFilter;
    CellFilters enemyHeroAffectFilter;
    CellFilters enemyCharacterCombatFilter;
    CellFilters enemyCharacterAffectFilter;
    ecs::Filter* deathPlayerTroopFilter = nullptr;
    ecs::Filter* deathPlayerHeroFilter = nullptr;
    ecs::Filter* deathPlayerCharacterFilter = nullptr;
    ecs::Filter* deathEnemyTroopFilter = nullptr;
    ecs::Filter* deathEnemyHeroFilter = nullptr;
    ecs::Filter* deathEnemyCharacterFilter = nullptr;
    // The generations of the death notes the searches listed (the search task and the tasks
    // that read its lists).
    ListedDeathNotes listedDeathNotes;

    // Cached pools (fetched by set-up; the same objects the world hands to the systems).
    ecs::Pool<TagHero>* TagHeroPool = nullptr;
    ecs::Pool<TagTroop>* TagTroopPool = nullptr;
    ecs::Pool<TagCharacter>* TagCharacterPool = nullptr;
    ecs::Pool<TagMinion>* TagMinionPool = nullptr;
    ecs::Pool<TagProjectile>* TagProjectilePool = nullptr;
    ecs::Pool<TagWorldBoss>* TagWorldBossPool = nullptr;
    ecs::Pool<TagElf>* TagElfPool = nullptr;
    ecs::Pool<TagPlayerParty>* TagPlayerPartyPool = nullptr;
    ecs::Pool<TagEnemyParty>* TagEnemyPartyPool = nullptr;
    ecs::Pool<TagSpaceCombat>* TagSpaceCombatPool = nullptr;
    ecs::Pool<TagSpaceAffect>* TagSpaceAffectPool = nullptr;
    ecs::Pool<TagSpaceCustom>* TagSpaceCustomPool = nullptr;
    ecs::Pool<TagMelee>* TagMeleePool = nullptr;
    ecs::Pool<TagRanged>* TagRangedPool = nullptr;
    ecs::Pool<TagPhantom>* TagPhantomPool = nullptr;
    ecs::Pool<TagCustom>* TagCustomPool = nullptr;
    ecs::Pool<TicketKillCount>* TicketKillCountPool = nullptr;
    ecs::Pool<ConsumeTicketKillCount>* ConsumeTicketKillCountPool = nullptr;
    ecs::Pool<FighterTransform>* FighterTransformPool = nullptr;
    ecs::Pool<FighterProperty>* FighterPropertyPool = nullptr;
    ecs::Pool<FighterValue>* FighterValuePool = nullptr;
    ecs::Pool<::FighterRadius>* FighterRadiusPool = nullptr;
    ecs::Pool<FighterSource>* FighterSourcePool = nullptr;
    ecs::Pool<SkillProperty>* SkillPropertyPool = nullptr;
    ecs::Pool<DeathNote>* DeathNotePool = nullptr;
    ecs::Pool<BuffIncreaseAttackSpeed>* BuffIncreaseAttackSpeedPool = nullptr;
    ecs::Pool<PlayEffect>* PlayEffectPool = nullptr;
    ecs::Pool<SendTreeEvent>* SendTreeEventPool = nullptr;
    ecs::Pool<DealDamage>* DealDamagePool = nullptr;
    ecs::Pool<AddonAttack>* AddonAttackPool = nullptr;
    ecs::Pool<AddonSkill>* AddonSkillPool = nullptr;
    ecs::Pool<AddonMelee>* AddonMeleePool = nullptr;
    ecs::Pool<AddonRanged>* AddonRangedPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackSpeed>* AddBuffIncreaseAttackSpeedPool = nullptr;
    ecs::Pool<AddBuffIncreaseMoveSpeed>* AddBuffIncreaseMoveSpeedPool = nullptr;
    ecs::Pool<BuffDataStorage>* BuffDataStoragePool = nullptr;
    ecs::Pool<BuffDataStorageContent>* BuffDataStorageContentPool = nullptr;
    ecs::Pool<WriteBuffDataStorage>* WriteBuffDataStoragePool = nullptr;
    ecs::Pool<AddBuffMark>* AddBuffMarkPool = nullptr;
    ecs::Pool<BuffMark>* BuffMarkPool = nullptr;
    ecs::Pool<PlayEffectWithPosition>* PlayEffectWithPositionPool = nullptr;
    ecs::Pool<AddBuffIncreaseATK>* AddBuffIncreaseATKPool = nullptr;
    ecs::Pool<LoopEffectCaches>* LoopEffectCachesPool = nullptr;
    ecs::Pool<ChangeParty>* ChangePartyPool = nullptr;
    ecs::Pool<BuffIncreaseATK>* BuffIncreaseATKPool = nullptr;
    ecs::Pool<BuffIncreaseDEF>* BuffIncreaseDEFPool = nullptr;
    ecs::Pool<BuffIncreaseHP>* BuffIncreaseHPPool = nullptr;
    ecs::Pool<BuffIncreaseMoveSpeed>* BuffIncreaseMoveSpeedPool = nullptr;
    ecs::Pool<EditCell>* EditCellPool = nullptr;
    ecs::Pool<AddBuffDamageClamp>* AddBuffDamageClampPool = nullptr;
    ecs::Pool<AddBuffDamageClampInvalid>* AddBuffDamageClampInvalidPool = nullptr;
    ecs::Pool<AddBuffDodgeAttackAndSkillDamage>* AddBuffDodgeAttackAndSkillDamagePool = nullptr;
    ecs::Pool<AddBuffDodgeAttackDamage>* AddBuffDodgeAttackDamagePool = nullptr;
    ecs::Pool<AddBuffDodgeSkillDamage>* AddBuffDodgeSkillDamagePool = nullptr;
    ecs::Pool<AddBuffImmuneAttackAndSkillDamage>* AddBuffImmuneAttackAndSkillDamagePool = nullptr;
    ecs::Pool<AddBuffImmuneAttackDamage>* AddBuffImmuneAttackDamagePool = nullptr;
    ecs::Pool<AddBuffImmuneSkillDamage>* AddBuffImmuneSkillDamagePool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackMeleeAggravation>* AddBuffIncreaseAttackMeleeAggravationPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackRangedAggravation>* AddBuffIncreaseAttackRangedAggravationPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkillMeleeAggravation>* AddBuffIncreaseSkillMeleeAggravationPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkillRangedAggravation>* AddBuffIncreaseSkillRangedAggravationPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackAggravation>* AddBuffIncreaseAttackAggravationPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkillAggravation>* AddBuffIncreaseSkillAggravationPool = nullptr;
    ecs::Pool<AddBuffIncreaseMeleeAggravation>* AddBuffIncreaseMeleeAggravationPool = nullptr;
    ecs::Pool<AddBuffIncreaseRangedAggravation>* AddBuffIncreaseRangedAggravationPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttack>* AddBuffIncreaseAttackPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackCritical>* AddBuffIncreaseAttackCriticalPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackCriticalDamage>* AddBuffIncreaseAttackCriticalDamagePool = nullptr;
    ecs::Pool<AddBuffIncreaseDEF>* AddBuffIncreaseDEFPool = nullptr;
    ecs::Pool<AddBuffIncreaseHP>* AddBuffIncreaseHPPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackMeleeMitigation>* AddBuffIncreaseAttackMeleeMitigationPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackRangedMitigation>* AddBuffIncreaseAttackRangedMitigationPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkillMeleeMitigation>* AddBuffIncreaseSkillMeleeMitigationPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkillRangedMitigation>* AddBuffIncreaseSkillRangedMitigationPool = nullptr;
    ecs::Pool<AddBuffIncreaseAttackMitigation>* AddBuffIncreaseAttackMitigationPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkillMitigation>* AddBuffIncreaseSkillMitigationPool = nullptr;
    ecs::Pool<AddBuffIncreaseMeleeMitigation>* AddBuffIncreaseMeleeMitigationPool = nullptr;
    ecs::Pool<AddBuffIncreaseRangedMitigation>* AddBuffIncreaseRangedMitigationPool = nullptr;
    ecs::Pool<AddBuffIncreaseReceiveHeal>* AddBuffIncreaseReceiveHealPool = nullptr;
    ecs::Pool<AddBuffIncreaseResistance>* AddBuffIncreaseResistancePool = nullptr;
    ecs::Pool<AddBuffIncreaseShield>* AddBuffIncreaseShieldPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkill>* AddBuffIncreaseSkillPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkillCritical>* AddBuffIncreaseSkillCriticalPool = nullptr;
    ecs::Pool<AddBuffIncreaseSkillCriticalDamage>* AddBuffIncreaseSkillCriticalDamagePool = nullptr;
    ecs::Pool<AddBuffInjuryInvalid>* AddBuffInjuryInvalidPool = nullptr;
    ecs::Pool<AddBuffStack>* AddBuffStackPool = nullptr;
    ecs::Pool<AddResistanceBuffMark>* AddResistanceBuffMarkPool = nullptr;
    ecs::Pool<AddBuffSheetSkill>* AddBuffSheetSkillPool = nullptr;
    ecs::Pool<RemoveBuffFlag>* RemoveBuffFlagPool = nullptr;
    ecs::Pool<RemoveEntities>* RemoveEntitiesPool = nullptr;
    ecs::Pool<PositionCell_0>* PositionCell_0_Pool = nullptr;
    ecs::Pool<PositionCell_1>* PositionCell_1_Pool = nullptr;
    ecs::Pool<PositionCell_2>* PositionCell_2_Pool = nullptr;
    ecs::Pool<PositionCell_3>* PositionCell_3_Pool = nullptr;
    ecs::Pool<PositionCell_4>* PositionCell_4_Pool = nullptr;
    ecs::Pool<PositionCell_5>* PositionCell_5_Pool = nullptr;
    ecs::Pool<PositionCell_6>* PositionCell_6_Pool = nullptr;
    ecs::Pool<PositionCell_7>* PositionCell_7_Pool = nullptr;
    ecs::Pool<PositionCell_8>* PositionCell_8_Pool = nullptr;
    ecs::Pool<PositionCell_9>* PositionCell_9_Pool = nullptr;
    ecs::Pool<PositionCell_10>* PositionCell_10_Pool = nullptr;
    ecs::Pool<PositionCell_11>* PositionCell_11_Pool = nullptr;
    ecs::Pool<PositionCell_12>* PositionCell_12_Pool = nullptr;
    ecs::Pool<PositionCell_13>* PositionCell_13_Pool = nullptr;
    ecs::Pool<PositionCell_14>* PositionCell_14_Pool = nullptr;
    ecs::Pool<PositionCell_15>* PositionCell_15_Pool = nullptr;
    ecs::Pool<PositionCell_16>* PositionCell_16_Pool = nullptr;
    ecs::Pool<PositionCell_17>* PositionCell_17_Pool = nullptr;
    ecs::Pool<PositionCell_18>* PositionCell_18_Pool = nullptr;
    ecs::Pool<PositionCell_19>* PositionCell_19_Pool = nullptr;
    ecs::Pool<PositionCell_20>* PositionCell_20_Pool = nullptr;
    ecs::Pool<PositionCell_21>* PositionCell_21_Pool = nullptr;
    ecs::Pool<PositionCell_22>* PositionCell_22_Pool = nullptr;
    ecs::Pool<PositionCell_23>* PositionCell_23_Pool = nullptr;
    ecs::Pool<PositionCell_24>* PositionCell_24_Pool = nullptr;
    ecs::Pool<PositionCell_25>* PositionCell_25_Pool = nullptr;
    ecs::Pool<PositionCell_26>* PositionCell_26_Pool = nullptr;
    ecs::Pool<PositionCell_27>* PositionCell_27_Pool = nullptr;
    ecs::Pool<PositionCell_28>* PositionCell_28_Pool = nullptr;
    ecs::Pool<PositionCell_29>* PositionCell_29_Pool = nullptr;
    ecs::Pool<PositionCell_30>* PositionCell_30_Pool = nullptr;
    ecs::Pool<PositionCell_31>* PositionCell_31_Pool = nullptr;
    ecs::Pool<PositionCell_32>* PositionCell_32_Pool = nullptr;
    ecs::Pool<PositionCell_33>* PositionCell_33_Pool = nullptr;
    ecs::Pool<PositionCell_34>* PositionCell_34_Pool = nullptr;
    ecs::Pool<PositionCell_35>* PositionCell_35_Pool = nullptr;
    ecs::Pool<PositionCell_36>* PositionCell_36_Pool = nullptr;
    ecs::Pool<PositionCell_37>* PositionCell_37_Pool = nullptr;
    ecs::Pool<PositionCell_38>* PositionCell_38_Pool = nullptr;
    ecs::Pool<PositionCell_39>* PositionCell_39_Pool = nullptr;

    // Statistics id -> its Statistics entity.
    engine::OrderedMap<std::string, int> StatisticsEntityMap;
    ecs::Pool<FighterMonitor>* FighterMonitorPool = nullptr;
    ecs::Pool<Statistics>* StatisticsPool = nullptr;
};

}  // namespace Project::BattleModule
