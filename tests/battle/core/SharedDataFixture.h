#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/core/BattleHelper.h"
#include "battle/core/SharedData.h"
#include "foundation/sheets/ExcelSheet.h"
#include "platform/ecs/World.h"
#include "support/Files.h"

namespace battletest {

using namespace Project::BattleModule;

// Fills every cached pool of the context from the world.
inline void FillSharedPools(SharedData& shared, ecs::World& world) {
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

inline std::shared_ptr<Morvant::Utility::ExcelSheet> MakeSheet(const std::string& text) {
    auto sheet = std::make_shared<Morvant::Utility::ExcelSheet>();
    sheet->Parse(text);
    return sheet;
}

// A file of the sample content by its path below content/sample.
inline std::string ReadSampleFile(const std::string& relativePath) {
    return testsupport::ReadFile(testsupport::SourcePath("content/sample/" + relativePath));
}

// A battle world with the context's pools filled; the move-speed bounds are unread.
class BattleContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAllContainerPoolsForTests();
        FillSharedPools(shared, world);
        BattleHelper::moveSpeedMin = -1.0f;
        BattleHelper::moveSpeedMax = -1.0f;
    }
    void TearDown() override {
        world.DelAllEntities();
        BattleHelper::moveSpeedMin = -1.0f;
        BattleHelper::moveSpeedMax = -1.0f;
        ResetAllContainerPoolsForTests();
    }

    // A new entity with a FighterProperty whose adjusts are 1.
    int NewFighter(float baseHP = 0.0f, float baseATK = 0.0f, float baseDEF = 0.0f, float moveSpeed = 0.0f) {
        const int entity = world.NewEntity();
        FighterProperty& property = shared.FighterPropertyPool->Add(entity);
        property.baseHP = baseHP;
        property.baseATK = baseATK;
        property.baseDEF = baseDEF;
        property.moveSpeed = moveSpeed;
        property.hpAdjust = 1.0f;
        property.atkAdjust = 1.0f;
        property.defAdjust = 1.0f;
        return entity;
    }

    ecs::World world;
    SharedData shared;
};

}  // namespace battletest
