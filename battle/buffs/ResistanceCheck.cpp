/*
 * Walks a fighter's resistance marks to decide whether a new request is refused. Init must run
 * before Resists, which reads all three pools.
 */
#include "battle/buffs/ResistanceCheck.h"

#include "platform/ecs/World.h"

namespace Project::BattleModule {

void ResistanceCheck::Init(ecs::World& world) {
    BuffDataHeaderPool = &world.GetPool<BuffDataHeader>();
    ResistanceBuffMarkPool = &world.GetPool<ResistanceBuffMark>();
    ResistanceBuffMarkDataPool = &world.GetPool<ResistanceBuffMarkData>();
}

bool ResistanceCheck::Resists(int target, const std::string& name, int value) const {
    if (!ResistanceBuffMarkPool->Has(target)) return false;
    const IntList* list = ResistanceBuffMarkPool->Get(target).list;
    if (list == nullptr) return false;
    for (const int resistance : *list) {
        // An entry without its header or data is passed over, and the search goes on.
        if (!BuffDataHeaderPool->Has(resistance) || !ResistanceBuffMarkDataPool->Has(resistance)) continue;
        const std::string& resistedName = BuffDataHeaderPool->Get(resistance).uniqueName;
        const ResistanceBuffMarkData& data = ResistanceBuffMarkDataPool->Get(resistance);
        // With own bits 2 and a request of 6, an unnamed Any mark resists; an All mark does not,
        // as bit 4 is missing.
        const bool resists = resistedName.empty() ? MatchesMarkCheck(data.checkOption, value, data.value) : resistedName == name;
        if (resists) return true;
    }
    return false;
}

}  // namespace Project::BattleModule
