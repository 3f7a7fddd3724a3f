#include "foundation/UIShellHooks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clamp01.h"

namespace Project {
namespace {

UIShellHooks::ScreenSizeFitRate& Rate() {
    static UIShellHooks::ScreenSizeFitRate rate;
    return rate;
}

UIShellHooks::LocalizationLookup& Lookup() {
    static UIShellHooks::LocalizationLookup lookup;
    return lookup;
}

UIShellHooks::PlayFXHook& FX() {
    static UIShellHooks::PlayFXHook hook;
    return hook;
}

}  // namespace

void UIShellHooks::SetLocalizationLookup(LocalizationLookup lookup) { Lookup() = std::move(lookup); }

std::string UIShellHooks::GetLocalizationStringWithNoun(std::string_view localizationId) {
    return Lookup() ? Lookup()(localizationId) : std::string(localizationId);
}

void UIShellHooks::SetPlayFX(PlayFXHook hook) { FX() = std::move(hook); }

void UIShellHooks::PlayFX(const std::shared_ptr<assets::AudioClip>& clip) {
    if (FX()) FX()(clip);
}

void UIShellHooks::SetScreenSizeFitRate(ScreenSizeFitRate rate) { Rate() = std::move(rate); }

float UIShellHooks::GetScreenSizeFitRate() {
    if (!Rate()) return 0.0f;
    const float rate = Rate()();
    return engine::Clamp01(rate);
}

}  // namespace Project
