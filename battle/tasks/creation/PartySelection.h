#pragma once

namespace Project::BattleModule {

// The party of a created character: fixed, or relative to the creating fighter's party tag.
enum class PartySelection : int { Player = 0, Enemy = 1, Ally = 2, Opponent = 3 };

}  // namespace Project::BattleModule
