#include <gtest/gtest.h>

#include "battle/core/EffectStopHook.h"

namespace Project::BattleModule {
namespace {

int stops = 0;
void CountStop(EffectModule&) { ++stops; }

TEST(EffectStopHookTest, OnlyALiveEffectReachesTheInstalledHook) {
    EffectStopHook::Install(&CountStop);
    EXPECT_TRUE(EffectStopHook::IsInstalled());
    EffectStopHook::Stop({});
    EXPECT_EQ(stops, 0);
    EffectStopHook::Install(nullptr);
    EXPECT_FALSE(EffectStopHook::IsInstalled());
    EffectStopHook::Stop({});
}

}  // namespace
}  // namespace Project::BattleModule
