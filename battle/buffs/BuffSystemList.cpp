/*
 * Builds the table that ties each buff system to its run position, type name and factory.
 * BuildEntries appends blocks of consecutive positions in rising order, some spelled out and some
 * expanded from the BG_BUFF_STAT_KINDS macro list. Entries keeps the finished table, and Make
 * searches it to create a system for one position.
 */
#include "battle/buffs/BuffSystemList.h"

#include <initializer_list>

#include "battle/buffs/AddBuffIncreaseShieldSystem.h"
#include "battle/buffs/DamageClampBuffSystems.h"
#include "battle/buffs/DamageThresholdGuardSystems.h"
#include "battle/buffs/DodgeBuffSystems.h"
#include "battle/buffs/ImmuneBuffSystems.h"
#include "battle/buffs/LockHPBuffSystems.h"
#include "battle/buffs/MarkBuffSystems.h"
#include "battle/buffs/StackBuffSystems.h"
#include "battle/buffs/StatBuffSystems.h"

namespace Project::BattleModule {

namespace {

// A table row before it has a position; AddBlock supplies that.
struct Named {
    const char* name;
    std::unique_ptr<ecs::ISystem> (*make)();
};

// Gives every system type a factory of the same signature, so a plain function pointer can stand
// in the table.
template <class System>
std::unique_ptr<ecs::ISystem> MakeSystem() {
    return std::make_unique<System>();
}

// The trailing comma belongs to the macro, so uses can follow each other without separators, as
// the expanded kind lists require.
#define BG_NAMED(System) Named{#System, &MakeSystem<System>},

// Systems at consecutive places from first.
void AddBlock(std::vector<BuffSystemList::Entry>& entries, int first, std::initializer_list<Named> systems) {
    for (const Named& system : systems) entries.push_back({first++, system.name, system.make});
}

std::vector<BuffSystemList::Entry> BuildEntries() {
    std::vector<BuffSystemList::Entry> entries;
    AddBlock(entries, 9,
             {BG_NAMED(AddBuffImmuneAttackDamageSystem) BG_NAMED(AddBuffImmuneSkillDamageSystem)
                  BG_NAMED(AddBuffImmuneAttackAndSkillDamageSystem) BG_NAMED(AddBuffDodgeAttackDamageSystem)
                      BG_NAMED(AddBuffDodgeSkillDamageSystem) BG_NAMED(AddBuffDodgeAttackAndSkillDamageSystem)
                          BG_NAMED(AddBuffDamageClampSystem) BG_NAMED(AddBuffDamageClampInvalidSystem)
                              BG_NAMED(AddBuffLockHPSystem) BG_NAMED(AddBuffDamageThresholdGuardSystem)});
#define BG_STAT_APPLIER(Kind, Shape) BG_NAMED(AddBuffIncrease##Kind##System)
    // The shape is ignored, so instant kinds get an applier too. The 30 kinds fill 27 to 56
    // exactly; one more would also claim 57, where the next block starts.
    AddBlock(entries, 27, {BG_BUFF_STAT_KINDS(BG_STAT_APPLIER)});
#undef BG_STAT_APPLIER
    AddBlock(entries, 57,
             {BG_NAMED(AddBuffInjuryInvalidSystem) BG_NAMED(AddBuffMarkSystem) BG_NAMED(AddResistanceBuffMarkSystem)
                  BG_NAMED(AddBuffStackSystem)});
    AddBlock(entries, 62, {BG_NAMED(AddBuffSheetSkillSystem)});
    // The instant shield has no remover.
#define BG_STAT_REMOVER_Sum(Kind) BG_NAMED(RemoveBuffIncrease##Kind##System)
#define BG_STAT_REMOVER_Max(Kind) BG_STAT_REMOVER_Sum(Kind)
#define BG_STAT_REMOVER_Keyed(Kind) BG_STAT_REMOVER_Sum(Kind)
// Must exist although empty: the shape is pasted into the macro name, so each shape in the kind
// list needs a macro here.
#define BG_STAT_REMOVER_Instant(Kind)
#define BG_STAT_REMOVER(Kind, Shape) BG_STAT_REMOVER_##Shape(Kind)
    // One kind fewer than the appliers: 29 removers fill 63 to 91, just before the block at 92.
    AddBlock(entries, 63, {BG_BUFF_STAT_KINDS(BG_STAT_REMOVER)});
    AddBlock(entries, 92,
             {BG_NAMED(RemoveBuffInjuryInvalidSystem) BG_NAMED(RemoveBuffImmuneAttackDamageSystem)
                  BG_NAMED(RemoveBuffImmuneSkillDamageSystem) BG_NAMED(RemoveBuffImmuneAttackAndSkillDamageSystem)
                      BG_NAMED(RemoveBuffDodgeAttackDamageSystem) BG_NAMED(RemoveBuffDodgeSkillDamageSystem)
                          BG_NAMED(RemoveBuffDodgeAttackAndSkillDamageSystem) BG_NAMED(RemoveBuffDamageClampSystem)
                              BG_NAMED(RemoveBuffDamageClampInvalidSystem) BG_NAMED(RemoveBuffLockHPSystem)
                                  BG_NAMED(RemoveBuffDamageThresholdGuardSystem) BG_NAMED(RemoveBuffMarkSystem)
                                      BG_NAMED(RemoveResistanceBuffMarkSystem) BG_NAMED(RemoveBuffStackSystem)});
    AddBlock(entries, 107, {BG_NAMED(RemoveBuffSheetSkillSystem)});
    return entries;
}

}  // namespace

const std::vector<BuffSystemList::Entry>& BuffSystemList::Entries() {
    // Built on the first call and kept for the whole program, so the returned reference stays
    // valid.
    static const std::vector<Entry> entries = BuildEntries();
    return entries;
}

// Positions outside the blocks, such as 19 to 26, 61 and 106, match no entry and give null.
std::unique_ptr<ecs::ISystem> BuffSystemList::Make(int runPosition) {
    for (const Entry& entry : Entries()) {
        if (entry.runPosition == runPosition) return entry.make();
    }
    return nullptr;
}

}  // namespace Project::BattleModule
