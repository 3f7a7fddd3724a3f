/*
 * Runs whole hits through the battle tick and checks what they leave behind: HP, shield, result
 * fields, totals, monitor records, reports to the listener and events for registered fighters. A
 * test creates a request with Hit, sets buffs or result flags on it or on the fighters, and then
 * calls Tick, which resolves the waiting requests. Anything meant to affect a hit must therefore
 * be in place before that Tick. Monitor records describe the current tick, so they have to be read
 * before the next one.
 */
#include "CombatFixture.h"

namespace combattest {
namespace {

class DealDamageSystemTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        attacker = Fighter(Party::Player, 1000.0f, 100.0f);
        hitter = Fighter(Party::Enemy, 1000.0f, 0.0f);
        // Both fighters get a monitor record up front, because the tests compare what is booked
        // for the dealing side with what is booked for the receiving side.
        Monitor(attacker);
        Monitor(hitter);
    }
    // A registration of fighter for one kind of hit.
    template <InterveneNotification N>
    void Register(int fighter, const std::string& interveneName, const std::string& eventName, bool onlySelf) {
        // A fighter has one list per kind of notification, and each registration is an entity of
        // its own whose id is appended. Registering again extends the same list, so the order of
        // calls is the order in which the events are expected.
        auto& registers = ecs().GetPool<RegisterIntervene<N>>();
        auto& list = registers.Has(fighter) ? registers.Get(fighter) : registers.Add(fighter);
        // A newly added component has no list yet; a reused one must keep its list, or the earlier
        // registrations would be lost.
        if (list.registerDataList == nullptr) list.registerDataList = IntListPool::Allocate();
        const int e = ecs().NewEntity();
        auto& data = ecs().GetPool<RegisterInterveneData<N>>().Add(e);
        data.interveneName = interveneName;
        data.eventName = eventName;
        data.isOnlySelf = onlySelf;
        list.registerDataList->push_back(e);
    }

    int attacker = -1;
    int hitter = -1;
};

TEST(EnrageFactorTest, ApproachesEachEntryLinearlyAndHoldsTheLast) {
    // Entry i is the bonus reached at time i + 1, starting from 0 at time 0. At 1.5 the value lies
    // halfway between 0.1 and 0.3, so the factor is 1 + 0.2 = 1.2; at 0.5 it is 1 + 0.05. From 2
    // on the last entry holds, hence 1.3 at 2.5.
    const std::vector<float> table{0.1f, 0.3f};
    EXPECT_FLOAT_EQ(DealDamageSystem::EnrageFactor(2.5f, table), 1.3f);
    EXPECT_FLOAT_EQ(DealDamageSystem::EnrageFactor(1.5f, table), 1.2f);
    EXPECT_FLOAT_EQ(DealDamageSystem::EnrageFactor(0.5f, table), 1.05f);
    EXPECT_FLOAT_EQ(DealDamageSystem::EnrageFactor(1.0f, table), 1.1f);
    EXPECT_FLOAT_EQ(DealDamageSystem::EnrageFactor(0.0f, table), 1.0f);
    // Times before the start and an empty table both give the neutral factor 1, so there is no
    // read before the first entry or of a missing last one.
    EXPECT_FLOAT_EQ(DealDamageSystem::EnrageFactor(-1.0f, table), 1.0f);
    EXPECT_FLOAT_EQ(DealDamageSystem::EnrageFactor(5.0f, {}), 1.0f);
}

