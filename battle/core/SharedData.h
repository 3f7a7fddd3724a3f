#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/BattleComponents.h"
#include "battle/core/IBattleWorldListener.h"
#include "battle/core/IPlayerConfig.h"
#include "battle/core/OuterBuffDefinition.h"
#include "battle/core/PresentationServices.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Ref.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace engine {
class Camera;
class GameObject;
class ObjectTemplate;
}  // namespace engine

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

// The cached component pools of SharedData: X(ComponentType, FieldStem) gives the field
// `FieldStem##Pool` holding the world's pool of ComponentType.
//
// In declaration order the fields are HEAD, TAIL, then (after StatisticsEntityMap) LAST.
// BG_SHARED_DATA_POOLS lists them in the order set-up fetches them: HEAD, LAST, TAIL.
#define BG_SHARED_DATA_POOLS_HEAD(X)                                                              \
    X(TagHero, TagHero) X(TagTroop, TagTroop) X(TagCharacter, TagCharacter) X(TagMinion, TagMinion) \
    X(TagProjectile, TagProjectile) X(TagWorldBoss, TagWorldBoss) X(TagElf, TagElf)                \
    X(TagPlayerParty, TagPlayerParty) X(TagEnemyParty, TagEnemyParty)                              \
    X(TagSpaceCombat, TagSpaceCombat) X(TagSpaceAffect, TagSpaceAffect)                            \
    X(TagSpaceCustom, TagSpaceCustom) X(TagMelee, TagMelee) X(TagRanged, TagRanged)                \
    X(TagPhantom, TagPhantom) X(TagCustom, TagCustom) X(TicketKillCount, TicketKillCount)          \
    X(ConsumeTicketKillCount, ConsumeTicketKillCount) X(FighterTransform, FighterTransform)        \
    X(FighterProperty, FighterProperty) X(FighterValue, FighterValue)                              \
    X(::FighterRadius, FighterRadius) X(FighterSource, FighterSource)                              \
    X(SkillProperty, SkillProperty) X(DeathNote, DeathNote)                                        \
    X(BuffIncreaseAttackSpeed, BuffIncreaseAttackSpeed) X(PlayEffect, PlayEffect)                  \
    X(SendTreeEvent, SendTreeEvent) X(DealDamage, DealDamage) X(AddonAttack, AddonAttack)          \
    X(AddonSkill, AddonSkill) X(AddonMelee, AddonMelee) X(AddonRanged, AddonRanged)                \
    X(AddBuffIncreaseAttackSpeed, AddBuffIncreaseAttackSpeed)                                      \
    X(AddBuffIncreaseMoveSpeed, AddBuffIncreaseMoveSpeed) X(BuffDataStorage, BuffDataStorage)      \
    X(BuffDataStorageContent, BuffDataStorageContent)                                              \
    X(WriteBuffDataStorage, WriteBuffDataStorage) X(AddBuffMark, AddBuffMark)                      \
    X(BuffMark, BuffMark) X(PlayEffectWithPosition, PlayEffectWithPosition)                        \
    X(AddBuffIncreaseATK, AddBuffIncreaseATK) X(LoopEffectCaches, LoopEffectCaches)                \
    X(ChangeParty, ChangeParty) X(BuffIncreaseATK, BuffIncreaseATK)                                \
    X(BuffIncreaseDEF, BuffIncreaseDEF) X(BuffIncreaseHP, BuffIncreaseHP)                          \
    X(BuffIncreaseMoveSpeed, BuffIncreaseMoveSpeed) X(EditCell, EditCell)                          \
    X(AddBuffDamageClamp, AddBuffDamageClamp)                                                      \
    X(AddBuffDamageClampInvalid, AddBuffDamageClampInvalid)                                        \
    X(AddBuffDodgeAttackAndSkillDamage, AddBuffDodgeAttackAndSkillDamage)                          \
    X(AddBuffDodgeAttackDamage, AddBuffDodgeAttackDamage)                                          \
    X(AddBuffDodgeSkillDamage, AddBuffDodgeSkillDamage)                                            \
    X(AddBuffImmuneAttackAndSkillDamage, AddBuffImmuneAttackAndSkillDamage)                        \
    X(AddBuffImmuneAttackDamage, AddBuffImmuneAttackDamage)                                        \
    X(AddBuffImmuneSkillDamage, AddBuffImmuneSkillDamage)                                          \
    X(AddBuffIncreaseAttackMeleeAggravation, AddBuffIncreaseAttackMeleeAggravation)                \
    X(AddBuffIncreaseAttackRangedAggravation, AddBuffIncreaseAttackRangedAggravation)              \
    X(AddBuffIncreaseSkillMeleeAggravation, AddBuffIncreaseSkillMeleeAggravation)                  \
    X(AddBuffIncreaseSkillRangedAggravation, AddBuffIncreaseSkillRangedAggravation)                \
    X(AddBuffIncreaseAttackAggravation, AddBuffIncreaseAttackAggravation)                          \
    X(AddBuffIncreaseSkillAggravation, AddBuffIncreaseSkillAggravation)                            \
    X(AddBuffIncreaseMeleeAggravation, AddBuffIncreaseMeleeAggravation)                            \
    X(AddBuffIncreaseRangedAggravation, AddBuffIncreaseRangedAggravation)                          \
    X(AddBuffIncreaseAttack, AddBuffIncreaseAttack)                                                \
    X(AddBuffIncreaseAttackCritical, AddBuffIncreaseAttackCritical)                                \
    X(AddBuffIncreaseAttackCriticalDamage, AddBuffIncreaseAttackCriticalDamage)                    \
    X(AddBuffIncreaseDEF, AddBuffIncreaseDEF) X(AddBuffIncreaseHP, AddBuffIncreaseHP)              \
    X(AddBuffIncreaseAttackMeleeMitigation, AddBuffIncreaseAttackMeleeMitigation)                  \
    X(AddBuffIncreaseAttackRangedMitigation, AddBuffIncreaseAttackRangedMitigation)                \
    X(AddBuffIncreaseSkillMeleeMitigation, AddBuffIncreaseSkillMeleeMitigation)                    \
    X(AddBuffIncreaseSkillRangedMitigation, AddBuffIncreaseSkillRangedMitigation)                  \
    X(AddBuffIncreaseAttackMitigation, AddBuffIncreaseAttackMitigation)                            \
    X(AddBuffIncreaseSkillMitigation, AddBuffIncreaseSkillMitigation)                              \
    X(AddBuffIncreaseMeleeMitigation, AddBuffIncreaseMeleeMitigation)                              \
    X(AddBuffIncreaseRangedMitigation, AddBuffIncreaseRangedMitigation)                            \
    X(AddBuffIncreaseReceiveHeal, AddBuffIncreaseReceiveHeal)                                      \
    X(AddBuffIncreaseResistance, AddBuffIncreaseResistance)                                        \
    X(AddBuffIncreaseShield, AddBuffIncreaseShield) X(AddBuffIncreaseSkill, AddBuffIncreaseSkill)  \
    X(AddBuffIncreaseSkillCritical, AddBuffIncreaseSkillCritical)                                  \
    X(AddBuffIncreaseSkillCriticalDamage, AddBuffIncreaseSkillCriticalDamage)                      \
    X(AddBuffInjuryInvalid, AddBuffInjuryInvalid) X(AddBuffStack, AddBuffStack)                    \
    X(AddResistanceBuffMark, AddResistanceBuffMark) X(AddBuffSheetSkill, AddBuffSheetSkill)

