/*
 * Checks one by one the steps that turn a hit into a damage number: the dodge roll, immune
 * charges, base damage with criticals, aggravation and mitigation sums, resistance and the damage
 * clamp. A test puts buff components on a fighter, calls methods of deal directly and compares
 * what comes back, with no system tick in between. Buffs flagged for removal therefore stay in
 * place during a test, and charges spent by one call are gone for the next. Where the result hangs
 * on a particular draw, the test reseeds the shared random generator first, so that draw is known
 * in advance.
 */
#include "CombatFixture.h"

namespace combattest {
namespace {

class DamageModifiersTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // deal is called without a Tick in these tests, so the systems have to be built here
        // rather than on the first tick.
        BuildSystems();
        // No defence is given for the hitter, so a plain attack has a base of 100 x 1: the
        // critical test below relies on that number.
        attacker = Fighter(Party::Player, 1000.0f, 100.0f);
        hitter = Fighter(Party::Enemy, 1000.0f, 0.0f);
    }
    // Whether IsDodge answers u < p for the draw u that each of many seeds gives first.
    void ExpectDodgeChance(bool isAttack, float p) {
        // Seeding twice with the same value makes IsDodge take the very u that was just read, so
        // the comparison is exact for each seed and not a statistical estimate. It holds only
        // while the dodge roll is the first draw IsDodge makes. ASSERT_EQ leaves this helper at
        // the first mismatch, but the calling test goes on.
        for (int seed = 1; seed <= 300; ++seed) {
            engine::Random::InitState(seed);
            const float u = engine::Random::Range(0.0f, 1.0f);
            engine::Random::InitState(seed);
            ASSERT_EQ(deal->IsDodge(isAttack, hitter), u < p) << "seed " << seed << " u " << u;
        }
    }
    // Whether the call drew nothing from the generator.
    template <class Call>
    bool DrawsNothing(Call call) {
        // The first value after a seed serves as a marker. If the call draws even once, the
        // generator has moved on and the next value is the second of the sequence, which differs
        // from the marker for seed 99.
        engine::Random::InitState(99);
        const float first = engine::Random::Range(0.0f, 1.0f);
        engine::Random::InitState(99);
        call();
        return engine::Random::Range(0.0f, 1.0f) == first;
    }
    // Sets both halves of a buff aggregate, whichever of the two field namings it has; the
    // requires test picks the branch at compile time, so dodge and increase buffs can share one
    // helper. Both halves are overwritten, so a second call for the same kind replaces the earlier
    // values instead of adding to them.
    template <class Aggregate>
    void SetPair(int fighter, float inner, float outer) {
        auto& aggregate = Buff<Aggregate>(fighter);
        if constexpr (requires { aggregate.resultProbability_inner; }) {
            aggregate.resultProbability_inner = inner;
            aggregate.resultProbability_outer = outer;
        } else {
            aggregate.resultIncrease_inner = inner;
            aggregate.resultIncrease_outer = outer;
        }
    }

    int attacker = -1;
    int hitter = -1;
};

// --- Dodge ----------------------------------------------------------------------------------

TEST_F(DamageModifiersTest, DodgeTakesTheLargestSingleValueUnderTheCap) {
    struct Case {
        bool isAttack;
        float dodgeMax;
        float expected;
    };
    // An attack may use the attack kind and the shared kind: the largest of 0.3, 0.2, 0.1 and 0.25
    // is 0.3, where a sum would give 0.85. A skill hit reads the shared and the skill kind, so its
    // largest value is 0.25.
    SetPair<BuffDodgeAttackDamage>(hitter, 0.3f, 0.2f);
    SetPair<BuffDodgeAttackAndSkillDamage>(hitter, 0.1f, 0.25f);
    SetPair<BuffDodgeSkillDamage>(hitter, 0.05f, 0.0f);
    // The second case has the cap below the largest value, so the chance becomes min(0.3, 0.2) =
    // 0.2.
    for (const Case c : {Case{true, 1.0f, 0.3f}, Case{true, 0.2f, 0.2f}, Case{false, 1.0f, 0.25f}}) {
        SCOPED_TRACE(::testing::Message() << "attack " << c.isAttack << " cap " << c.dodgeMax);
        SetParameters(c.dodgeMax, 1.0f);
        ExpectDodgeChance(c.isAttack, c.expected);
    }
}

