/*
 * Carries a stat buff change over to the fighter's HP or view. Each hook needs Init before its
 * first Touched.
 */
#include "battle/buffs/StatBuffHooks.h"

#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

void HPVariationHook::Init(ecs::World& world) {
    UpdateHPVariationPool = &world.GetPool<UpdateHPVariation>();
}

void HPVariationHook::Touched(int fighter) {
    // Several HP changes before the tag is consumed share one tag.
    if (!UpdateHPVariationPool->Has(fighter)) UpdateHPVariationPool->Add(fighter);
}

void MotionSpeedHook::Init(ecs::World& world) {
    FighterTransformPool = &world.GetPool<FighterTransform>();
}

void MotionSpeedHook::Touched(int fighter) {
    if (!FighterTransformPool->Has(fighter)) return;
    // A fighter may have a transform but no view; then nothing is refreshed.
    if (FighterView* view = FighterTransformPool->Get(fighter).view.get()) view->RefreshMotionSpeed();
}

}  // namespace Project::BattleModule