TEST_F(DealDamageSystemTest, HpLosesWholePointsAndTotalsKeepTheirOwnPrecision) {
    struct Case {
        Party attackerParty;
        float skillDamage, advantage;
        float damageResult, lost;
        int64_t playerTotal;
        double enemyTotal;
    };
    // A hit of 0.3 is raised to 1. For 7.9 the result keeps its fraction while HP loses 7. With
    // advantage 0.5, 1.8 becomes 0.9 and costs no HP, yet the player total still gains 1, because
    // it is taken from the result before the advantage. The player total counts whole points and
    // the enemy total keeps fractions, which is why 7.9f is widened to double for the comparison.
    for (const Case c : {Case{Party::Player, 0.3f, 1.0f, 1.0f, 1.0f, 1, 0.0},
                         Case{Party::Player, 7.9f, 1.0f, 7.9f, 7.0f, 7, 0.0},
                         Case{Party::Player, 1.8f, 0.5f, 1.8f, 0.0f, 1, 0.0},
                         Case{Party::Enemy, 7.9f, 1.0f, 7.9f, 7.0f, 0, static_cast<double>(7.9f)}}) {
        SCOPED_TRACE(::testing::Message() << "damage " << c.skillDamage << " advantage " << c.advantage);
        *shared().logger = {};
        // Both multipliers get the same value, so a case need not care which of them applies to
        // its attacker's side.
        shared().playerAdvantageMultiplier = shared().enemyAdvantageMultiplier = c.advantage;
        const int from = Fighter(c.attackerParty);
        const int to = Fighter(c.attackerParty == Party::Player ? Party::Enemy : Party::Player);
        const int request = Hit(from, to, HitKind::Skill, c.skillDamage);
        Tick();
        EXPECT_FLOAT_EQ(Result(request).damageResult, c.damageResult);
        EXPECT_FLOAT_EQ(HP(to), 1000.0f - c.lost);
        EXPECT_FLOAT_EQ(Result(request).actualAppliedDamage, c.lost);
        // P x E below 1 still counts the hit and books the totals.
        EXPECT_EQ(shared().FighterValuePool->Get(to).recSkillAcceptCount, 1);
        // The value booked on the hitter is the unrounded result, not the HP lost: 7.9 where HP
        // drops by 7.
        EXPECT_DOUBLE_EQ(shared().FighterValuePool->Get(to).recSkillDamagedValue, static_cast<double>(c.damageResult));
        EXPECT_EQ(shared().logger->playerTotalDamage, c.playerTotal);
        EXPECT_DOUBLE_EQ(shared().logger->enemyTotalDamage, c.enemyTotal);
    }
}

TEST_F(DealDamageSystemTest, AdvantageZeroResolvesTheHitWithoutLoss) {
    // Zero is handled differently from a small multiplier. The 0.5 case above still counts the
    // hit, whereas here shield, HP and the accept counter stay untouched and just the result and
    // the report carry the 100.
    shared().playerAdvantageMultiplier = 0.0f;
    shared().FighterValuePool->Get(hitter).currentShield = 10.0f;
    const int request = Hit(attacker, hitter);
    Tick();
    EXPECT_FLOAT_EQ(Result(request).damageResult, 100.0f);
    EXPECT_FLOAT_EQ(Result(request).actualAppliedDamage, 0.0f);
    EXPECT_FLOAT_EQ(HP(hitter), 1000.0f);
    EXPECT_FLOAT_EQ(shared().FighterValuePool->Get(hitter).currentShield, 10.0f);
    EXPECT_EQ(shared().FighterValuePool->Get(hitter).recAttackAcceptCount, 0);
    ASSERT_EQ(listener->damaged.size(), 1u);
    EXPECT_FLOAT_EQ(listener->damaged[0].damage, 100.0f);
}

