#pragma once

namespace Project::BattleModule {

// A character or minion.
struct TagCharacter {};
// Character categories.
struct TagHero {};
struct TagTroop {};
struct TagElf {};
struct TagWorldBoss {};
struct TagMinion {};
struct TagProjectile {};
// Sides: every fighter has exactly one.
struct TagPlayerParty {};
struct TagEnemyParty {};
// Attack range kind.
struct TagMelee {};
struct TagRanged {};
// Phase spaces.
struct TagSpaceCombat {};
struct TagSpaceAffect {};
// Counts for no side's result and leaves no death note.
struct TagPhantom {};
struct TagNoDeathNote {};
// The character's death is reported once to the meta layer.
struct TicketKillCount {};
// On the battle's single result-check entity.
struct CheckBattleResult {};
// Keeps a removed character's id from being handed out again during the battle.
struct Abandon {};

// HP reached 0; ticks left before removal.
struct TagDying {
    int keeps = 0;
};

// Bit set of custom tags.
struct TagCustom {
    int value = 0;
};

// Bit set of custom spaces.
struct TagSpaceCustom {
    int mask = 0;
};

}  // namespace Project::BattleModule
