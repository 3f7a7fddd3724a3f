/*
 * Keeps one replaceable measuring function in process-wide storage and calls it afresh for each
 * reading.
 */
#include "foundation/shell/UIShellServices.h"

#include <algorithm>
#include <cmath>

namespace Project {
namespace {

UIShellServices::ScreenSizeFitRate& Rate() {
    static UIShellServices::ScreenSizeFitRate rate;
    return rate;
}

}  // namespace

void UIShellServices::SetScreenSizeFitRate(ScreenSizeFitRate rate) { Rate() = std::move(rate); }

float UIShellServices::GetScreenSizeFitRate() {
    if (!Rate()) return 0.0f;
    const float rate = Rate()();
    // NaN is tested first because std::clamp would let it through.
    return std::isnan(rate) ? 0.0f : std::clamp(rate, 0.0f, 1.0f);
}

}  // namespace Project
