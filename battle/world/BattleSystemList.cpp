#include "battle/world/BattleSystemList.h"

#include <memory>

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

// The comments give each system's run position. Positions not listed belong to systems still
// to come: effect requests (1, 2, 111), movement (3 to 7, the attack-interval system taking
// the attack-speed bounds), and the buff appliers and removers (9 to 18, 27 to 60, 62 to 105
// but 61, and 107).
void BattleSystemList::Add(ecs::Systems& systems, const Settings& settings) {
    (void)settings.attackSpeedMin;
    (void)settings.attackSpeedMax;
    systems.Add(std::make_unique<BuffDurationSystem>());            // 8
    systems.Add(std::make_unique<RemoveInterveneSystem>());         // 19
    systems.Add(std::make_unique<HealDamageSystem>());              // 20
    systems.Add(std::make_unique<DealDamageSystem>());              // 21
    systems.Add(std::make_unique<BattleStatisticsSystem>());        // 22
    systems.Add(std::make_unique<CheckFighterDeathSystem>());       // 23
    systems.Add(std::make_unique<ConsumeTicketKillCountSystem>());  // 24
    systems.Add(std::make_unique<ChangePartySystem>());             // 25
    systems.Add(std::make_unique<CacheHPVariationSystem>());        // 26
    systems.Add(std::make_unique<WriteBuffDataStorageSystem>());    // 61
    systems.Add(std::make_unique<UpdateBuffDataStorageSystem>());   // 106
    systems.Add(std::make_unique<RemoveFighterSystem>());           // 108
    systems.Add(std::make_unique<RemoveDeathNoteSystem>());         // 109
    systems.Add(std::make_unique<UpdateHPVariationSystem>());       // 110
    auto result = std::make_unique<CheckBattleResultSystem>();      // 112
    result->Inject(settings.onBattleEnd);
    systems.Add(std::move(result));
}

}  // namespace Project::BattleModule