TEST_F(DealDamageSystemTest, EveryModifierIsBookedOnBothSides) {
    // Attack 100 against a troop's defence 40: base 60, ideal 100.
    shared().FighterPropertyPool->Get(hitter).baseDEF = 40.0f;
    // Aggravation and mitigation share one factor, 1 + 0.5 - 0.3 = 1.2, and are not multiplied one
    // after the other.
    Buff<BuffIncreaseAttackAggravation>(hitter).resultIncrease_inner = 0.5f;
    Buff<BuffIncreaseAttackMitigation>(hitter).resultIncrease_outer = 0.3f;
    auto& property = shared().FighterPropertyPool->Get(hitter);
    property.additionResistance = IntFloatDictionaryPool::Allocate();
    property.additionResistance->set(0, 0.25f);
    ListedBuff<BuffDamageClamp, BuffDamageClampData>(hitter).constantMax = 50.0f;
    const int request = Hit(attacker, hitter);
    Tick();
    // m = 0.3; modified = 60 x 1.2 = 72; resisted 54; clamped 50.
    EXPECT_FLOAT_EQ(Result(request).damageResult, 50.0f);
    EXPECT_FLOAT_EQ(HP(hitter), 950.0f);
    const FighterMonitor& hit = Monitor(hitter);
    EXPECT_FLOAT_EQ(hit.DefenceReducedDamage, 60.0f);  // (100 - 60) x 1.5
    EXPECT_FLOAT_EQ(hit.BuffReducedDamage, 18.0f);     // 60 x 0.3
    // Resistance takes 72 - 54 = 18 and the clamp then takes 54 - 50 = 4, so each step is measured
    // against the output of the one before it.
    EXPECT_FLOAT_EQ(hit.ResistanceReducedDamage, 18.0f);
    EXPECT_FLOAT_EQ(hit.ClampReducedDamage, 4.0f);
    EXPECT_FLOAT_EQ(hit.ReceivedAttackDamageFromTroop, 50.0f);
    const FighterMonitor& dealt = Monitor(attacker);
    EXPECT_FLOAT_EQ(dealt.AppliedAttackDamageToTroop, 50.0f);
    // The four losses add up to 100. With the 50 that got through they make 150, the ideal 100
    // times the aggravation factor 1.5, so no part of the hit is lost from the books or counted
    // twice.
    EXPECT_FLOAT_EQ(dealt.NullifiedAttackDamageToTroop, 60.0f + 18.0f + 18.0f + 4.0f);

    // The mitigation cap bounds m: with 0.1, modified = 60 x 1.4 = 84 and B = 6.
    SetParameters(1.0f, 0.1f);
    // The clamp must go, or it would cut the 63 expected below to 50.
    ecs().GetPool<BuffDamageClamp>().Del(hitter);
    const int capped = Hit(attacker, hitter);
    Tick();
    EXPECT_FLOAT_EQ(Result(capped).damageResult, 84.0f * 0.75f);
    // 6 is 60 x 0.1 and does not include the 18 of the previous tick: the record starts afresh
    // each tick, as the clamp value of 0 shows too.
    EXPECT_FLOAT_EQ(Monitor(hitter).BuffReducedDamage, 6.0f);
    EXPECT_FLOAT_EQ(Monitor(hitter).ClampReducedDamage, 0.0f);
}

TEST_F(DealDamageSystemTest, ShieldGuardAndLockHpStandBetweenDamageAndHp) {
    struct Case {
        float hp, shield;
        bool guard;
        float budget;
        bool lock;
        float floor, damage;
        float hpAfter, shieldAfter, budgetAfter, actual;
        bool triggered;
    };
    // The shield pays first, so 20 of 50 leaves 30 for HP. A guard lets through no more than its
    // budget: 0 blocks the hit completely, and 30 lets 30 pass and is then used up. The HP lock
    // stops the loss at its floor, 50 to 20. In the last case HP is already below the floor and is
    // lifted from 10 to 20, so the applied damage is -10.
    for (const Case c : {Case{1000, 50, false, 0, false, 0, 50, 1000, 0, 0, 0, false},
                         Case{1000, 20, false, 0, false, 0, 50, 970, 0, 0, 30, false},
                         Case{1000, 0, true, 0, false, 0, 50, 1000, 0, 0, 0, false},
                         Case{1000, 0, true, 30, false, 0, 50, 970, 0, 0, 30, false},
                         Case{50, 0, false, 0, true, 20, 100, 20, 0, 0, 30, true},
                         Case{10, 0, false, 0, true, 20, 5, 20, 0, 0, -10, true}}) {
        SCOPED_TRACE(::testing::Message() << "hp " << c.hp << " shield " << c.shield << " damage " << c.damage);
        const int to = Fighter(Party::Enemy, c.hp);
        Monitor(to);
        shared().FighterValuePool->Get(to).currentShield = c.shield;
        if (c.guard) Buff<BuffDamageThresholdGuard>(to).currentDamageBudget = c.budget;
        if (c.lock) Buff<BuffLockHP>(to).resultMinimumHP = c.floor;
        // A skill hit carries its own damage, so the amount is exactly the case's number whatever
        // the attacker's attack is.
        const int request = Hit(attacker, to, HitKind::Skill, c.damage);
        Tick();
        EXPECT_FLOAT_EQ(HP(to), c.hpAfter);
        EXPECT_FLOAT_EQ(shared().FighterValuePool->Get(to).currentShield, c.shieldAfter);
        EXPECT_FLOAT_EQ(Result(request).actualAppliedDamage, c.actual);
        // The shield can absorb neither more than it holds nor more than the hit brings: min(20,
        // 50) = 20 in the second case.
        EXPECT_FLOAT_EQ(Monitor(to).ShieldAbsorbedDamage, c.shield > 0 ? std::min(c.shield, c.damage) : 0.0f);
        if (c.guard) {
            EXPECT_FLOAT_EQ(Buff<BuffDamageThresholdGuard>(to).currentDamageBudget, c.budgetAfter);
        }
        if (c.lock) {
            EXPECT_EQ(Buff<BuffLockHP>(to).hasTriggered, c.triggered);
        }
    }
    // The shield's share is nullified for the attacker too.
    EXPECT_FLOAT_EQ(listener->damaged[0].shieldAbsorb, 50.0f);
}