TEST_F(DamageModifiersTest, CertainAndImpossibleDodgesDrawNothing) {
    // With the cap at 2 the chance stays at 1.5. Anything from 1 up is certain, so the answer is
    // given without using the generator.
    SetPair<BuffDodgeAttackAndSkillDamage>(hitter, 1.5f, 0.0f);
    SetParameters(2.0f, 1.0f);
    EXPECT_TRUE(DrawsNothing([&] { EXPECT_TRUE(deal->IsDodge(true, hitter)); }));
    // A cap of 0, like a missing row or sheet, turns dodging off.
    SetParameters(0.0f, 1.0f);
    EXPECT_TRUE(DrawsNothing([&] { EXPECT_FALSE(deal->IsDodge(true, hitter)); }));
    // Without a sheet there is no cap to read, and the result must be the same as for a cap of 0:
    // no dodge, no draw and no access through the null pointer.
    shared().parameterSheet = nullptr;
    EXPECT_TRUE(DrawsNothing([&] { EXPECT_FALSE(deal->IsDodge(true, hitter)); }));
    // A chance between 0 and 1 draws once.
    SetParameters(0.5f, 1.0f);
    // Here the chance is min(1.5, 0.5) = 0.5. SetParameters also has to bring back a sheet after
    // the null above, or the chance would still be 0 and nothing would be drawn.
    EXPECT_FALSE(DrawsNothing([&] { (void)deal->IsDodge(true, hitter); }));
}

// --- Immune charges -------------------------------------------------------------------------

TEST_F(DamageModifiersTest, ImmuneChargesOfTasksGoBeforeThoseOfOuterBuffs) {
    // A is listed first but holds only outer charges, while B comes second with an inner one. If
    // list order alone decided, A would pay for the first hit, so this setup tells the two rules
    // apart.
    int a = -1;
    int b = -1;
    auto& dataA = ListedBuff<BuffImmuneAttackDamage, BuffImmuneAttackDamageData>(hitter, &a);
    dataA.count_inner = 0;
    dataA.count_outer = 2;
    auto& dataB = ListedBuff<BuffImmuneAttackDamage, BuffImmuneAttackDamageData>(hitter, &b);
    dataB.count_inner = 1;
    dataB.count_outer = 0;

    EXPECT_TRUE(deal->IsImmune(true, hitter));  // B's inner charge: B is used up
    EXPECT_TRUE(Has<RemoveBuffFlag>(b));
    EXPECT_FALSE(Has<RemoveBuffFlag>(a));
    EXPECT_TRUE(deal->IsImmune(true, hitter));  // A's outer charges
    // A goes from 2 charges to 1 and must not be flagged yet; the flag comes in the same call that
    // takes the last charge, as the next hit shows.
    EXPECT_EQ(dataA.count_outer, 1);
    EXPECT_FALSE(Has<RemoveBuffFlag>(a));
    EXPECT_TRUE(deal->IsImmune(true, hitter));
    EXPECT_TRUE(Has<RemoveBuffFlag>(a));
    // Both buffs are still listed, as no tick has removed them, so it is their zero counts that
    // stop them from blocking a fourth hit.
    EXPECT_FALSE(deal->IsImmune(true, hitter));
}

