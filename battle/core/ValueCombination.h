#pragma once

namespace Project::BattleModule {

// Which parts of a fighter's attribute a getter adds up. The inner buff part comes from skills
// and tasks, the outer part from account-level bonuses. Any other value gives 0.
enum class ValueCombination : int {
    // Sheet value, extras and both buff parts.
    All = 0,
    // As All, with only the outer buff part.
    ExceptInnerBuff = 1,
    // The adjusted sheet value alone.
    SheetDataOnly = 2,
    // The sum of the two buff parts alone.
    BuffOnly = 3,
};

}  // namespace Project::BattleModule