TEST_F(DealDamageSystemTest, DodgedAndImmuneHitsDrawTheCriticalRollAndBookWouldBeDamage) {
    // Both chances are 1, so the outcome does not depend on the seed. No critical damage buff is
    // present, so the critical hit that was avoided is worth 100 x 1.
    Buff<BuffDodgeAttackDamage>(hitter).resultProbability_inner = 1.0f;
    Buff<BuffIncreaseAttackCritical>(attacker).resultIncrease_inner = 1.0f;
    const int dodged = Hit(attacker, hitter);
    Tick();
    EXPECT_TRUE(Result(dodged).dodgeResult);
    // The critical result is filled in although the hit was dodged, since the would-be damage has
    // to be worked out for the books.
    EXPECT_TRUE(Result(dodged).criticalResult);
    EXPECT_FLOAT_EQ(Result(dodged).damageResult, 0.0f);
    EXPECT_FLOAT_EQ(HP(hitter), 1000.0f);
    EXPECT_TRUE(Monitor(hitter).IsDodged);
    EXPECT_FLOAT_EQ(Monitor(hitter).DodgedDamage, 100.0f);
    EXPECT_FLOAT_EQ(Monitor(attacker).NullifiedAttackDamageToTroop, 100.0f);
    // A dodged hit is still reported, with damage 0 and both flags, so the listener can show it.
    ASSERT_EQ(listener->damaged.size(), 1u);
    EXPECT_FLOAT_EQ(listener->damaged[0].damage, 0.0f);
    EXPECT_TRUE(listener->damaged[0].isDodge);
    EXPECT_TRUE(listener->damaged[0].isCritical);

    // An ignored dodge meets the immune buff; the skill's would-be damage is booked.
    ecs().GetPool<BuffIncreaseAttackCritical>().Del(attacker);
    ListedBuff<BuffImmuneAttackAndSkillDamage, BuffImmuneAttackAndSkillDamageData>(hitter).count_inner = 1;
    const int immune = Hit(attacker, hitter, HitKind::Skill, 40.0f);
    // The flag sits on the result record of the request, so it is set between Hit and Tick.
    Result(immune).ignoreDodge = true;
    Tick();
    EXPECT_FALSE(Result(immune).dodgeResult);
    EXPECT_TRUE(Result(immune).immuneResult);
    EXPECT_TRUE(Monitor(hitter).IsImmune);
    // The full 40 is booked as immune damage on the hitter and as nullified skill damage on the
    // attacker, while HP stays the same.
    EXPECT_FLOAT_EQ(Monitor(hitter).ImmuneDamage, 40.0f);
    EXPECT_FLOAT_EQ(Monitor(attacker).NullifiedSkillDamageToTroop, 40.0f);
    EXPECT_FLOAT_EQ(HP(hitter), 1000.0f);
}