TEST_F(DamageModifiersTest, OneBuffWithBothChargesTakesTwoHits) {
    int buff = -1;
    // This kind answers to both sorts of hit, so a skill hit takes the inner charge and an attack
    // then takes the outer one. The buff may be flagged only when both counts are 0, or the second
    // charge would be lost.
    auto& data = ListedBuff<BuffImmuneAttackAndSkillDamage, BuffImmuneAttackAndSkillDamageData>(hitter, &buff);
    data.count_inner = 1;
    data.count_outer = 1;
    EXPECT_TRUE(deal->IsImmune(false, hitter));
    EXPECT_FALSE(Has<RemoveBuffFlag>(buff));
    EXPECT_TRUE(deal->IsImmune(true, hitter));
    EXPECT_TRUE(Has<RemoveBuffFlag>(buff));
    EXPECT_FALSE(deal->IsImmune(true, hitter));
}

TEST_F(DamageModifiersTest, ImmuneKindsFollowTheHitAndSpentBuffsAreFlaggedWhenPassed) {
    int attackOnly = -1;
    int spent = -1;
    ListedBuff<BuffImmuneAttackDamage, BuffImmuneAttackDamageData>(hitter, &attackOnly).count_inner = 1;
    ListedBuff<BuffImmuneSkillDamage, BuffImmuneSkillDamageData>(hitter, &spent);  // (0, 0)
    // The skill hit passes the empty skill buff and flags it although it blocks nothing. The
    // attack buff keeps its charge of 1, which the attack hit at the end then uses.
    EXPECT_FALSE(deal->IsImmune(false, hitter));  // a skill hit skips the attack kind
    EXPECT_TRUE(Has<RemoveBuffFlag>(spent));
    EXPECT_FALSE(Has<RemoveBuffFlag>(attackOnly));
    EXPECT_TRUE(deal->IsImmune(true, hitter));
}

// --- Base damage and critical rolls ---------------------------------------------------------

