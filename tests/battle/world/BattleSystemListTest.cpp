#include "battle/world/BattleSystemList.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

#include "battle/core/SharedData.h"
#include "battle/systems/AttackIntervalSystem.h"
#include "battle/systems/BattleStatisticsSystem.h"
#include "battle/systems/BuffDurationSystem.h"
#include "battle/systems/CacheHPVariationSystem.h"
#include "battle/systems/ChangePartySystem.h"
#include "battle/systems/CheckBattleResultSystem.h"
#include "battle/systems/CheckFighterDeathSystem.h"
#include "battle/systems/ConsumeTicketKillCountSystem.h"
#include "battle/systems/DealDamageSystem.h"
#include "battle/systems/HealDamageSystem.h"
#include "battle/systems/MoveSystem.h"
#include "battle/systems/PlayEffectSystem.h"
#include "battle/systems/PositionCellSystem.h"
#include "battle/systems/RemoveDeathNoteSystem.h"
#include "battle/systems/RemoveFighterSystem.h"
#include "battle/systems/RemoveInterveneSystem.h"
#include "battle/systems/SendTreeEventSystem.h"
#include "battle/systems/StopEffectSystem.h"
#include "battle/systems/SwitchOnceMotionSystem.h"
#include "battle/systems/TracingSystem.h"
#include "battle/systems/UpdateBuffDataStorageSystem.h"
#include "battle/systems/UpdateHPVariationSystem.h"
#include "battle/systems/WriteBuffDataStorageSystem.h"
#include "platform/ecs/Systems.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

TEST(BattleSystemListTest, TheSystemsThatExistStandInRunOrder) {
    ecs::World world;
    ecs::Systems systems(world, std::make_shared<SharedData>());
    BattleSystemList::Add(systems, {});
    systems.Init();
    std::vector<ecs::ISystem*> run;
    systems.GetRunSystems(run);
    std::vector<std::type_index> types;
    for (ecs::ISystem* system : run) types.emplace_back(typeid(*system));
    const std::vector<std::type_index> expected{
        typeid(PlayEffectSystem),             typeid(StopEffectSystem),            typeid(AttackIntervalSystem),
        typeid(TracingSystem),
        typeid(MoveSystem),                   typeid(PositionCellSystem),          typeid(SwitchOnceMotionSystem),
        typeid(BuffDurationSystem),           typeid(RemoveInterveneSystem),       typeid(HealDamageSystem),
        typeid(DealDamageSystem),             typeid(BattleStatisticsSystem),      typeid(CheckFighterDeathSystem),
        typeid(ConsumeTicketKillCountSystem), typeid(ChangePartySystem),           typeid(CacheHPVariationSystem),
        typeid(WriteBuffDataStorageSystem),   typeid(UpdateBuffDataStorageSystem), typeid(RemoveFighterSystem),
        typeid(RemoveDeathNoteSystem),        typeid(UpdateHPVariationSystem),     typeid(SendTreeEventSystem),
        typeid(CheckBattleResultSystem)};
    EXPECT_EQ(types, expected);
}

}  // namespace
}  // namespace Project::BattleModule
