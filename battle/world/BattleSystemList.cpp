#include "battle/world/BattleSystemList.h"

#include <map>
#include <memory>

#include "battle/buffs/BuffSystemList.h"
#include "battle/systems/BattleStatisticsSystem.h"
#include "battle/systems/BuffDurationSystem.h"
#include "battle/systems/CacheHPVariationSystem.h"
#include "battle/systems/ChangePartySystem.h"
#include "battle/systems/CheckBattleResultSystem.h"
#include "battle/systems/CheckFighterDeathSystem.h"
#include "battle/systems/ConsumeTicketKillCountSystem.h"
#include "battle/systems/DealDamageSystem.h"
#include "battle/systems/HealDamageSystem.h"
#include "battle/systems/RemoveDeathNoteSystem.h"
#include "battle/systems/RemoveFighterSystem.h"
#include "battle/systems/RemoveInterveneSystem.h"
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

// Positions not filled yet belong to systems still to come: effect requests (1, 2, 111) and
// movement (3 to 7, the attack-interval system taking the attack-speed bounds).
void BattleSystemList::Add(ecs::Systems& systems, const Settings& settings) {
    (void)settings.attackSpeedMin;
    (void)settings.attackSpeedMax;
    std::map<int, std::unique_ptr<ecs::ISystem>> list;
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
    auto result = std::make_unique<CheckBattleResultSystem>();
    result->Inject(settings.onBattleEnd);
    list[112] = std::move(result);
    // The buff appliers and removers fill 9 to 18, 27 to 60, 62 to 105 and 107.
    for (const BuffSystemList::Entry& entry : BuffSystemList::Entries()) list[entry.runPosition] = entry.make();
    for (auto& [position, system] : list) systems.Add(std::move(system));
}

}  // namespace Project::BattleModule