TEST_F(DealDamageSystemTest, RegistrationsHearMatchingHitsInListOrder) {
    BuildSystems();  // the filters exist first, so fighters follow in the order they register
    const int watcher = Fighter(Party::Enemy);
    FighterView* watcherView = AttachListeningView(watcher);
    FighterView* attackerView = AttachListeningView(attacker);
    FighterView* hitterView = AttachListeningView(hitter);
    // The watcher listens for all five names, so a missing event means that it was not sent and
    // not that nobody was listening.
    for (const char* name : {"any", "second", "named", "self", "other"}) ListenFor(watcherView, watcher, name);
    ListenFor(attackerView, attacker, "mine");
    ListenFor(hitterView, hitter, "struck");
    // An empty name accepts any hit, while a given one must equal the name of the hit. That is why
    // "other" stays silent. With the last argument true, the fighter must itself be the one who
    // dealt the hit, or took it for AcceptDamage, so the watcher's "self" is silent as well.
    Register<InterveneNotification::DealDamage>(watcher, "", "any", false);
    Register<InterveneNotification::DealDamage>(watcher, "", "second", false);
    Register<InterveneNotification::DealDamage>(watcher, "hit", "named", false);
    Register<InterveneNotification::DealDamage>(watcher, "other", "other", false);
    Register<InterveneNotification::DealDamage>(watcher, "", "self", true);
    Register<InterveneNotification::DealDamage>(attacker, "", "mine", true);
    Register<InterveneNotification::AcceptDamage>(hitter, "", "struck", true);

    // The hit is dodged: void hits send their events too.
    Buff<BuffDodgeAttackDamage>(hitter).resultProbability_inner = 1.0f;
    Hit(attacker, hitter);
    Tick();
    // Dealing registrations come before accepting ones. Among the dealing ones the watcher's are
    // first because it registered before the attacker, and its own three keep their list order.
    const std::vector<std::pair<int, std::string>> expected{
        {watcher, "any"}, {watcher, "second"}, {watcher, "named"}, {attacker, "mine"}, {hitter, "struck"}};
    EXPECT_EQ(heardEvents, expected);
}

TEST_F(DealDamageSystemTest, InvalidRequestsAreConsumedWithoutEffect) {
    const int deadHitter = Fighter(Party::Enemy);
    const int request = Hit(attacker, deadHitter);
    // The hitter goes after the request was made, so the request now holds the id of a dead
    // entity. The -1 below covers a target that was never there.
    ecs().DelEntity(deadHitter);
    const int toNobody = Hit(attacker, -1);
    Tick();
    EXPECT_FLOAT_EQ(Result(request).damageResult, 0.0f);
    EXPECT_TRUE(listener->damaged.empty());
    // The hit counts neither as dealt nor as nullified: without a hitter nothing is booked for the
    // attacker.
    EXPECT_FLOAT_EQ(Monitor(attacker).NullifiedAttackDamageToTroop, 0.0f);
    EXPECT_EQ(shared().logger->playerTotalDamage, 0);
    // Both requests are marked for removal in the same tick. Left unmarked, they would be picked
    // up again on the next one.
    EXPECT_TRUE(Has<RemoveIntervene>(request));
    EXPECT_TRUE(Has<RemoveIntervene>(toNobody));
    // Records live updateSeparateCount ticks, then go at position 19.
    Tick();
    // The request entities outlive the tick that consumed them, which is what allows their results
    // to be read after Tick.
    EXPECT_FALSE(ecs().IsAlive(request));
    EXPECT_FALSE(ecs().IsAlive(toNobody));
}

TEST_F(DealDamageSystemTest, ADyingFighterAtZeroStaysAtZeroButIsStillReported) {
    SetHP(hitter, 0.0f);
    Tick();  // marked dying
    ASSERT_TRUE(Has<TagDying>(hitter));
    const int request = Hit(attacker, hitter);
    // The dying fighter has to last through the next Tick, because the hit resolves there and its
    // HP is read afterwards.
    ecs().GetPool<TagDying>().Get(hitter).keeps = 3;
    Tick();
    EXPECT_FLOAT_EQ(HP(hitter), 0.0f);
    // HP cannot fall below 0, so nothing was really taken. The attacker's applied damage follows
    // this real loss, not the size of the hit, but the listener is told all the same.
    EXPECT_FLOAT_EQ(Result(request).actualAppliedDamage, 0.0f);
    EXPECT_FLOAT_EQ(Monitor(attacker).AppliedAttackDamageToTroop, 0.0f);
    EXPECT_EQ(listener->damaged.size(), 1u);
}