TEST_F(DamageModifiersTest, AttackBaseDependsOnTheHittersCategory) {
    struct Case {
        float atk, def;
        bool heroHitter, ignoreDefence;
        float base;
    };
    // A hero hitter reduces damage by ratio, atk x atk / (atk + def): 100 x 100 / 200 = 50. Other
    // hitters subtract, 100 - 40 = 60, and 100 - 100 leaves 0. Ignoring defence gives the full
    // 100. The last case would divide 0 by 0 in the ratio, so the code has to answer 0 there, not
    // NaN.
    for (const Case c : {Case{100, 100, true, false, 50}, Case{100, 100, false, false, 0}, Case{100, 40, false, false, 60},
                         Case{100, 100, false, true, 100}, Case{100, 0, true, false, 100}, Case{0, 0, true, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.atk << " vs " << c.def << " hero " << c.heroHitter);
        const int a = Fighter(Party::Player, 1000.0f, c.atk);
        const int h = Fighter(Party::Enemy, 1000.0f, 0.0f, c.def, c.heroHitter);
        // Starts as true to prove that the call writes the flag even when the hit is not critical;
        // a caller may pass in a stale value.
        bool critical = true;
        float ideal = 0.0f;
        EXPECT_FLOAT_EQ(deal->CalculateAttackDamage(-1, a, h, c.ignoreDefence, critical, ideal), c.base);
        // The ideal value is the damage before defence, so it equals the attack in each case,
        // however much the base loses.
        EXPECT_FLOAT_EQ(ideal, c.atk);
        EXPECT_FALSE(critical);
    }
}

TEST_F(DamageModifiersTest, DamageBuffAndCriticalDamageScaleBaseAndIdeal) {
    const int h = Fighter(Party::Enemy, 1000.0f, 0.0f, 40.0f);
    // The inner and outer halves are added to 1: 1 + 0.5 - 0.2 = 1.3.
    SetPair<BuffIncreaseAttack>(attacker, 0.5f, -0.2f);           // f = 1.3
    SetPair<BuffIncreaseAttackCritical>(attacker, 1.0f, 0.2f);    // clamped to 1: always critical
    // Critical damage takes the larger half and does not add them: 1 + max(0.5, 0.75) = 1.75, not
    // 2.25.
    auto& criticalDamage = Buff<BuffIncreaseAttackCriticalDamage>(attacker);
    criticalDamage.maxIncrease_inner = 0.5f;
    criticalDamage.maxIncrease_outer = 0.75f;                     // c = 1.75
    bool critical = false;
    float ideal = 0.0f;
    const float base = deal->CalculateAttackDamage(-1, attacker, h, false, critical, ideal);
    EXPECT_TRUE(critical);
    // Defence is subtracted before the factors apply, so the base is (100 - 40) x 1.3 x 1.75 =
    // 136.5 while the ideal, which skips defence, is 227.5.
    EXPECT_FLOAT_EQ(base, 60.0f * 1.3f * 1.75f);
    EXPECT_FLOAT_EQ(ideal, 100.0f * 1.3f * 1.75f);

    // A factor below 0 counts as 0.
    SetPair<BuffIncreaseAttack>(attacker, -2.0f, 0.0f);
    // 1 - 2 gives a factor of -1, which unclamped would turn the hit into negative damage.
    EXPECT_FLOAT_EQ(deal->CalculateAttackDamage(-1, attacker, h, false, critical, ideal), 0.0f);
}

TEST_F(DamageModifiersTest, CriticalChanceIsCompareWithOneRollOfZeroTo99) {
    // 0.25 + 0.25 becomes 50 on a scale of 100, compared with a whole number from 0 to 99. A roll
    // of 49 is critical and 50 is not, which makes exactly 50 of the 100 values critical.
    SetPair<BuffIncreaseAttackCritical>(attacker, 0.25f, 0.25f);  // chance 50
    Buff<BuffIncreaseAttackCriticalDamage>(attacker).maxIncrease_inner = 1.0f;
    bool sawCritical = false;
    bool sawNormal = false;
    for (int seed = 1; seed <= 60; ++seed) {
        engine::Random::InitState(seed);
        const int roll = engine::Random::Range(0, 100);
        engine::Random::InitState(seed);
        bool critical = false;
        float ideal = 0.0f;
        const float base = deal->CalculateAttackDamage(-1, attacker, hitter, false, critical, ideal);
        ASSERT_EQ(critical, roll < 50) << "roll " << roll;
        // The critical damage increase of 1 doubles the base of 100.
        EXPECT_FLOAT_EQ(base, critical ? 200.0f : 100.0f);
        (critical ? sawCritical : sawNormal) = true;
    }
    // Guards the loop itself: if the 60 seeds gave rolls on one side only, the comparison above
    // would have shown nothing about the other.
    EXPECT_TRUE(sawCritical && sawNormal);
    // Without any critical buff the roll is still drawn.
    Buff<BuffIncreaseAttackCritical>(attacker);
    ecs().GetPool<BuffIncreaseAttackCritical>().Del(attacker);
    bool critical = false;
    float ideal = 0.0f;
    // Because the roll is taken even at chance 0, adding or removing a critical buff does not
    // shift the random numbers that later steps get.
    EXPECT_FALSE(DrawsNothing([&] { deal->CalculateAttackDamage(-1, attacker, hitter, false, critical, ideal); }));
}

TEST_F(DamageModifiersTest, SkillBaseIsTheSkillsDamageWithSkillBuffs) {
    // The base comes from the damage stored with the request; the attacker's attack of 100 plays
    // no part in it.
    const int request = Hit(attacker, hitter, HitKind::Skill, 200.0f);
    bool critical = true;
    EXPECT_FLOAT_EQ(deal->CalculateSkillDamage(request, attacker, hitter, critical), 200.0f);
    EXPECT_FALSE(critical);
    SetPair<BuffIncreaseSkill>(attacker, 0.25f, 0.25f);
    SetPair<BuffIncreaseSkillCritical>(attacker, 1.0f, 0.0f);
    Buff<BuffIncreaseSkillCriticalDamage>(attacker).maxIncrease_outer = 1.0f;
    // The attack kinds are not read for a skill hit.
    SetPair<BuffIncreaseAttack>(attacker, 5.0f, 0.0f);
    // 200 x (1 + 0.25 + 0.25) x (1 + 1) = 600. If the attack buff of 5 were read as well, the
    // result would be far higher.
    EXPECT_FLOAT_EQ(deal->CalculateSkillDamage(request, attacker, hitter, critical), 600.0f);
    EXPECT_TRUE(critical);
    // A negative stored damage has to end as 0, even with the factors 1.5 and 2 still active.
    shared().AddonSkillPool->Get(request).damage = -5.0f;
    EXPECT_FLOAT_EQ(deal->CalculateSkillDamage(request, attacker, hitter, critical), 0.0f);
}

// --- Aggravation and mitigation -------------------------------------------------------------

TEST_F(DamageModifiersTest, AttackAggravationCountsTheGroupsTheFlagsAndCancelBitsLetThrough) {
    // Each kind a distinct power of two, so the sum names the kinds that counted.
    SetPair<BuffIncreaseAttackAggravation>(hitter, 0.5f, 0.5f);  // 1
    // The two range kinds carry 2 and 4, and the combined kinds 8 and 16. A plain melee attack
    // therefore gives 1 + 2 + 8 = 11 and a ranged one 1 + 4 + 16 = 21.
    SetPair<BuffIncreaseMeleeAggravation>(hitter, 2.0f, 0.0f);
    SetPair<BuffIncreaseRangedAggravation>(hitter, 4.0f, 0.0f);
    SetPair<BuffIncreaseAttackMeleeAggravation>(hitter, 0.0f, 8.0f);
    SetPair<BuffIncreaseAttackRangedAggravation>(hitter, 16.0f, 0.0f);
    // Kinds of other sums are never read here.
    SetPair<BuffIncreaseSkillAggravation>(hitter, 64.0f, 0.0f);
    SetPair<BuffIncreaseAttackMitigation>(hitter, 128.0f, 0.0f);
    struct Case {
        bool ranged, ignoreCategory, ignoreRange;
        int injuryMask;
        float sum;
    };
    const int melee = Hit(attacker, hitter);
    const int ranged = Hit(attacker, hitter, HitKind::Attack, 0.0f, true);
    // Ignoring the category drops the 1 (10 left) and ignoring the range drops the 2 (9 left).
    // Both flags together do not simply add up: the single kinds count and the combined kind goes,
    // so 1 + 2 = 3. Mask 1 cancels the attack kind with its combined kind, mask 4 the melee kind
    // with its combined kind, and mask 16 the combined kind alone. Mask 256 leaves this sum as it
    // is.
    for (const Case c : {Case{false, false, false, 0, 11}, Case{false, true, false, 0, 10}, Case{false, false, true, 0, 9},
                         Case{false, true, true, 0, 3}, Case{true, false, false, 0, 21}, Case{true, true, true, 0, 5},
                         Case{false, false, false, 1, 2}, Case{true, false, false, 1, 4}, Case{false, false, false, 4, 1},
                         Case{false, false, false, 16, 3}, Case{false, false, false, 256, 11}}) {
        SCOPED_TRACE(::testing::Message() << "ranged " << c.ranged << " ignore " << c.ignoreCategory << c.ignoreRange
                                        << " mask " << c.injuryMask);
        if (c.injuryMask != 0) {
            Buff<BuffInjuryInvalid>(hitter).typeMask = c.injuryMask;
        } else {
            // Cases with mask 0 remove the component, so they cover a hitter that has none rather
            // than one with an empty mask.
            ecs().GetPool<BuffInjuryInvalid>().Del(hitter);
        }
        EXPECT_FLOAT_EQ(deal->GetAttackAggravation(c.ranged ? ranged : melee, hitter, c.ignoreCategory, c.ignoreRange),
                        c.sum);
    }
}

TEST_F(DamageModifiersTest, EachSumReadsItsOwnKindsAndNeverGoesBelowZero) {
    SetPair<BuffIncreaseAttackMitigation>(hitter, 1.0f, 0.0f);
    SetPair<BuffIncreaseSkillMitigation>(hitter, 2.0f, 0.0f);
    SetPair<BuffIncreaseSkillAggravation>(hitter, 4.0f, 0.0f);
    SetPair<BuffIncreaseMeleeMitigation>(hitter, 8.0f, 0.0f);
    SetPair<BuffIncreaseMeleeAggravation>(hitter, 16.0f, 0.0f);
    SetPair<BuffIncreaseAttackMeleeMitigation>(hitter, 32.0f, 0.0f);
    SetPair<BuffIncreaseSkillMeleeMitigation>(hitter, 64.0f, 0.0f);
    SetPair<BuffIncreaseSkillMeleeAggravation>(hitter, 128.0f, 0.0f);
    // One attack request serves all three sums. Its melee range selects the range kinds, while the
    // method called, not the kind of the request, decides between attack and skill groups.
    const int melee = Hit(attacker, hitter);
    EXPECT_FLOAT_EQ(deal->GetAttackMitigation(melee, hitter, false, false), 1 + 8 + 32);
    EXPECT_FLOAT_EQ(deal->GetSkillMitigation(melee, hitter, false, false), 2 + 8 + 64);
    EXPECT_FLOAT_EQ(deal->GetSkillAggravation(melee, hitter, false, false), 4 + 16 + 128);
    // Skill mitigation bit 512 cancels the skill category and the skill combined kinds.
    Buff<BuffInjuryInvalid>(hitter).typeMask = static_cast<int>(InjuryInvalid::SkillMitigation);
    // 2 and 64 fall away and the plain melee 8 stays. The attack sum below must still be 41, since
    // the bit belongs to skill mitigation alone.
    EXPECT_FLOAT_EQ(deal->GetSkillMitigation(melee, hitter, false, false), 8);
    EXPECT_FLOAT_EQ(deal->GetAttackMitigation(melee, hitter, false, false), 1 + 8 + 32);
    SetPair<BuffIncreaseAttackAggravation>(hitter, -50.0f, 0.0f);
    // -50 + 16 is -34, and the sum is held at 0. A strong reduction of aggravation can thus not
    // act as extra mitigation.
    EXPECT_FLOAT_EQ(deal->GetAttackAggravation(melee, hitter, false, false), 0.0f);
}

// --- Resistance -----------------------------------------------------------------------------

TEST_F(DamageModifiersTest, ResistanceCountsKeysWithinTheHitsMask) {
    // Replaces the hitter's whole dictionary: the old one goes back to its pool before a new one
    // is allocated, so no entry of an earlier step is carried into the next.
    auto resistances = [&](std::initializer_list<std::pair<int, float>> entries) {
        auto& property = shared().FighterPropertyPool->Get(hitter);
        RecycleField(property.additionResistance);
        property.additionResistance = IntFloatDictionaryPool::Allocate();
        for (const auto& [key, value] : entries) property.additionResistance->set(key, value);
    };
    const int meleeAttack = Hit(attacker, hitter);
    const int rangedAttack = Hit(attacker, hitter, HitKind::Attack, 0.0f, true);
    const int meleeSkill = Hit(attacker, hitter, HitKind::Skill);
    constexpr int kAttackMelee = 64 | 256;
    // A key counts when all of its bits are present in the hit's mask. The ranged attack and the
    // melee skill each share just a part of this key, so they keep the full 100.
    resistances({{kAttackMelee, 0.5f}});
    EXPECT_FLOAT_EQ(deal->CheckHitterDamageResistance(100.0f, meleeAttack, attacker, hitter), 50.0f);
    EXPECT_FLOAT_EQ(deal->CheckHitterDamageResistance(100.0f, rangedAttack, attacker, hitter), 100.0f);
    EXPECT_FLOAT_EQ(deal->CheckHitterDamageResistance(100.0f, meleeSkill, attacker, hitter), 100.0f);
    // Key 0 asks for no bits, so it applies to any hit: 100 x (1 - 0.25) = 75.
    resistances({{0, 0.25f}});
    EXPECT_FLOAT_EQ(deal->CheckHitterDamageResistance(100.0f, meleeSkill, attacker, hitter), 75.0f);
    // Matching entries are added, 1 + 0.5 = 1.5, and the total is bounded to between 0 and 1.
    // Without the upper bound the result would be -50, and without the lower one the -0.5 below
    // would raise the damage to 150.
    resistances({{0, 1.0f}, {kAttackMelee, 0.5f}});
    EXPECT_FLOAT_EQ(deal->CheckHitterDamageResistance(100.0f, meleeAttack, attacker, hitter), 0.0f);
    resistances({{0, -0.5f}});
    EXPECT_FLOAT_EQ(deal->CheckHitterDamageResistance(100.0f, meleeAttack, attacker, hitter), 100.0f);

    // The attacker's category and race: a troop of race craft gives Troop 2 and Craft 4.
    resistances({{1 | 4, 0.5f}, {2 | 4, 0.25f}, {2 | 8, 0.125f}});
    // Only 2 | 4 fits completely. Testing for any shared bit would count all three entries and
    // leave 12.5 instead of 75.
    EXPECT_FLOAT_EQ(deal->CheckHitterDamageResistance(100.0f, meleeAttack, attacker, hitter), 75.0f);
    // Buff maps add to the fighter's own.
    auto& buff = Buff<BuffIncreaseResistance>(hitter);
    // Bit 64 matches the attack and 128 does not, so 0.25 from the buff joins the fighter's 0.25
    // and half of the damage remains.
    buff.resultIncrease_inner = IntFloatDictionaryPool::Allocate();
    buff.resultIncrease_inner->set(64, 0.25f);
    buff.resultIncrease_outer = IntFloatDictionaryPool::Allocate();
    buff.resultIncrease_outer->set(128, 0.5f);
    EXPECT_FLOAT_EQ(deal->CheckHitterDamageResistance(100.0f, meleeAttack, attacker, hitter), 50.0f);
}

// --- Damage clamp ---------------------------------------------------------------------------

TEST_F(DamageModifiersTest, LargestMinimumWinsOverSmallestMaximum) {
    // Calls add up, since each one lists a further clamp buff on the hitter.
    auto clamp = [&](float max, float min) {
        auto& data = ListedBuff<BuffDamageClamp, BuffDamageClampData>(hitter);
        data.constantMax = max;
        data.constantMin = min;
        return &data;
    };
    // Together these two give the bounds min(100, 50) = 50 and max(10, 20) = 20.
    clamp(100.0f, 10.0f);
    clamp(50.0f, 20.0f);
    EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(70.0f, hitter), 50.0f);
    EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(5.0f, hitter), 20.0f);
    EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(30.0f, hitter), 30.0f);
    // Crossing bounds: the minimum wins.
    clamp(15.0f, 40.0f);
    // The bounds are now minimum 40 and maximum 15. The minimum is tested first, so 30 rises to 40
    // and is not cut afterwards. 45 is not below 40, so it goes on to the maximum and drops to 15.
    EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(30.0f, hitter), 40.0f);
    EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(45.0f, hitter), 15.0f);
    // This component switches off the whole clamp step for the hitter, though three clamp buffs
    // are still listed.
    Buff<BuffDamageClampInvalid>(hitter);
    EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(70.0f, hitter), 70.0f);
}

