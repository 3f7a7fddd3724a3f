#include "battle/core/FighterComponents.h"

#include <algorithm>

namespace Project::BattleModule {

void FighterTransform::AutoReset(FighterTransform& c) {
    c.view = {};
    c.transform = {};
    c.cellIndex = -1;
}

void FighterProperty::AutoReset(FighterProperty& c) {
    RecycleField(c.additionResistance);
    RecycleField(c.propAdd_buffs);
}

void FighterMonitor::Clear() {
#define BG_MONITOR_FLOAT(name) name = 0.0f;
#define BG_MONITOR_FLAG(name) name = false;
    BG_FIGHTER_MONITOR_FIELDS(BG_MONITOR_FLOAT, BG_MONITOR_FLAG)
#undef BG_MONITOR_FLOAT
#undef BG_MONITOR_FLAG
}

void FighterMonitor::AddValue(const FighterMonitor& value) {
#define BG_MONITOR_FLOAT(name) name += value.name;
#define BG_MONITOR_FLAG(name) name = name || value.name;
    BG_FIGHTER_MONITOR_FIELDS(BG_MONITOR_FLOAT, BG_MONITOR_FLAG)
#undef BG_MONITOR_FLOAT
#undef BG_MONITOR_FLAG
}

void FighterMonitor::AutoReset(FighterMonitor& c) {
    c.statisticsId.clear();
    c.Clear();
}

void LoopEffectCaches::Add(int effectUniqueId) {
    if (loopEffectIds == nullptr) loopEffectIds = IntListPool::Allocate();
    loopEffectIds->push_back(effectUniqueId);
}

void LoopEffectCaches::Remove(int effectUniqueId) {
    if (loopEffectIds == nullptr) return;
    auto it = std::find(loopEffectIds->begin(), loopEffectIds->end(), effectUniqueId);
    if (it != loopEffectIds->end()) loopEffectIds->erase(it);
}

void LoopEffectCaches::AutoReset(LoopEffectCaches& c) {
    RecycleField(c.loopEffectIds);
}

void EditCell::AutoReset(EditCell& c) {
    c.cell = -1;
}

}  // namespace Project::BattleModule
