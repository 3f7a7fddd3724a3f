#include "battle/world/BattleSystemList.h"

#include <memory>
#include <stdexcept>
#include <string>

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

using Make = std::unique_ptr<ecs::ISystem> (*)(const BattleSystemList::Settings&);

struct BattleEntry {
    int runPosition;
    Make make;
};

template <class System>
std::unique_ptr<ecs::ISystem> MakeSystem(const BattleSystemList::Settings&) {
    return std::make_unique<System>();
}

std::unique_ptr<ecs::ISystem> MakeAttackInterval(const BattleSystemList::Settings& settings) {
    auto system = std::make_unique<AttackIntervalSystem>();
    system->Inject(settings.attackSpeedMin, settings.attackSpeedMax);
    return system;
}

std::unique_ptr<ecs::ISystem> MakeBattleResult(const BattleSystemList::Settings& settings) {
    auto system = std::make_unique<CheckBattleResultSystem>();
    system->Inject(settings.onBattleEnd);
    return system;
}

// The battle's own systems at their places; the buff systems fill the places between.
constexpr BattleEntry kBattleSystems[] = {
    {1, &MakeSystem<PlayEffectSystem>},
    {2, &MakeSystem<StopEffectSystem>},
    {3, &MakeAttackInterval},
    {4, &MakeSystem<TracingSystem>},
    {5, &MakeSystem<MoveSystem>},
    {6, &MakeSystem<PositionCellSystem>},
    {7, &MakeSystem<SwitchOnceMotionSystem>},
    {8, &MakeSystem<BuffDurationSystem>},
    {19, &MakeSystem<RemoveInterveneSystem>},
    {20, &MakeSystem<HealDamageSystem>},
    {21, &MakeSystem<DealDamageSystem>},
    {22, &MakeSystem<BattleStatisticsSystem>},
    {23, &MakeSystem<CheckFighterDeathSystem>},
    {24, &MakeSystem<ConsumeTicketKillCountSystem>},
    {25, &MakeSystem<ChangePartySystem>},
    {26, &MakeSystem<CacheHPVariationSystem>},
    {61, &MakeSystem<WriteBuffDataStorageSystem>},
    {106, &MakeSystem<UpdateBuffDataStorageSystem>},
    {108, &MakeSystem<RemoveFighterSystem>},
    {109, &MakeSystem<RemoveDeathNoteSystem>},
    {110, &MakeSystem<UpdateHPVariationSystem>},
    {111, &MakeSystem<SendTreeEventSystem>},
    {112, &MakeBattleResult},
};

static_assert(std::size(kBattleSystems) + BuffSystemList::kSystemCount == BattleSystemList::kSystemCount);

}  // namespace

void BattleSystemList::Add(ecs::Systems& systems, const Settings& settings) {
    const auto& buffs = BuffSystemList::Entries();
    auto battle = std::begin(kBattleSystems);
    auto buff = buffs.begin();
    for (int position = 1; position <= kSystemCount; ++position) {
        if (battle != std::end(kBattleSystems) && battle->runPosition == position) {
            systems.Add((battle++)->make(settings));
        } else if (buff != buffs.end() && buff->runPosition == position) {
            systems.Add((buff++)->make());
        } else {
            throw std::logic_error("battle system list: no system for run position " + std::to_string(position));
        }
    }
}

}  // namespace Project::BattleModule
