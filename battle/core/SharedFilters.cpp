#include "battle/core/SharedFilters.h"

#include <utility>

#include "battle/core/BattleComponents.h"
#include "battle/core/SharedData.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// Element k: party, kind and space tags, FighterTransform, then the tag of cell k.
template <class PartyTag, class KindTag, class SpaceTag>
void BuildCellArray(ecs::World& world, SharedData::CellFilters& filters) {
    filters.assign(kPositionCellCount, nullptr);
    [&]<int... Cell>(std::integer_sequence<int, Cell...>) {
        ((filters[Cell] = &world.Filter<PartyTag, KindTag, SpaceTag, FighterTransform, PositionCell<Cell>>().End(
              SharedFilters::kCapacity)),
         ...);
    }(std::make_integer_sequence<int, kPositionCellCount>{});
}

}  // namespace

void SharedFilters::Build(SharedData& shared, ecs::World& world) {
    shared.playerCharactersFilter =
        &world.Filter<TagPlayerParty, FighterTransform, TagCharacter>().Exclude<TagProjectile, TagPhantom>().End(kCapacity);
    shared.playerHeroFilter =
        &world.Filter<TagPlayerParty, FighterTransform, TagCharacter, TagHero>().Exclude<TagMinion, TagProjectile>().End(kCapacity);
    shared.enemyCharactersFilter =
        &world.Filter<TagEnemyParty, FighterTransform, TagCharacter>().Exclude<TagProjectile, TagPhantom>().End(kCapacity);
    shared.enemyHeroFilter =
        &world.Filter<TagEnemyParty, FighterTransform, TagCharacter, TagHero>().Exclude<TagMinion, TagProjectile>().End(kCapacity);
    shared.allCharactersFilter = &world.Filter<FighterTransform, TagCharacter>().Exclude<TagProjectile>().End(kCapacity);
    shared.editCellFilter = &world.Filter<EditCell>().End(kCapacity);

    BuildCellArray<TagPlayerParty, TagTroop, TagSpaceCombat>(world, shared.playerTroopCombatFilter);
    BuildCellArray<TagPlayerParty, TagTroop, TagSpaceAffect>(world, shared.playerTroopAffectFilter);
    BuildCellArray<TagPlayerParty, TagHero, TagSpaceCombat>(world, shared.playerHeroCombatFilter);
    BuildCellArray<TagPlayerParty, TagHero, TagSpaceAffect>(world, shared.playerHeroAffectFilter);
    BuildCellArray<TagPlayerParty, TagCharacter, TagSpaceCombat>(world, shared.playerCharacterCombatFilter);
    BuildCellArray<TagPlayerParty, TagCharacter, TagSpaceAffect>(world, shared.playerCharacterAffectFilter);
    BuildCellArray<TagEnemyParty, TagTroop, TagSpaceCombat>(world, shared.enemyTroopCombatFilter);
    BuildCellArray<TagEnemyParty, TagTroop, TagSpaceAffect>(world, shared.enemyTroopAffectFilter);
    BuildCellArray<TagEnemyParty, TagHero, TagSpaceCombat>(world, shared.enemyHeroCombatFilter);
    BuildCellArray<TagEnemyParty, TagHero, TagSpaceAffect>(world, shared.enemyHeroAffectFilter);
    BuildCellArray<TagEnemyParty, TagCharacter, TagSpaceCombat>(world, shared.enemyCharacterCombatFilter);
    BuildCellArray<TagEnemyParty, TagCharacter, TagSpaceAffect>(world, shared.enemyCharacterAffectFilter);

    shared.deathPlayerTroopFilter = &world.Filter<DeathNote, TagPlayerParty, TagTroop>().End(kCapacity);
    shared.deathPlayerHeroFilter = &world.Filter<DeathNote, TagPlayerParty, TagHero>().End(kCapacity);
    shared.deathPlayerCharacterFilter = &world.Filter<DeathNote, TagPlayerParty, TagCharacter>().End(kCapacity);
    shared.deathEnemyTroopFilter = &world.Filter<DeathNote, TagEnemyParty, TagTroop>().End(kCapacity);
    shared.deathEnemyHeroFilter = &world.Filter<DeathNote, TagEnemyParty, TagHero>().End(kCapacity);
    shared.deathEnemyCharacterFilter = &world.Filter<DeathNote, TagEnemyParty, TagCharacter>().End(kCapacity);
}

