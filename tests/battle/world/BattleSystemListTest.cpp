#include "battle/world/BattleSystemList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "battle/buffs/BuffSystemList.h"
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
    std::map<int, std::type_index> byPosition{{1, typeid(PlayEffectSystem)},
                                              {2, typeid(StopEffectSystem)},
                                              {3, typeid(AttackIntervalSystem)},
                                              {4, typeid(TracingSystem)},
                                              {5, typeid(MoveSystem)},
                                              {6, typeid(PositionCellSystem)},
                                              {7, typeid(SwitchOnceMotionSystem)},
                                              {8, typeid(BuffDurationSystem)},
                                              {19, typeid(RemoveInterveneSystem)},
                                              {20, typeid(HealDamageSystem)},
                                              {21, typeid(DealDamageSystem)},
                                              {22, typeid(BattleStatisticsSystem)},
                                              {23, typeid(CheckFighterDeathSystem)},
                                              {24, typeid(ConsumeTicketKillCountSystem)},
                                              {25, typeid(ChangePartySystem)},
                                              {26, typeid(CacheHPVariationSystem)},
                                              {61, typeid(WriteBuffDataStorageSystem)},
                                              {106, typeid(UpdateBuffDataStorageSystem)},
                                              {108, typeid(RemoveFighterSystem)},
                                              {109, typeid(RemoveDeathNoteSystem)},
                                              {110, typeid(UpdateHPVariationSystem)},
                                              {111, typeid(SendTreeEventSystem)},
                                              {112, typeid(CheckBattleResultSystem)}};
    for (const BuffSystemList::Entry& entry : BuffSystemList::Entries()) {
        const std::unique_ptr<ecs::ISystem> system = entry.make();
        EXPECT_TRUE(byPosition.emplace(entry.runPosition, typeid(*system)).second) << entry.name;
    }
    std::vector<std::type_index> expected;
    for (const auto& [position, type] : byPosition) expected.push_back(type);
    EXPECT_EQ(types.size(), 112u);
    EXPECT_EQ(types, expected);
}

}  // namespace
}  // namespace Project::BattleModule
