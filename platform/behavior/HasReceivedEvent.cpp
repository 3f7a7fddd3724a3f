#include "platform/behavior/HasReceivedEvent.h"

#include "platform/behavior/BehaviorTree.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"

namespace bt {

void HasReceivedEvent::Reflect(engine::TypeBuilder<HasReceivedEvent>& type) {
    type.Name("bt.HasReceivedEvent").Base<Conditional>();
    type.Field("eventName", &HasReceivedEvent::eventName);
    type.Field("storedValue1", &HasReceivedEvent::storedValue1);
    type.Field("storedValue2", &HasReceivedEvent::storedValue2);
    type.Field("storedValue3", &HasReceivedEvent::storedValue3);
}

HasReceivedEvent::~HasReceivedEvent() { StopListening(); }

void HasReceivedEvent::OnStart() {
    if (listeningTo_ || !Owner() || eventName.Value().empty()) return;
    listeningTo_ = Owner();
    listeningName_ = eventName.Value();
    handler_ = listeningTo_->RegisterEvent(listeningName_, [this](std::span<const engine::Value> arguments) {
        received_ = true;
        std::shared_ptr<SharedVariable>* stores[] = {&storedValue1, &storedValue2, &storedValue3};
        for (std::size_t i = 0; i < arguments.size() && i < 3; ++i) {
            SharedVariable* store = stores[i]->get();
            if (!store || store->IsNone()) continue;
            try {
                store->SetValue(arguments[i]);
            } catch (const engine::TypeMismatchError& e) {
                engine::Debug::LogWarning("HasReceivedEvent '" + listeningName_ + "': argument " + std::to_string(i + 1) +
                                          " does not fit its variable: " + e.what());
            }
        }
    });
}

TaskStatus HasReceivedEvent::OnUpdate() { return received_ ? TaskStatus::Success : TaskStatus::Failure; }

void HasReceivedEvent::OnEnd() {
    if (received_) StopListening();
    received_ = false;
}

void HasReceivedEvent::OnBehaviorComplete() {
    // A tree that restarts keeps listening, so events between its ticks are held.
    if (Owner() && Owner()->IsBehaviorEnabled()) return;
    StopListening();
    received_ = false;
}

void HasReceivedEvent::StopListening() {
    if (listeningTo_) listeningTo_->UnregisterEvent(listeningName_, handler_);
    listeningTo_ = nullptr;
    handler_ = 0;
}

}  // namespace bt
