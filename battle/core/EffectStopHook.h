#pragma once

#include "battle/core/PresentationServices.h"

namespace Project::BattleModule {

// How the simulation stops a presentation effect (EffectModule::Stop) without including the
// presentation. The effects library installs the hook once; until then Stop does nothing.
class EffectStopHook {
public:
    using StopFunction = void (*)(EffectModule& effect);

    // Replaces the installed function; null uninstalls.
    static void Install(StopFunction stop) noexcept;
    [[nodiscard]] static bool IsInstalled() noexcept;
    // Stops the effect when it is alive and a hook is installed.
    static void Stop(const engine::Ref<EffectModule>& effect);
};

}  // namespace Project::BattleModule
