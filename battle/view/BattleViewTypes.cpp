#include "battle/view/BattleViewTypes.h"

#include "battle/view/fighters/Category.h"
#include "battle/view/fighters/CharacterCollection.h"
#include "battle/view/model/CharacterModel.h"
#include "battle/view/model/CharacterPlayer.h"
#include "battle/view/model/GlobalCharacterData.h"
#include "battle/view/render/Billboard.h"
#include "battle/view/render/BillboardManager.h"
#include "battle/view/render/CharacterDisplayForUI.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics2d/Physics2DTypes.h"

namespace Project::BattleModule {

void RegisterBattleViewTypes() {
    anim::RegisterAnimationTypes();
    physics2d::RegisterPhysics2DTypes();
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Category>();
    registry.Register<Category::Character>();
    registry.Register<Category::Hero>();
    registry.Register<Category::Troop>();
    registry.Register<Category::WorldBoss>();
    registry.Register<Category::Elf>();
    registry.Register<CharacterCollection::ProjectileData>();
    registry.Register<CharacterCollection>();
    registry.Register<CharacterModel::Link>();
    registry.Register<CharacterModel::Activation>();
    registry.Register<CharacterModel>();
    registry.Register<CharacterPlayer>();
    registry.Register<GlobalCharacterData::Pair>();
    registry.Register<GlobalCharacterData>();
    registry.Register<Billboard>();
    registry.Register<BillboardManager>();
    registry.Register<CharacterDisplayForUI>();
}

}  // namespace Project::BattleModule
