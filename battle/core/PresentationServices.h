#pragma once

// The presentation types the simulation refers to. Components hold them as engine::Ref: the
// scene owns views, transforms and effect templates, and a destroyed one reads as none.

#include "platform/core/Ref.h"

namespace engine {
class Transform;
}  // namespace engine

namespace ui {
class RectTransform;
}  // namespace ui

namespace Project::BattleModule {
class FighterView;
class FighterViewPool;
class EffectManager;
class EffectModule;
class BattleWorldHUD;
class Category;
}  // namespace Project::BattleModule
