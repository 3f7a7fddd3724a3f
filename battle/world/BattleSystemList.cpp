/*
 * Builds the battle's ECS systems from one constant table that fixes their order. Each entry joins
 * a 1-based run position and a name with a family tag and a factory that makes the system when
 * called. Add calls every factory in table order and hands the results to an ecs::Systems, while
 * MakeBuffSystem builds a single Buff entry by its position. Compile-time checks tie the table to
 * the counts declared in BattleSystemList, and the index arithmetic of MakeBuffSystem relies on
 * them. The table is the only state here and is never written.
 */
#include "battle/world/BattleSystemList.h"

#include <memory>

#include "battle/buffs/AddBuffIncreaseShieldSystem.h"
#include "battle/buffs/DamageClampBuffSystems.h"
#include "battle/buffs/DamageThresholdGuardSystems.h"
#include "battle/buffs/DodgeBuffSystems.h"
#include "battle/buffs/ImmuneBuffSystems.h"
#include "battle/buffs/LockHPBuffSystems.h"
#include "battle/buffs/MarkBuffSystems.h"
#include "battle/buffs/StackBuffSystems.h"
#include "battle/buffs/StatBuffSystems.h"
#include "battle/systems/AttackIntervalSystem.h"
#include "battle/systems/BattleStatisticsSystem.h"
#include "battle/systems/BuffDurationSystem.h"
#include "battle/systems/CacheHPVariationSystem.h"
#include "battle/systems/ChangePartySystem.h"
#include "battle/systems/CheckBattleResultSystem.h"
#include "battle/systems/CheckFighterDeathSystem.h"
#include "battle/systems/ConsumeTicketKillCountSystem.h"
#include "battle/systems/DealDamageSystem.h"
#include "battle/systems/HealDamageSystem.h"
#include "battle/systems/MoveSystem.h"
#include "battle/systems/PlayEffectSystem.h"
#include "battle/systems/PositionCellSystem.h"
#include "battle/systems/RemoveDeathNoteSystem.h"
#include "battle/systems/RemoveFighterSystem.h"
#include "battle/systems/RemoveInterveneSystem.h"
#include "battle/systems/SendTreeEventSystem.h"
#include "battle/systems/StopEffectSystem.h"
#include "battle/systems/SwitchOnceMotionSystem.h"
#include "battle/systems/TracingSystem.h"
#include "battle/systems/UpdateBuffDataStorageSystem.h"
#include "battle/systems/UpdateHPVariationSystem.h"
#include "battle/systems/WriteBuffDataStorageSystem.h"
#include "platform/ecs/Systems.h"