// -1 is "no bound": a clamp with only a minimum (or only a maximum) bounds that side alone,
// whatever order the clamps came in.
TEST_F(DamageModifiersTest, AMinusOneBoundLeavesThatSideOpen) {
    struct Bound {
        float max, min;
    };
    struct Case {
        std::vector<Bound> clamps;
        float damage, expected;
    };
    // Read as a real maximum, -1 would cut 500 down to -1, or win as the smallest maximum against
    // 100. The pairs that differ only in order make sure an open side neither overwrites a bound
    // found earlier nor blocks one found later.
    const std::vector<Case> cases{
        {{{-1, 50}}, 500, 500},
        {{{-1, 50}}, 10, 50},
        {{{-1, 50}}, 1, 50},
        {{{100, -1}}, 500, 100},
        {{{100, -1}}, 10, 10},
        {{{-1, -1}}, 500, 500},
        {{{100, 0}, {-1, 50}}, 500, 100},
        {{{-1, 50}, {100, 0}}, 500, 100},
        {{{-1, 50}, {100, 0}}, 20, 50},
        {{{-1, 20}, {-1, 50}}, 30, 50},
    };
    for (const Case& c : cases) {
        // Drops the hitter's clamp list, or the bounds of earlier cases would still take part in
        // this one.
        ecs().GetPool<BuffDamageClamp>().Del(hitter);
        std::string what;
        for (const Bound b : c.clamps) {
            auto& data = ListedBuff<BuffDamageClamp, BuffDamageClampData>(hitter);
            data.constantMax = b.max;
            data.constantMin = b.min;
            what += "[" + std::to_string(b.max) + ", " + std::to_string(b.min) + "] ";
        }
        EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(c.damage, hitter), c.expected) << what << "hit " << c.damage;
    }
}

