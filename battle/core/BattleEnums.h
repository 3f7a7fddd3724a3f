#pragma once

namespace Project {

enum class Party : int { Player = 0, Enemy = 1 };

enum class CharacterMotion : int {
    Idle = 0,
    Move = 1,
    Victory = 2,
    Attack = 3,
    Skill_01 = 4,
    Skill_02 = 5,
    Skill_03 = 6,
    Skill_04 = 7,
    Death = 8,
};

enum class Race : int { craft = 0, shadow = 1, brute = 2, wing = 3 };

// A character's quality, named by the character sheet's "quality" column.
enum class Quality : int {
    common = 0,
    normal = 1,
    rare = 2,
    rare_plus = 3,
    elite = 4,
    elite_plus = 5,
    epic = 6,
    epic_plus = 7,
    legendary = 8,
    legendary_plus = 9,
    myth = 10,
};

}  // namespace Project

namespace Project::BattleModule {

// Race given to a new projectile.
enum class RaceOption : int { FromSource = 0, Craft = 1, Shadow = 2, Brute = 3, Wing = 4 };

// A resistance key is the bit mask 1 << value.
enum class ResistanceType : int {
    Hero = 0,
    Troop = 1,
    Craft = 2,
    Shadow = 3,
    Brute = 4,
    Wing = 5,
    Attack = 6,
    Skill = 7,
    Melee = 8,
    Ranged = 9,
};

enum class HealOption : int { Normal = 0, Dying = 1, All = 2 };

enum class InterveneNotification : int { DealDamage = 0, AcceptDamage = 1, DealHeal = 2, AcceptHeal = 3 };

enum class AddonCategory : int { Attack = 0, Skill = 1 };

enum class AddonRange : int { Melee = 0, Ranged = 1 };

}  // namespace Project::BattleModule