// One position-cell pool per cell: field PositionCell_<n>_Pool.
#define BG_SHARED_DATA_CELL_POOL(X, n) X(PositionCell_##n, PositionCell_##n##_)
#define BG_SHARED_DATA_CELL_POOL_DECADE(X, d)                                                    \
    BG_SHARED_DATA_CELL_POOL(X, d##0) BG_SHARED_DATA_CELL_POOL(X, d##1)                          \
    BG_SHARED_DATA_CELL_POOL(X, d##2) BG_SHARED_DATA_CELL_POOL(X, d##3)                          \
    BG_SHARED_DATA_CELL_POOL(X, d##4) BG_SHARED_DATA_CELL_POOL(X, d##5)                          \
    BG_SHARED_DATA_CELL_POOL(X, d##6) BG_SHARED_DATA_CELL_POOL(X, d##7)                          \
    BG_SHARED_DATA_CELL_POOL(X, d##8) BG_SHARED_DATA_CELL_POOL(X, d##9)

#define BG_SHARED_DATA_POOLS_TAIL(X)                                                             \
    X(RemoveBuffFlag, RemoveBuffFlag) X(RemoveEntities, RemoveEntities)                          \
    BG_SHARED_DATA_CELL_POOL_DECADE(X, ) BG_SHARED_DATA_CELL_POOL_DECADE(X, 1)                   \
    BG_SHARED_DATA_CELL_POOL_DECADE(X, 2) BG_SHARED_DATA_CELL_POOL_DECADE(X, 3)

#define BG_SHARED_DATA_POOLS_LAST(X) X(FighterMonitor, FighterMonitor) X(Statistics, Statistics)

#define BG_SHARED_DATA_POOLS(X) \
    BG_SHARED_DATA_POOLS_HEAD(X) BG_SHARED_DATA_POOLS_LAST(X) BG_SHARED_DATA_POOLS_TAIL(X)

// The shared filters of SharedData: X(field) for single filters and per-cell arrays, in the
// order set-up builds them.
#define BG_SHARED_DATA_SINGLE_FILTERS(X)                                                         \
    X(playerCharactersFilter) X(playerHeroFilter) X(enemyCharactersFilter) X(enemyHeroFilter)    \
    X(allCharactersFilter) X(editCellFilter)
#define BG_SHARED_DATA_CELL_FILTERS(X)                                                           \
    X(playerTroopCombatFilter) X(playerTroopAffectFilter) X(playerHeroCombatFilter)              \
    X(playerHeroAffectFilter) X(playerCharacterCombatFilter) X(playerCharacterAffectFilter)      \
    X(enemyTroopCombatFilter) X(enemyTroopAffectFilter) X(enemyHeroCombatFilter)                 \
    X(enemyHeroAffectFilter) X(enemyCharacterCombatFilter) X(enemyCharacterAffectFilter)
#define BG_SHARED_DATA_DEATH_FILTERS(X)                                                          \
    X(deathPlayerTroopFilter) X(deathPlayerHeroFilter) X(deathPlayerCharacterFilter)             \
    X(deathEnemyTroopFilter) X(deathEnemyHeroFilter) X(deathEnemyCharacterFilter)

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
    engine::Ref<engine::Camera> worldCamera;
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
    // physics world.
    physics2d::CircleCollider2D* circleTemp = nullptr;
    engine::Ref<engine::Transform> circleTempTransform;
    physics2d::BoxCollider2D* boxTemp = nullptr;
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
#define BG_SHARED_DATA_SINGLE_FILTER_FIELD(name) ecs::Filter* name = nullptr;
#define BG_SHARED_DATA_CELL_FILTER_FIELD(name) CellFilters name;
    BG_SHARED_DATA_SINGLE_FILTERS(BG_SHARED_DATA_SINGLE_FILTER_FIELD)
    BG_SHARED_DATA_CELL_FILTERS(BG_SHARED_DATA_CELL_FILTER_FIELD)
    BG_SHARED_DATA_DEATH_FILTERS(BG_SHARED_DATA_SINGLE_FILTER_FIELD)
#undef BG_SHARED_DATA_CELL_FILTER_FIELD
#undef BG_SHARED_DATA_SINGLE_FILTER_FIELD

    // Cached pools (fetched by set-up; the same objects the world hands to the systems).
#define BG_SHARED_DATA_POOL_FIELD(Type, stem) ecs::Pool<Type>* stem##Pool = nullptr;
    BG_SHARED_DATA_POOLS_HEAD(BG_SHARED_DATA_POOL_FIELD)
    BG_SHARED_DATA_POOLS_TAIL(BG_SHARED_DATA_POOL_FIELD)

    // Statistics id -> its Statistics entity.
    engine::OrderedMap<std::string, int> StatisticsEntityMap;
    BG_SHARED_DATA_POOLS_LAST(BG_SHARED_DATA_POOL_FIELD)
#undef BG_SHARED_DATA_POOL_FIELD
};

}  // namespace Project::BattleModule