TEST_F(DamageModifiersTest, ClampBoundsScaleTheHittersValues) {
    // A variable bound is the chosen value times its multiplier plus the constant: 500 x 0.1 + 5 =
    // 55.
    auto& data = ListedBuff<BuffDamageClamp, BuffDamageClampData>(hitter);
    data.useVariableMax = true;
    data.variableMax = VariableOption::CurrentHP;
    data.multiplierMax = 0.1f;
    data.constantMax = 5.0f;
    SetHP(hitter, 500.0f);
    EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(70.0f, hitter), 55.0f);

    auto& value = shared().FighterValuePool->Get(hitter);
    value.currentShield = 30.0f;
    auto& property = shared().FighterPropertyPool->Get(hitter);
    property.baseATK = 7.0f;
    property.baseDEF = 9.0f;
    struct Case {
        int option;
        float value;
    };
    // The values differ so that a mixed-up option shows, apart from 2 and 3, which both give the
    // current shield of 30. Option 0 is the current HP, 1 the maximum, and 6 stands for an option
    // outside the known ones, which gives 0.
    for (const Case c : {Case{0, 500}, Case{1, 1000}, Case{2, 30}, Case{3, 30}, Case{4, 7}, Case{5, 9}, Case{6, 0}}) {
        EXPECT_FLOAT_EQ(deal->GetDamageClampVariableValue(hitter, static_cast<VariableOption>(c.option)), c.value)
            << "option " << c.option;
    }
}

TEST_F(DamageModifiersTest, AClampListWithoutLiveBuffsLeavesTheDamage) {
    int buff = -1;
    ListedBuff<BuffDamageClamp, BuffDamageClampData>(hitter, &buff).constantMax = 10.0f;
    // The hitter's list still holds the id of the deleted buff entity. The clamp must skip it and
    // then act as if there were no bound, not use the old maximum of 10.
    ecs().DelEntity(buff);
    EXPECT_FLOAT_EQ(deal->CheckHitterBuffDamageClamp(70.0f, hitter), 70.0f);
}

}  // namespace
}  // namespace combattest
