#pragma once

#include <cstdint>
#include <memory>

#include "platform/behavior/SharedVariables.h"
#include "platform/behavior/Task.h"

namespace bt {

// Succeeds once the named event has reached the owner tree. An event that arrives between
// ticks is held until the task next runs; ending after a success forgets it and stops
// listening, and the start hook listens again (re-arms). Event arguments are stored into
// the storedValue fields that are given (not none) and fit.
class HasReceivedEvent : public Conditional {
public:
    SharedString eventName;
    std::shared_ptr<SharedVariable> storedValue1;
    std::shared_ptr<SharedVariable> storedValue2;
    std::shared_ptr<SharedVariable> storedValue3;

    HasReceivedEvent() = default;
    ~HasReceivedEvent() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    void OnBehaviorComplete() override;

    [[nodiscard]] bool eventReceived() const noexcept { return received_; }

    static void Reflect(engine::TypeBuilder<HasReceivedEvent>& type);

private:
    void StopListening();

    BehaviorTree* listeningTo_ = nullptr;
    std::string listeningName_;
    uint64_t handler_ = 0;
    bool received_ = false;
};

}  // namespace bt
