#pragma once

namespace Project::BattleModule {

// Which fighters a search or cell query takes.
enum class SearchCharacterOption : int { Troop = 0, Hero = 1, Both = 2 };
// Party relative to the searching fighter's.
enum class SearchPartyOption : int { Ally = 0, Opponent = 1, Both = 2 };
enum class SearchPhaseSpace : int { Combat = 0, Affect = 1, All = 2 };
// A side relative to the asking fighter's party tag.
enum class SpecifyPartyOption : int { Ally = 0, Opponent = 1 };
// How a measured value is held against a limit: value < limit, value <= limit, ...
enum class Comparison : int { Less = 0, LessAndEqual = 1, Equal = 2, Greater = 3, GreaterAndEqual = 4 };
// Race of the death notes a search keeps.
enum class SearchRaceOption : int { Any = 0, Craft = 1, Shadow = 2, Brute = 3, Wing = 4 };
// The rule by which one target is picked around the searching fighter.
enum class SpecifyTarget : int {
    None = 0,
    Self = 1,
    NearestOpponent = 2,
    FarthestOpponent = 3,
    NearestAlly = 4,
    FarthestAlly = 5,
    NearestXOpponent = 6,
    FarthestXOpponent = 7,
    NearestZOpponent = 8,
    FarthestZOpponent = 9,
};

}  // namespace Project::BattleModule
