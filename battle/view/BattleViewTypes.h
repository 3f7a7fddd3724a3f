#pragma once

namespace Project::BattleModule {

// Registers the presentation's components in the built-in type registry (idempotent), with
// the animation and 2D physics components their templates use. The fighter view pool and the
// character player call it; call it before loading other templates that name these types.
void RegisterBattleViewTypes();

}  // namespace Project::BattleModule
