#include "battle/world/BattleSystemList.h"

#include <memory>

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

// The comments give each system's run position. Positions not listed belong to systems still
// to come: the buff appliers and removers (9 to 18, 27 to 60, 62 to 105 but 61, and 107).
void BattleSystemList::Add(ecs::Systems& systems, const Settings& settings) {
    systems.Add(std::make_unique<PlayEffectSystem>());              // 1
    systems.Add(std::make_unique<StopEffectSystem>());              // 2
    auto attackInterval = std::make_unique<AttackIntervalSystem>();  // 3
    attackInterval->Inject(settings.attackSpeedMin, settings.attackSpeedMax);
    systems.Add(std::move(attackInterval));
    systems.Add(std::make_unique<TracingSystem>());                 // 4
    systems.Add(std::make_unique<MoveSystem>());                    // 5
    systems.Add(std::make_unique<PositionCellSystem>());            // 6
    systems.Add(std::make_unique<SwitchOnceMotionSystem>());        // 7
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
    systems.Add(std::make_unique<SendTreeEventSystem>());           // 111
    auto result = std::make_unique<CheckBattleResultSystem>();      // 112
    result->Inject(settings.onBattleEnd);
    systems.Add(std::move(result));
}

}  // namespace Project::BattleModule