namespace Project::BattleModule {

namespace {

using Family = BattleSystemList::Family;

// The factory for systems that need nothing injected. It takes the settings only to share one
// signature with MakeAttackInterval and MakeBattleResult, so that all three fit the same field of
// an entry. A system named in the table through this template must be default-constructible and
// convertible to ecs::ISystem by pointer, or the table does not compile.
template <class System>
std::unique_ptr<ecs::ISystem> MakeSystem(const BattleSystemList::Settings&) {
    return std::make_unique<System>();
}

// A factory of its own because this system needs the attack speed limits from the settings. Inject
// is called here, while the concrete type is still known: callers receive a plain ecs::ISystem and
// could not pass the limits in afterwards without a cast.
std::unique_ptr<ecs::ISystem> MakeAttackInterval(const BattleSystemList::Settings& settings) {
    auto system = std::make_unique<AttackIntervalSystem>();
    system->Inject(settings.attackSpeedMin, settings.attackSpeedMax);
    // Returning the local moves it into a unique_ptr to the interface, so ownership passes to the
    // caller without a copy of the system.
    return system;
}

// Hands the system the battle-end callback from the settings. Its entry is the last one, position
// 112, so it comes after the removal of fighters at 108, the HP variation update at 110 and the
// tree events at 111. Moving it forward would put the result check ahead of those steps.
std::unique_ptr<ecs::ISystem> MakeBattleResult(const BattleSystemList::Settings& settings) {
    auto system = std::make_unique<CheckBattleResultSystem>();
    system->Inject(settings.onBattleEnd);
    return system;
}

// Every place of the list, in run order.
constexpr BattleSystemList::Entry kSystems[] = {
    {1, "PlayEffectSystem", Family::Battle, &MakeSystem<PlayEffectSystem>},
    {2, "StopEffectSystem", Family::Battle, &MakeSystem<StopEffectSystem>},
    {3, "AttackIntervalSystem", Family::Battle, &MakeAttackInterval},
    {4, "TracingSystem", Family::Battle, &MakeSystem<TracingSystem>},
    {5, "MoveSystem", Family::Battle, &MakeSystem<MoveSystem>},
    {6, "PositionCellSystem", Family::Battle, &MakeSystem<PositionCellSystem>},
    {7, "SwitchOnceMotionSystem", Family::Battle, &MakeSystem<SwitchOnceMotionSystem>},
    {8, "BuffDurationSystem", Family::Battle, &MakeSystem<BuffDurationSystem>},
    {9, "AddBuffImmuneAttackDamageSystem", Family::Buff, &MakeSystem<AddBuffImmuneAttackDamageSystem>},
    {10, "AddBuffImmuneSkillDamageSystem", Family::Buff, &MakeSystem<AddBuffImmuneSkillDamageSystem>},
    {11, "AddBuffImmuneAttackAndSkillDamageSystem", Family::Buff, &MakeSystem<AddBuffImmuneAttackAndSkillDamageSystem>},
    {12, "AddBuffDodgeAttackDamageSystem", Family::Buff, &MakeSystem<AddBuffDodgeAttackDamageSystem>},
    {13, "AddBuffDodgeSkillDamageSystem", Family::Buff, &MakeSystem<AddBuffDodgeSkillDamageSystem>},
    {14, "AddBuffDodgeAttackAndSkillDamageSystem", Family::Buff, &MakeSystem<AddBuffDodgeAttackAndSkillDamageSystem>},
    {15, "AddBuffDamageClampSystem", Family::Buff, &MakeSystem<AddBuffDamageClampSystem>},
    {16, "AddBuffDamageClampInvalidSystem", Family::Buff, &MakeSystem<AddBuffDamageClampInvalidSystem>},
    {17, "AddBuffLockHPSystem", Family::Buff, &MakeSystem<AddBuffLockHPSystem>},
    {18, "AddBuffDamageThresholdGuardSystem", Family::Buff, &MakeSystem<AddBuffDamageThresholdGuardSystem>},
    {19, "RemoveInterveneSystem", Family::Battle, &MakeSystem<RemoveInterveneSystem>},
    {20, "HealDamageSystem", Family::Battle, &MakeSystem<HealDamageSystem>},
    {21, "DealDamageSystem", Family::Battle, &MakeSystem<DealDamageSystem>},
    {22, "BattleStatisticsSystem", Family::Battle, &MakeSystem<BattleStatisticsSystem>},
    {23, "CheckFighterDeathSystem", Family::Battle, &MakeSystem<CheckFighterDeathSystem>},
    {24, "ConsumeTicketKillCountSystem", Family::Battle, &MakeSystem<ConsumeTicketKillCountSystem>},
    {25, "ChangePartySystem", Family::Battle, &MakeSystem<ChangePartySystem>},
    {26, "CacheHPVariationSystem", Family::Battle, &MakeSystem<CacheHPVariationSystem>},
    {27, "AddBuffIncreaseATKSystem", Family::Buff, &MakeSystem<AddBuffIncreaseATKSystem>},
    {28, "AddBuffIncreaseDEFSystem", Family::Buff, &MakeSystem<AddBuffIncreaseDEFSystem>},
    {29, "AddBuffIncreaseHPSystem", Family::Buff, &MakeSystem<AddBuffIncreaseHPSystem>},
    {30, "AddBuffIncreaseResistanceSystem", Family::Buff, &MakeSystem<AddBuffIncreaseResistanceSystem>},
    {31, "AddBuffIncreaseShieldSystem", Family::Buff, &MakeSystem<AddBuffIncreaseShieldSystem>},
    {32, "AddBuffIncreaseMoveSpeedSystem", Family::Buff, &MakeSystem<AddBuffIncreaseMoveSpeedSystem>},
    {33, "AddBuffIncreaseAttackSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackSystem>},
    {34, "AddBuffIncreaseAttackSpeedSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackSpeedSystem>},
    {35, "AddBuffIncreaseAttackCriticalSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackCriticalSystem>},
    {36, "AddBuffIncreaseAttackCriticalDamageSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackCriticalDamageSystem>},
    {37, "AddBuffIncreaseSkillSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillSystem>},
    {38, "AddBuffIncreaseSkillCriticalSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillCriticalSystem>},
    {39, "AddBuffIncreaseSkillCriticalDamageSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillCriticalDamageSystem>},
    {40, "AddBuffIncreaseReceiveHealSystem", Family::Buff, &MakeSystem<AddBuffIncreaseReceiveHealSystem>},
    {41, "AddBuffIncreaseAttackMitigationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackMitigationSystem>},
    {42, "AddBuffIncreaseAttackMeleeMitigationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackMeleeMitigationSystem>},
    {43, "AddBuffIncreaseAttackRangedMitigationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackRangedMitigationSystem>},
    {44, "AddBuffIncreaseSkillMitigationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillMitigationSystem>},
    {45, "AddBuffIncreaseSkillMeleeMitigationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillMeleeMitigationSystem>},
    {46, "AddBuffIncreaseSkillRangedMitigationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillRangedMitigationSystem>},
    {47, "AddBuffIncreaseMeleeMitigationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseMeleeMitigationSystem>},
    {48, "AddBuffIncreaseRangedMitigationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseRangedMitigationSystem>},
    {49, "AddBuffIncreaseAttackAggravationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackAggravationSystem>},
    {50, "AddBuffIncreaseAttackMeleeAggravationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackMeleeAggravationSystem>},
    {51, "AddBuffIncreaseAttackRangedAggravationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseAttackRangedAggravationSystem>},
    {52, "AddBuffIncreaseSkillAggravationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillAggravationSystem>},
    {53, "AddBuffIncreaseSkillMeleeAggravationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillMeleeAggravationSystem>},
    {54, "AddBuffIncreaseSkillRangedAggravationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseSkillRangedAggravationSystem>},
    {55, "AddBuffIncreaseMeleeAggravationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseMeleeAggravationSystem>},
    {56, "AddBuffIncreaseRangedAggravationSystem", Family::Buff, &MakeSystem<AddBuffIncreaseRangedAggravationSystem>},
    {57, "AddBuffInjuryInvalidSystem", Family::Buff, &MakeSystem<AddBuffInjuryInvalidSystem>},
    {58, "AddBuffMarkSystem", Family::Buff, &MakeSystem<AddBuffMarkSystem>},
    {59, "AddResistanceBuffMarkSystem", Family::Buff, &MakeSystem<AddResistanceBuffMarkSystem>},
    {60, "AddBuffStackSystem", Family::Buff, &MakeSystem<AddBuffStackSystem>},
    {61, "WriteBuffDataStorageSystem", Family::Battle, &MakeSystem<WriteBuffDataStorageSystem>},
    {62, "AddBuffSheetSkillSystem", Family::Buff, &MakeSystem<AddBuffSheetSkillSystem>},
    {63, "RemoveBuffIncreaseATKSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseATKSystem>},
    {64, "RemoveBuffIncreaseDEFSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseDEFSystem>},
    {65, "RemoveBuffIncreaseHPSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseHPSystem>},
    {66, "RemoveBuffIncreaseResistanceSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseResistanceSystem>},
    {67, "RemoveBuffIncreaseMoveSpeedSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseMoveSpeedSystem>},
    {68, "RemoveBuffIncreaseAttackSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackSystem>},
    {69, "RemoveBuffIncreaseAttackSpeedSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackSpeedSystem>},
    {70, "RemoveBuffIncreaseAttackCriticalSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackCriticalSystem>},
    {71, "RemoveBuffIncreaseAttackCriticalDamageSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackCriticalDamageSystem>},
    {72, "RemoveBuffIncreaseSkillSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillSystem>},
    {73, "RemoveBuffIncreaseSkillCriticalSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillCriticalSystem>},
    {74, "RemoveBuffIncreaseSkillCriticalDamageSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillCriticalDamageSystem>},
    {75, "RemoveBuffIncreaseReceiveHealSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseReceiveHealSystem>},
    {76, "RemoveBuffIncreaseAttackMitigationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackMitigationSystem>},
    {77, "RemoveBuffIncreaseAttackMeleeMitigationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackMeleeMitigationSystem>},
    {78, "RemoveBuffIncreaseAttackRangedMitigationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackRangedMitigationSystem>},
    {79, "RemoveBuffIncreaseSkillMitigationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillMitigationSystem>},
    {80, "RemoveBuffIncreaseSkillMeleeMitigationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillMeleeMitigationSystem>},
    {81, "RemoveBuffIncreaseSkillRangedMitigationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillRangedMitigationSystem>},
    {82, "RemoveBuffIncreaseMeleeMitigationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseMeleeMitigationSystem>},
    {83, "RemoveBuffIncreaseRangedMitigationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseRangedMitigationSystem>},
    {84, "RemoveBuffIncreaseAttackAggravationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackAggravationSystem>},
    {85, "RemoveBuffIncreaseAttackMeleeAggravationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackMeleeAggravationSystem>},
    {86, "RemoveBuffIncreaseAttackRangedAggravationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseAttackRangedAggravationSystem>},
    {87, "RemoveBuffIncreaseSkillAggravationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillAggravationSystem>},
    {88, "RemoveBuffIncreaseSkillMeleeAggravationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillMeleeAggravationSystem>},
    {89, "RemoveBuffIncreaseSkillRangedAggravationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseSkillRangedAggravationSystem>},
    {90, "RemoveBuffIncreaseMeleeAggravationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseMeleeAggravationSystem>},
    {91, "RemoveBuffIncreaseRangedAggravationSystem", Family::Buff, &MakeSystem<RemoveBuffIncreaseRangedAggravationSystem>},
    {92, "RemoveBuffInjuryInvalidSystem", Family::Buff, &MakeSystem<RemoveBuffInjuryInvalidSystem>},
    {93, "RemoveBuffImmuneAttackDamageSystem", Family::Buff, &MakeSystem<RemoveBuffImmuneAttackDamageSystem>},
    {94, "RemoveBuffImmuneSkillDamageSystem", Family::Buff, &MakeSystem<RemoveBuffImmuneSkillDamageSystem>},
    {95, "RemoveBuffImmuneAttackAndSkillDamageSystem", Family::Buff, &MakeSystem<RemoveBuffImmuneAttackAndSkillDamageSystem>},
    {96, "RemoveBuffDodgeAttackDamageSystem", Family::Buff, &MakeSystem<RemoveBuffDodgeAttackDamageSystem>},
    {97, "RemoveBuffDodgeSkillDamageSystem", Family::Buff, &MakeSystem<RemoveBuffDodgeSkillDamageSystem>},
    {98, "RemoveBuffDodgeAttackAndSkillDamageSystem", Family::Buff, &MakeSystem<RemoveBuffDodgeAttackAndSkillDamageSystem>},
    {99, "RemoveBuffDamageClampSystem", Family::Buff, &MakeSystem<RemoveBuffDamageClampSystem>},
    {100, "RemoveBuffDamageClampInvalidSystem", Family::Buff, &MakeSystem<RemoveBuffDamageClampInvalidSystem>},
    {101, "RemoveBuffLockHPSystem", Family::Buff, &MakeSystem<RemoveBuffLockHPSystem>},
    {102, "RemoveBuffDamageThresholdGuardSystem", Family::Buff, &MakeSystem<RemoveBuffDamageThresholdGuardSystem>},
    {103, "RemoveBuffMarkSystem", Family::Buff, &MakeSystem<RemoveBuffMarkSystem>},
    {104, "RemoveResistanceBuffMarkSystem", Family::Buff, &MakeSystem<RemoveResistanceBuffMarkSystem>},
    {105, "RemoveBuffStackSystem", Family::Buff, &MakeSystem<RemoveBuffStackSystem>},
    {106, "UpdateBuffDataStorageSystem", Family::Battle, &MakeSystem<UpdateBuffDataStorageSystem>},
    {107, "RemoveBuffSheetSkillSystem", Family::Buff, &MakeSystem<RemoveBuffSheetSkillSystem>},
    {108, "RemoveFighterSystem", Family::Battle, &MakeSystem<RemoveFighterSystem>},
    {109, "RemoveDeathNoteSystem", Family::Battle, &MakeSystem<RemoveDeathNoteSystem>},
    {110, "UpdateHPVariationSystem", Family::Battle, &MakeSystem<UpdateHPVariationSystem>},
    {111, "SendTreeEventSystem", Family::Battle, &MakeSystem<SendTreeEventSystem>},
    {112, "CheckBattleResultSystem", Family::Battle, &MakeBattleResult},
};

// kSystemCount bounds both the loop below and the range check in MakeBuffSystem. If it were larger
// than the table, a valid-looking position would index past the end; if smaller, the last entries
// could not be reached by position. Adding or removing an entry therefore means changing the
// constant too, or the build stops here.
static_assert(std::size(kSystems) == BattleSystemList::kSystemCount);
// A lambda run by the compiler walks the whole table, so a mistake in the numbering or the tags
// breaks the build and costs nothing at run time. It proves two things: that positions run from 1
// without gaps or repeats, and that the number of Buff entries matches the declared constant.
static_assert([] {
    int buffs = 0;
    for (int i = 0; i < BattleSystemList::kSystemCount; ++i) {
        // Index 0 must carry position 1 and index 111 position 112. A system inserted in the
        // middle therefore needs every later entry renumbered: a new one at position 19 moves
        // RemoveInterveneSystem to 20 and CheckBattleResultSystem to 113.
        if (kSystems[i].runPosition != i + 1) return false;
        if (kSystems[i].family == Family::Buff) ++buffs;
    }
    // The Buff entries are positions 9 to 18, 27 to 60, 62 to 105 and 107, which gives 10 + 34 +
    // 44 + 1 = 89; the other 23 are Battle entries. Only the total is compared, so two tags
    // swapped with each other would still pass, and a tag has to be checked by eye when entries
    // are moved.
    return buffs == BattleSystemList::kBuffSystemCount;
}());

}  // namespace

// The span views the constant table itself, which has static storage, so it stays valid for the
// whole program and the caller has nothing to free. Element i holds run position i + 1.
std::span<const BattleSystemList::Entry> BattleSystemList::Entries() { return kSystems; }

// Makes a fresh instance of all 112 systems on each call, so calling it twice with the same
// ecs::Systems hands that object a second full set. The settings are passed to every factory, but
// only those at positions 3 and 112 read them; the attack speed limits and the battle-end callback
// must be filled in before this call.
void BattleSystemList::Add(ecs::Systems& systems, const Settings& settings) {
    // The order of these calls matters, since the table is laid out in run order. The Add systems
    // for immunity, dodge, damage clamp, HP lock and threshold guard at 9 to 18 precede
    // DealDamageSystem at 21, which in turn precedes CheckFighterDeathSystem at 23. The Remove
    // systems for buffs, from 63 on, all come before RemoveFighterSystem at 108.
    for (const Entry& entry : kSystems) systems.Add(entry.make(settings));
}

// Creates one buff system on its own, outside any ecs::Systems, and gives the caller ownership of
// a new instance each time. Position 27 reads index 26 and yields an AddBuffIncreaseATKSystem.
// Position 21 is DealDamageSystem, a Battle entry, so the result is null, as it is for 0 and 113,
// which lie outside the table. Callers have to test the result before using it.
std::unique_ptr<ecs::ISystem> BattleSystemList::MakeBuffSystem(int runPosition) {
    // Must come before the table is indexed: position 0 would otherwise read index -1, and 113 the
    // place after the last entry.
    if (runPosition < 1 || runPosition > kSystemCount) return nullptr;
    // Positions count from 1 and the array from 0. The subtraction finds the right entry only
    // because the static assertion above holds every runPosition to its index plus one.
    const Entry& entry = kSystems[runPosition - 1];
    // Default settings are enough here because every Buff entry uses MakeSystem, which ignores
    // them. The two factories that read settings belong to Battle entries and are filtered out by
    // the family test. A Buff entry given a factory that needs settings would receive empty ones
    // through this path, though Add would still pass it the real ones.
    return entry.family == Family::Buff ? entry.make({}) : nullptr;
}

}  // namespace Project::BattleModule
