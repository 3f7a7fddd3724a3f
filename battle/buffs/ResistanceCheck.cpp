#include "battle/buffs/ResistanceCheck.h"

#include "platform/ecs/World.h"

namespace Project::BattleModule {

namespace {

bool BitsResist(const ResistanceBuffMarkData& resistance, int value) {
    switch (resistance.checkOption) {
        case BuffMarkCheckOption::All: return (value & ~resistance.value) == 0;
        case BuffMarkCheckOption::Any: return (resistance.value & value) > 0;
        default: return false;
    }
}

}  // namespace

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
        if (!BuffDataHeaderPool->Has(resistance) || !ResistanceBuffMarkDataPool->Has(resistance)) continue;
        const std::string& resistedName = BuffDataHeaderPool->Get(resistance).uniqueName;
        const bool resists = resistedName.empty() ? BitsResist(ResistanceBuffMarkDataPool->Get(resistance), value)
                                                  : resistedName == name;
        if (resists) return true;
    }
    return false;
}

}  // namespace Project::BattleModule
