#pragma once

#include "battle/core/RequestComponents.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Resolved damage and heal requests stay readable by the intervene tasks for a number of ticks.
class InterveneRecords {
public:
    // Gives the request its RemoveIntervene with keeps ticks to live (overwriting one it has).
    static void MarkResolved(ecs::Pool<RemoveIntervene>& pool, int request, int keeps) {
        RemoveIntervene& record = pool.Has(request) ? pool.Get(request) : pool.Add(request);
        record.keeps = keeps;
    }
};

}  // namespace Project::BattleModule
