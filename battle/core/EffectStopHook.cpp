#include "battle/core/EffectStopHook.h"

namespace Project::BattleModule {
namespace {

EffectStopHook::StopFunction installedStop = nullptr;

}  // namespace

void EffectStopHook::Install(StopFunction stop) noexcept {
    installedStop = stop;
}

bool EffectStopHook::IsInstalled() noexcept {
    return installedStop != nullptr;
}

void EffectStopHook::Stop(const engine::Ref<EffectModule>& effect) {
    EffectModule* module = effect.get();
    if (module != nullptr && installedStop != nullptr) installedStop(*module);
}

}  // namespace Project::BattleModule