TEST_F(DealDamageSystemTest, ProjectilesBookForTheirRootAndSidesFollowTheHeroTags) {
    const int hero = Fighter(Party::Player, 1000.0f, 0.0f, 0.0f, true);
    Monitor(hero);
    // The projectile is put together by hand and not with Fighter, because it must have no hero
    // tag and has to name the hero as its root source.
    const int projectile = ecs().NewEntity();
    shared().FighterTransformPool->Add(projectile);
    shared().TagProjectilePool->Add(projectile);
    shared().TagPlayerPartyPool->Add(projectile);
    shared().FighterSourcePool->Add(projectile).rootSource = hero;
    auto& property = shared().FighterPropertyPool->Add(projectile);
    property.baseATK = 30.0f;
    property.atkAdjust = 1.0f;
    const int enemyHero = Fighter(Party::Enemy, 1000.0f, 0.0f, 0.0f, true);
    Monitor(enemyHero);
    // The projectile gets a record of its own, so the 0 expected below shows that the damage went
    // to the root and not that there was nowhere to book it.
    Monitor(projectile);

    Hit(projectile, enemyHero);  // hero hitter, defence 0: 30 x 30 / 30
    Hit(hero, hitter, HitKind::Skill, 12.0f);
    Tick();
    // The receiving entity decides between hero and troop here: the enemy hero takes 30 from the
    // projectile and the plain hitter takes 12 from the skill.
    EXPECT_FLOAT_EQ(Monitor(hero).AppliedAttackDamageToHero, 30.0f);
    EXPECT_FLOAT_EQ(Monitor(hero).AppliedSkillDamageToTroop, 12.0f);
    EXPECT_FLOAT_EQ(Monitor(projectile).AppliedAttackDamageToHero, 0.0f);
    // The received side follows the attacker entity itself: the projectile is no hero.
    EXPECT_FLOAT_EQ(Monitor(enemyHero).ReceivedAttackDamageFromTroop, 30.0f);
    // This hit came from the hero directly, so the hitter books it as hero damage, in contrast to
    // the projectile's hit above.
    EXPECT_FLOAT_EQ(Monitor(hitter).ReceivedSkillDamageFromHero, 12.0f);
    // Only a character hitter is reported.
    EXPECT_EQ(listener->damaged.size(), 2u);
}

TEST_F(DealDamageSystemTest, StatusFlagsDescribeTheCurrentTick) {
    // The mask holds two statuses at once, and each flag must look at its own bit: stunned and
    // taunted are set and silenced is not.
    Buff<BuffMark>(hitter).markMask = static_cast<int>(BuffMarkStatus::CannotActLv2) |
                                      static_cast<int>(BuffMarkStatus::Taunt);
    ListedBuff<BuffIncreaseMoveSpeed, BuffIncreaseMoveSpeedData>(hitter).increase_outer = -0.5f;  // outer: ignored
    // A negative inner increase is what counts as a slow. The attack speed buff below is positive,
    // so that flag stays false.
    ListedBuff<BuffIncreaseMoveSpeed, BuffIncreaseMoveSpeedData>(hitter).increase_inner = -0.1f;
    ListedBuff<BuffIncreaseAttackSpeed, BuffIncreaseAttackSpeedData>(hitter).increase_inner = 0.2f;
    // The fighter was created on the enemy side and its property now names the player side. This
    // mismatch is what makes it count as charmed; the attacker, left as created, does not.
    shared().FighterPropertyPool->Get(hitter).party = Party::Player;
    Tick();
    const FighterMonitor& monitor = Monitor(hitter);
    EXPECT_TRUE(monitor.IsStunned);
    EXPECT_FALSE(monitor.IsSilenced);
    EXPECT_TRUE(monitor.IsTaunted);
    EXPECT_TRUE(monitor.IsMoveSlowed);
    EXPECT_FALSE(monitor.IsAttackSlowed);
    EXPECT_TRUE(monitor.IsCharmed);
    EXPECT_FALSE(Monitor(attacker).IsCharmed);
}

}  // namespace
}  // namespace combattest
