#include "battle/view/effects/DirectorStopSubscription.h"

#include <utility>

namespace Project::BattleModule {

DirectorStopSubscription::DirectorStopSubscription(fx::PlayableDirector* director, std::function<void()> onStopped)
    : director_(director) {
    if (director) token_ = director->AddStopped([onStopped = std::move(onStopped)](fx::PlayableDirector&) { onStopped(); });
}

DirectorStopSubscription::DirectorStopSubscription(DirectorStopSubscription&& other) noexcept
    : director_(std::move(other.director_)), token_(std::exchange(other.token_, 0)) {}

DirectorStopSubscription& DirectorStopSubscription::operator=(DirectorStopSubscription&& other) noexcept {
    if (this != &other) {
        Dispose();
        director_ = std::move(other.director_);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

void DirectorStopSubscription::Dispose() {
    if (fx::PlayableDirector* director = director_.get(); director && token_) director->RemoveStopped(token_);
    token_ = 0;
    director_ = nullptr;
}

}  // namespace Project::BattleModule