void SharedFilters::FetchPools(SharedData& shared, ecs::World& world) {
    // Declaration order, except that the monitor and statistics pools follow AddBuffSheetSkill.
    shared.TagHeroPool = &world.GetPool<TagHero>();
    shared.TagTroopPool = &world.GetPool<TagTroop>();
    shared.TagCharacterPool = &world.GetPool<TagCharacter>();
    shared.TagMinionPool = &world.GetPool<TagMinion>();
    shared.TagProjectilePool = &world.GetPool<TagProjectile>();
    shared.TagWorldBossPool = &world.GetPool<TagWorldBoss>();
    shared.TagElfPool = &world.GetPool<TagElf>();
    shared.TagPlayerPartyPool = &world.GetPool<TagPlayerParty>();
    shared.TagEnemyPartyPool = &world.GetPool<TagEnemyParty>();
    shared.TagSpaceCombatPool = &world.GetPool<TagSpaceCombat>();
    shared.TagSpaceAffectPool = &world.GetPool<TagSpaceAffect>();
    shared.TagSpaceCustomPool = &world.GetPool<TagSpaceCustom>();
    shared.TagMeleePool = &world.GetPool<TagMelee>();
    shared.TagRangedPool = &world.GetPool<TagRanged>();
    shared.TagPhantomPool = &world.GetPool<TagPhantom>();
    shared.TagCustomPool = &world.GetPool<TagCustom>();
    shared.TicketKillCountPool = &world.GetPool<TicketKillCount>();
    shared.ConsumeTicketKillCountPool = &world.GetPool<ConsumeTicketKillCount>();
    shared.FighterTransformPool = &world.GetPool<FighterTransform>();
    shared.FighterPropertyPool = &world.GetPool<FighterProperty>();
    shared.FighterValuePool = &world.GetPool<FighterValue>();
    shared.FighterRadiusPool = &world.GetPool<::FighterRadius>();
    shared.FighterSourcePool = &world.GetPool<FighterSource>();
    shared.SkillPropertyPool = &world.GetPool<SkillProperty>();
    shared.DeathNotePool = &world.GetPool<DeathNote>();
    shared.BuffIncreaseAttackSpeedPool = &world.GetPool<BuffIncreaseAttackSpeed>();
    shared.PlayEffectPool = &world.GetPool<PlayEffect>();
    shared.SendTreeEventPool = &world.GetPool<SendTreeEvent>();
    shared.DealDamagePool = &world.GetPool<DealDamage>();
    shared.AddonAttackPool = &world.GetPool<AddonAttack>();
    shared.AddonSkillPool = &world.GetPool<AddonSkill>();
    shared.AddonMeleePool = &world.GetPool<AddonMelee>();
    shared.AddonRangedPool = &world.GetPool<AddonRanged>();
    shared.AddBuffIncreaseAttackSpeedPool = &world.GetPool<AddBuffIncreaseAttackSpeed>();
    shared.AddBuffIncreaseMoveSpeedPool = &world.GetPool<AddBuffIncreaseMoveSpeed>();
    shared.BuffDataStoragePool = &world.GetPool<BuffDataStorage>();
    shared.BuffDataStorageContentPool = &world.GetPool<BuffDataStorageContent>();
    shared.WriteBuffDataStoragePool = &world.GetPool<WriteBuffDataStorage>();
    shared.AddBuffMarkPool = &world.GetPool<AddBuffMark>();
    shared.BuffMarkPool = &world.GetPool<BuffMark>();
    shared.PlayEffectWithPositionPool = &world.GetPool<PlayEffectWithPosition>();
    shared.AddBuffIncreaseATKPool = &world.GetPool<AddBuffIncreaseATK>();
    shared.LoopEffectCachesPool = &world.GetPool<LoopEffectCaches>();
    shared.ChangePartyPool = &world.GetPool<ChangeParty>();
    shared.BuffIncreaseATKPool = &world.GetPool<BuffIncreaseATK>();
    shared.BuffIncreaseDEFPool = &world.GetPool<BuffIncreaseDEF>();
    shared.BuffIncreaseHPPool = &world.GetPool<BuffIncreaseHP>();
    shared.BuffIncreaseMoveSpeedPool = &world.GetPool<BuffIncreaseMoveSpeed>();
    shared.EditCellPool = &world.GetPool<EditCell>();
    shared.AddBuffDamageClampPool = &world.GetPool<AddBuffDamageClamp>();
    shared.AddBuffDamageClampInvalidPool = &world.GetPool<AddBuffDamageClampInvalid>();
    shared.AddBuffDodgeAttackAndSkillDamagePool = &world.GetPool<AddBuffDodgeAttackAndSkillDamage>();
    shared.AddBuffDodgeAttackDamagePool = &world.GetPool<AddBuffDodgeAttackDamage>();
    shared.AddBuffDodgeSkillDamagePool = &world.GetPool<AddBuffDodgeSkillDamage>();
    shared.AddBuffImmuneAttackAndSkillDamagePool = &world.GetPool<AddBuffImmuneAttackAndSkillDamage>();
    shared.AddBuffImmuneAttackDamagePool = &world.GetPool<AddBuffImmuneAttackDamage>();
    shared.AddBuffImmuneSkillDamagePool = &world.GetPool<AddBuffImmuneSkillDamage>();
    shared.AddBuffIncreaseAttackMeleeAggravationPool = &world.GetPool<AddBuffIncreaseAttackMeleeAggravation>();
    shared.AddBuffIncreaseAttackRangedAggravationPool = &world.GetPool<AddBuffIncreaseAttackRangedAggravation>();
    shared.AddBuffIncreaseSkillMeleeAggravationPool = &world.GetPool<AddBuffIncreaseSkillMeleeAggravation>();
    shared.AddBuffIncreaseSkillRangedAggravationPool = &world.GetPool<AddBuffIncreaseSkillRangedAggravation>();
    shared.AddBuffIncreaseAttackAggravationPool = &world.GetPool<AddBuffIncreaseAttackAggravation>();
    shared.AddBuffIncreaseSkillAggravationPool = &world.GetPool<AddBuffIncreaseSkillAggravation>();
    shared.AddBuffIncreaseMeleeAggravationPool = &world.GetPool<AddBuffIncreaseMeleeAggravation>();
    shared.AddBuffIncreaseRangedAggravationPool = &world.GetPool<AddBuffIncreaseRangedAggravation>();
    shared.AddBuffIncreaseAttackPool = &world.GetPool<AddBuffIncreaseAttack>();
    shared.AddBuffIncreaseAttackCriticalPool = &world.GetPool<AddBuffIncreaseAttackCritical>();
    shared.AddBuffIncreaseAttackCriticalDamagePool = &world.GetPool<AddBuffIncreaseAttackCriticalDamage>();
    shared.AddBuffIncreaseDEFPool = &world.GetPool<AddBuffIncreaseDEF>();
    shared.AddBuffIncreaseHPPool = &world.GetPool<AddBuffIncreaseHP>();
    shared.AddBuffIncreaseAttackMeleeMitigationPool = &world.GetPool<AddBuffIncreaseAttackMeleeMitigation>();
    shared.AddBuffIncreaseAttackRangedMitigationPool = &world.GetPool<AddBuffIncreaseAttackRangedMitigation>();
    shared.AddBuffIncreaseSkillMeleeMitigationPool = &world.GetPool<AddBuffIncreaseSkillMeleeMitigation>();
    shared.AddBuffIncreaseSkillRangedMitigationPool = &world.GetPool<AddBuffIncreaseSkillRangedMitigation>();
    shared.AddBuffIncreaseAttackMitigationPool = &world.GetPool<AddBuffIncreaseAttackMitigation>();
    shared.AddBuffIncreaseSkillMitigationPool = &world.GetPool<AddBuffIncreaseSkillMitigation>();
    shared.AddBuffIncreaseMeleeMitigationPool = &world.GetPool<AddBuffIncreaseMeleeMitigation>();
    shared.AddBuffIncreaseRangedMitigationPool = &world.GetPool<AddBuffIncreaseRangedMitigation>();
    shared.AddBuffIncreaseReceiveHealPool = &world.GetPool<AddBuffIncreaseReceiveHeal>();
    shared.AddBuffIncreaseResistancePool = &world.GetPool<AddBuffIncreaseResistance>();
    shared.AddBuffIncreaseShieldPool = &world.GetPool<AddBuffIncreaseShield>();
    shared.AddBuffIncreaseSkillPool = &world.GetPool<AddBuffIncreaseSkill>();
    shared.AddBuffIncreaseSkillCriticalPool = &world.GetPool<AddBuffIncreaseSkillCritical>();
    shared.AddBuffIncreaseSkillCriticalDamagePool = &world.GetPool<AddBuffIncreaseSkillCriticalDamage>();
    shared.AddBuffInjuryInvalidPool = &world.GetPool<AddBuffInjuryInvalid>();
    shared.AddBuffStackPool = &world.GetPool<AddBuffStack>();
    shared.AddResistanceBuffMarkPool = &world.GetPool<AddResistanceBuffMark>();
    shared.AddBuffSheetSkillPool = &world.GetPool<AddBuffSheetSkill>();
    shared.FighterMonitorPool = &world.GetPool<FighterMonitor>();
    shared.StatisticsPool = &world.GetPool<Statistics>();
    shared.RemoveBuffFlagPool = &world.GetPool<RemoveBuffFlag>();
    shared.RemoveEntitiesPool = &world.GetPool<RemoveEntities>();
    shared.PositionCell_0_Pool = &world.GetPool<PositionCell_0>();
    shared.PositionCell_1_Pool = &world.GetPool<PositionCell_1>();
    shared.PositionCell_2_Pool = &world.GetPool<PositionCell_2>();
    shared.PositionCell_3_Pool = &world.GetPool<PositionCell_3>();
    shared.PositionCell_4_Pool = &world.GetPool<PositionCell_4>();
    shared.PositionCell_5_Pool = &world.GetPool<PositionCell_5>();
    shared.PositionCell_6_Pool = &world.GetPool<PositionCell_6>();
    shared.PositionCell_7_Pool = &world.GetPool<PositionCell_7>();
    shared.PositionCell_8_Pool = &world.GetPool<PositionCell_8>();
    shared.PositionCell_9_Pool = &world.GetPool<PositionCell_9>();
    shared.PositionCell_10_Pool = &world.GetPool<PositionCell_10>();
    shared.PositionCell_11_Pool = &world.GetPool<PositionCell_11>();
    shared.PositionCell_12_Pool = &world.GetPool<PositionCell_12>();
    shared.PositionCell_13_Pool = &world.GetPool<PositionCell_13>();
    shared.PositionCell_14_Pool = &world.GetPool<PositionCell_14>();
    shared.PositionCell_15_Pool = &world.GetPool<PositionCell_15>();
    shared.PositionCell_16_Pool = &world.GetPool<PositionCell_16>();
    shared.PositionCell_17_Pool = &world.GetPool<PositionCell_17>();
    shared.PositionCell_18_Pool = &world.GetPool<PositionCell_18>();
    shared.PositionCell_19_Pool = &world.GetPool<PositionCell_19>();
    shared.PositionCell_20_Pool = &world.GetPool<PositionCell_20>();
    shared.PositionCell_21_Pool = &world.GetPool<PositionCell_21>();
    shared.PositionCell_22_Pool = &world.GetPool<PositionCell_22>();
    shared.PositionCell_23_Pool = &world.GetPool<PositionCell_23>();
    shared.PositionCell_24_Pool = &world.GetPool<PositionCell_24>();
    shared.PositionCell_25_Pool = &world.GetPool<PositionCell_25>();
    shared.PositionCell_26_Pool = &world.GetPool<PositionCell_26>();
    shared.PositionCell_27_Pool = &world.GetPool<PositionCell_27>();
    shared.PositionCell_28_Pool = &world.GetPool<PositionCell_28>();
    shared.PositionCell_29_Pool = &world.GetPool<PositionCell_29>();
    shared.PositionCell_30_Pool = &world.GetPool<PositionCell_30>();
    shared.PositionCell_31_Pool = &world.GetPool<PositionCell_31>();
    shared.PositionCell_32_Pool = &world.GetPool<PositionCell_32>();
    shared.PositionCell_33_Pool = &world.GetPool<PositionCell_33>();
    shared.PositionCell_34_Pool = &world.GetPool<PositionCell_34>();
    shared.PositionCell_35_Pool = &world.GetPool<PositionCell_35>();
    shared.PositionCell_36_Pool = &world.GetPool<PositionCell_36>();
    shared.PositionCell_37_Pool = &world.GetPool<PositionCell_37>();
    shared.PositionCell_38_Pool = &world.GetPool<PositionCell_38>();
    shared.PositionCell_39_Pool = &world.GetPool<PositionCell_39>();
}

ecs::Filter& SharedFilters::PlayerHeroFilter(ecs::World& world) {
    return world.Filter<TagPlayerParty, TagHero, FighterTransform>().End(kCapacity);
}

}  // namespace Project::BattleModule
