/*
 * Tests how a battle is counted and how it is ended. During a tick, each fighter's FighterMonitor
 * collects what happened to it, and slot 22 adds those values to the Statistics of the groups that
 * list the fighter in Targets. Later in the same tick, dead characters are removed and the result
 * is decided, so a battle can end in the tick of the last removal. The statistics tests mostly
 * fill monitors by hand and run slot 22 alone, while the result tests run full ticks and read
 * battleEnds, where true is a win for the player.
 */
#include "CombatFixture.h"

namespace combattest {
namespace {

class StatisticsTest : public CombatFixture {
protected:
    // Targets holds entity ids. The group is not entered in StatisticsEntityMap, so it gets its
    // members only from this list.
    Statistics& Group(std::vector<int> targets) {
        const int e = ecs().NewEntity();
        Statistics& statistics = shared().StatisticsPool->Add(e);
        statistics.Targets = std::move(targets);
        return statistics;
    }
};

TEST_F(StatisticsTest, MonitorValuesGoToThePlainOrTheCharmedTotals) {
    const int plain = Fighter();
    const int charmed = Fighter();
    const int gone = Fighter();
    // A living entity that is listed as a target but is no fighter and has no monitor; the sums
    // have to pass over it.
    const int placeholder = ecs().NewEntity();
    ecs().GetPool<Abandon>().Add(placeholder);
    // The amounts are all different, so a value that lands in the wrong total shows up in the
    // checks.
    FighterMonitor& a = Monitor(plain);
    a.AppliedAttackDamageToHero = 10.5f;
    a.NullifiedSkillDamageToTroop = 3.0f;
    a.ReceivedSkillDamageFromHero = 4.0f;
    a.InvincibleReducedDamage = 1.0f;
    a.DefenceReducedDamage = 2.0f;
    a.ShieldAbsorbedDamage = 6.0f;
    a.AppliedHeal = 7.0f;
    a.ReceivedHeal = 8.0f;
    a.IdealDamage = 99.0f;
    a.IsDodged = true;
    a.DodgedDamage = 5.0f;
    FighterMonitor& b = Monitor(charmed);
    b.IsCharmed = true;
    b.AppliedAttackDamageToHero = 20.0f;
    b.IsImmune = true;
    b.ImmuneDamage = 9.0f;
    // The monitor is filled before the entity is deleted. If a dead target were still read, the
    // attack total would jump by 1000.
    Monitor(gone).AppliedAttackDamageToHero = 1000.0f;
    ecs().DelEntity(gone);
    Statistics& group = Group({plain, charmed, gone, placeholder});
    Statistics& empty = Group({});

    RunAt(22);
    EXPECT_DOUBLE_EQ(group.TotalAppliedAttackDamageToHero, 10.5);
    EXPECT_DOUBLE_EQ(group.CharmedTotalAppliedAttackDamageToHero, 20.0);
    EXPECT_DOUBLE_EQ(group.TotalNullifiedSkillDamageToTroop, 3.0);
    EXPECT_DOUBLE_EQ(group.TotalReceivedSkillDamageFromHero, 4.0);
    EXPECT_DOUBLE_EQ(group.TotalInvincibleReducedDamage, 1.0);
    EXPECT_DOUBLE_EQ(group.TotalDefenceReducedDamage, 2.0);
    EXPECT_DOUBLE_EQ(group.TotalShieldAbsorbedDamage, 6.0);
    EXPECT_DOUBLE_EQ(group.TotalAppliedHeal, 7.0);
    EXPECT_DOUBLE_EQ(group.TotalReducedHeal, 8.0);
    EXPECT_EQ(group.TotalDodgeCount, 1);
    EXPECT_DOUBLE_EQ(group.TotalDodgedDamage, 5.0);
    EXPECT_EQ(group.TotalImmuneCount, 0);
    EXPECT_EQ(group.CharmedTotalImmuneCount, 1);
    EXPECT_DOUBLE_EQ(group.CharmedTotalImmuneDamage, 9.0);
    // One step goes to each time for the living plain and charmed members, and a group without
    // targets gets none. The step is a float, and 0.1f widened to double is not the double 0.1, so
    // the cast is needed for an exact match.
    EXPECT_DOUBLE_EQ(group.SurviveTime, static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(group.CharmedSurviveTime, static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(empty.SurviveTime, 0.0);
    // Monitor floats are widened before they are added.
    a.AppliedAttackDamageToHero = 0.1f;
    RunAt(22);
    EXPECT_DOUBLE_EQ(group.TotalAppliedAttackDamageToHero, 10.5 + static_cast<double>(0.1f));
}

TEST_F(StatisticsTest, AStunnedMemberCountsOnlyItsStunnedTime) {
    const int stunned = Fighter();
    const int slowed = Fighter();
    FighterMonitor& s = Monitor(stunned);
    // The stun takes precedence: the silence and the taunt run during the same step but add no
    // time of their own.
    s.IsStunned = s.IsSilenced = s.IsTaunted = true;
    FighterMonitor& m = Monitor(slowed);
    // Without a stun the effects do not exclude each other, so each one gets the full step.
    m.IsSilenced = m.IsMoveSlowed = m.IsAttackSlowed = m.IsTaunted = true;
    Statistics& first = Group({stunned});
    Statistics& second = Group({slowed});
    RunAt(22);
    const double dt = static_cast<double>(0.1f);
    EXPECT_DOUBLE_EQ(first.TotalStunnedTime, dt);
    EXPECT_DOUBLE_EQ(first.TotalSilencedTime, 0.0);
    EXPECT_DOUBLE_EQ(first.TotalTauntedTime, 0.0);
    EXPECT_DOUBLE_EQ(second.TotalStunnedTime, 0.0);
    EXPECT_DOUBLE_EQ(second.TotalSilencedTime, dt);
    EXPECT_DOUBLE_EQ(second.TotalMoveSlowedTime, dt);
    EXPECT_DOUBLE_EQ(second.TotalAttackSlowedTime, dt);
    EXPECT_DOUBLE_EQ(second.TotalTauntedTime, dt);
}

TEST_F(StatisticsTest, ATicksHitsAddUpOnceCountedPerTick) {
    const int attacker = Fighter(Party::Player, 1000.0f, 30.0f);
    const int hitter = Fighter(Party::Enemy);
    Monitor(attacker);
    Monitor(hitter);
    // Probability 1 makes every hit a dodge, so the outcome does not depend on chance.
    Buff<BuffDodgeAttackDamage>(hitter).resultProbability_inner = 1.0f;
    Statistics& dodger = Group({hitter});
    Statistics& striker = Group({attacker});
    // Three dodged hits of 30 add up to 90 damage, but IsDodged is a single flag per tick, so the
    // dodge count rises by 1 and not by 3.
    for (int i = 0; i < 3; ++i) Hit(attacker, hitter);
    Tick();
    EXPECT_EQ(dodger.TotalDodgeCount, 1);
    EXPECT_DOUBLE_EQ(dodger.TotalDodgedDamage, 90.0);
    EXPECT_DOUBLE_EQ(striker.TotalNullifiedAttackDamageToTroop, 90.0);
    // The next tick's monitors start empty.
    Tick();
    EXPECT_EQ(dodger.TotalDodgeCount, 1);
    EXPECT_DOUBLE_EQ(dodger.SurviveTime, 2.0 * static_cast<double>(0.1f));
}

class BattleResultTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        player = Fighter(Party::Player);
        enemy = Fighter(Party::Enemy);
        playerView = AttachView(player);
        enemyView = AttachView(enemy);
        // This entity asks for the battle to be judged. It is removed once a result is given,
        // which keeps a second result from following.
        const int result = ecs().NewEntity();
        ecs().GetPool<CheckBattleResult>().Add(result);
    }
    // Gives a projectile a transform and a party tag but not the components of a fighter, so it
    // belongs to a side without being a character of it.
    int Projectile(Party party) {
        const int e = ecs().NewEntity();
        shared().FighterTransformPool->Add(e);
        shared().TagProjectilePool->Add(e);
        if (party == Party::Player) {
            shared().TagPlayerPartyPool->Add(e);
        } else {
            shared().TagEnemyPartyPool->Add(e);
        }
        return e;
    }

    int player = -1;
    int enemy = -1;
    FighterView* playerView = nullptr;
    FighterView* enemyView = nullptr;
};

TEST_F(BattleResultTest, TheBattleEndsInTheTickTheLastCharacterIsRemoved) {
    SetHP(enemy, 0.0f);
    Tick();  // dying: not lost yet
    EXPECT_TRUE(battleEnds.empty());
    Tick();  // removed at 108, result at 112
    EXPECT_EQ(battleEnds, (std::vector<bool>{true}));
    EXPECT_EQ(playerView->fighterMotion(), CharacterMotion::Victory);
    EXPECT_EQ(ecs().Filter<CheckBattleResult>().End().GetEntitiesCount(), 0);
    // Ended once: later runs do nothing.
    RemovalRequestFor(player);
    // Removing the player would now be a loss, but the request for a result is gone and the win
    // stays the only entry.
    Tick();
    EXPECT_EQ(battleEnds.size(), 1u);
}

TEST_F(BattleResultTest, HealingTheLastDyingCharacterKeepsTheBattleGoing) {
    shared().updateSeparateCount = 2;
    SetHP(enemy, 0.0f);
    Tick();
    // With a separate count of 2 the enemy would be removed in the third tick. Healing it after
    // the first one cancels the death, and the three further ticks reach past that moment.
    SetHP(enemy, 10.0f);
    Tick(3);
    EXPECT_TRUE(battleEnds.empty());
    EXPECT_FALSE(Has<TagDying>(enemy));
}

TEST_F(BattleResultTest, PhantomsAndProjectilesDoNotHoldASideButMinionsDo) {
    const int minion = Fighter(Party::Enemy);
    shared().TagMinionPool->Add(minion);
    const int phantom = Fighter(Party::Player);
    shared().TagPhantomPool->Add(phantom);
    Projectile(Party::Player);
    RemovalRequestFor(enemy);
    Tick();
    EXPECT_TRUE(battleEnds.empty());  // the minion holds the enemy side
    // The player side still has a phantom and a projectile, yet it counts as empty and the battle
    // is lost.
    RemovalRequestFor(player);
    Tick();
    EXPECT_EQ(battleEnds, (std::vector<bool>{false}));
}

TEST_F(BattleResultTest, BothSidesEmptiedInOneTickIsALoss) {
    const int enemyProjectile = Projectile(Party::Enemy);
    // Both characters are removed before the result, so the projectile's view is the one left on
    // the enemy side, and it still gets the victory motion.
    FighterView* projectileView = pool->Allocate();
    shared().FighterTransformPool->Get(enemyProjectile).view = projectileView;
    RemovalRequestFor(player);
    RemovalRequestFor(enemy);
    Tick();
    EXPECT_EQ(battleEnds, (std::vector<bool>{false}));
    EXPECT_EQ(projectileView->fighterMotion(), CharacterMotion::Victory);
}

TEST_F(BattleResultTest, AKillingHitLeadsToTheResultThroughDeathAndRemoval) {
    shared().updateSeparateCount = 2;
    shared().FighterPropertyPool->Get(player).baseATK = 2000.0f;
    shared().TicketKillCountPool->Add(enemy);
    // The id in a monitor and the entry in StatisticsEntityMap lead from a fighter to its group,
    // in addition to the group's own list of targets.
    Monitor(player).statisticsId = "players";
    Monitor(enemy).statisticsId = "enemies";
    const int players = ecs().NewEntity();
    Statistics& playerStatistics = shared().StatisticsPool->Add(players);
    playerStatistics.Targets = {player};
    const int enemies = ecs().NewEntity();
    shared().StatisticsPool->Add(enemies).Targets = {enemy};
    shared().StatisticsEntityMap.set("players", players);
    shared().StatisticsEntityMap.set("enemies", enemies);
    int buff = -1;
    // The buff is an entity of its own, kept to check that removing its owner destroys it too.
    ListedBuff<BuffIncreaseDEF, BuffIncreaseDEFData>(enemy, &buff);

    Hit(player, enemy);
    Tick();  // 1000 HP lost, dying for 2 ticks
    EXPECT_FLOAT_EQ(HP(enemy), 0.0f);
    // The hit of 2000 meets 1000 HP. The statistics count only the HP really lost, while the
    // logger keeps the full 2000.
    EXPECT_DOUBLE_EQ(playerStatistics.TotalAppliedAttackDamageToTroop, 1000.0);
    EXPECT_EQ(shared().logger->playerTotalDamage, 2000);
    Tick();
    EXPECT_TRUE(battleEnds.empty());
    Tick();  // note, kill report, removal and result in one tick
    EXPECT_EQ(listener->troopsKilled.size(), 1u);
    EXPECT_EQ(ecs().Filter<DeathNote>().End().GetEntitiesCount(), 1);
    EXPECT_TRUE(shared().StatisticsPool->Get(enemies).Targets.empty());
    EXPECT_FALSE(ecs().IsAlive(buff));
    EXPECT_FALSE(enemyView->isUsing);
    EXPECT_EQ(battleEnds, (std::vector<bool>{true}));
    EXPECT_EQ(playerView->fighterMotion(), CharacterMotion::Victory);
    EXPECT_DOUBLE_EQ(playerStatistics.SurviveTime, 3.0 * static_cast<double>(0.1f));
}

}  // namespace
}  // namespace combattest
