#include "battle/world/BattleSystemList.h"

#include <map>
#include <memory>

#include "battle/buffs/BuffSystemList.h"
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

namespace Project::BattleModule {

namespace {

template <class System>
void Place(std::map<int, std::unique_ptr<ecs::ISystem>>& list, int position) {
    list[position] = std::make_unique<System>();
}

}  // namespace

// Each system goes in at its run position; the buff library's table fills the rest.
void BattleSystemList::Add(ecs::Systems& systems, const Settings& settings) {
    std::map<int, std::unique_ptr<ecs::ISystem>> list;
    Place<PlayEffectSystem>(list, 1);
    Place<StopEffectSystem>(list, 2);
    auto attackInterval = std::make_unique<AttackIntervalSystem>();
    attackInterval->Inject(settings.attackSpeedMin, settings.attackSpeedMax);
    list[3] = std::move(attackInterval);
    Place<TracingSystem>(list, 4);
    Place<MoveSystem>(list, 5);
    Place<PositionCellSystem>(list, 6);
    Place<SwitchOnceMotionSystem>(list, 7);
    Place<BuffDurationSystem>(list, 8);
    Place<RemoveInterveneSystem>(list, 19);
    Place<HealDamageSystem>(list, 20);
    Place<DealDamageSystem>(list, 21);
    Place<BattleStatisticsSystem>(list, 22);
    Place<CheckFighterDeathSystem>(list, 23);
    Place<ConsumeTicketKillCountSystem>(list, 24);
    Place<ChangePartySystem>(list, 25);
    Place<CacheHPVariationSystem>(list, 26);
    Place<WriteBuffDataStorageSystem>(list, 61);
    Place<UpdateBuffDataStorageSystem>(list, 106);
    Place<RemoveFighterSystem>(list, 108);
    Place<RemoveDeathNoteSystem>(list, 109);
    Place<UpdateHPVariationSystem>(list, 110);
    Place<SendTreeEventSystem>(list, 111);
    auto result = std::make_unique<CheckBattleResultSystem>();
    result->Inject(settings.onBattleEnd);
    list[112] = std::move(result);
    // The buff appliers and removers fill 9 to 18, 27 to 60, 62 to 105 and 107.
    for (const BuffSystemList::Entry& entry : BuffSystemList::Entries()) list[entry.runPosition] = entry.make();
    for (auto& [position, system] : list) systems.Add(std::move(system));
}

}  // namespace Project::BattleModule
