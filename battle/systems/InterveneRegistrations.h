#pragma once

#include <cstddef>
#include <string>

#include "battle/core/FighterComponents.h"
#include "battle/core/InterveneComponents.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

// The fighters registered for one kind of resolved hit or heal, and the events they get.
template <InterveneNotification Notification>
class InterveneRegistrations {
public:
    void Init(ecs::World& world) {
        filter = &world.Filter<RegisterIntervene<Notification>>().End();
        registerPool = &world.GetPool<RegisterIntervene<Notification>>();
        dataPool = &world.GetPool<RegisterInterveneData<Notification>>();
        transformPool = &world.GetPool<FighterTransform>();
    }

    // For each registered fighter F and each of its registrations, in list order: when the
    // registration's name is empty or equals requestName, and it is not only-self or F is
    // party, its event goes to F's behaviour tree.
    void SendEvents(const std::string& requestName, int party) const {
        for (const int fighter : *filter) {
            if (!registerPool->Has(fighter)) continue;
            const IntList* registrations = registerPool->Get(fighter).registerDataList;
            if (registrations == nullptr) continue;
            // By index: a tree that hears an event may change registrations.
            for (std::size_t i = 0; i < registrations->size(); ++i) {
                const int registration = (*registrations)[i];
                if (!dataPool->Has(registration)) continue;
                const RegisterInterveneData<Notification>& data = dataPool->Get(registration);
                if (!data.interveneName.empty() && data.interveneName != requestName) continue;
                if (data.isOnlySelf && fighter != party) continue;
                if (FighterView* view = ViewOf(fighter)) view->SendEventToFighterBehaviour(data.eventName, -1);
            }
        }
    }

private:
    FighterView* ViewOf(int fighter) const {
        return transformPool->Has(fighter) ? transformPool->Get(fighter).view.get() : nullptr;
    }

    ecs::Filter* filter = nullptr;
    ecs::Pool<RegisterIntervene<Notification>>* registerPool = nullptr;
    ecs::Pool<RegisterInterveneData<Notification>>* dataPool = nullptr;
    ecs::Pool<FighterTransform>* transformPool = nullptr;
};

}  // namespace Project::BattleModule
