#pragma once

#include <functional>

#include "platform/core/Ref.h"
#include "platform/effects/PlayableDirector.h"

namespace Project::BattleModule {

// A callback subscribed to a director's stopped notification until Dispose or destruction
// (a destroyed director needs no unsubscribing). Move-only.
class DirectorStopSubscription {
public:
    DirectorStopSubscription() = default;
    // Nothing is subscribed for a null director.
    DirectorStopSubscription(fx::PlayableDirector* director, std::function<void()> onStopped);
    ~DirectorStopSubscription() { Dispose(); }
    DirectorStopSubscription(DirectorStopSubscription&& other) noexcept;
    DirectorStopSubscription& operator=(DirectorStopSubscription&& other) noexcept;
    DirectorStopSubscription(const DirectorStopSubscription&) = delete;
    DirectorStopSubscription& operator=(const DirectorStopSubscription&) = delete;

    void Dispose();

private:
    engine::Ref<fx::PlayableDirector> director_;
    int token_ = 0;
};

}  // namespace Project::BattleModule
