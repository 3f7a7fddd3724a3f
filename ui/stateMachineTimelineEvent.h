#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/effects/ExposedReference.h"
#include "platform/effects/PlayableBehaviour.h"

namespace fsm {
class StateMachine;
}

namespace Project {

// A timeline clip that sends a state-machine event when it starts playing: broadcast to every
// machine, or to the one machine its exposed reference resolves to when the graph starts.
class stateMachineTimelineEvent : public fx::PlayableBehaviour {
public:
    fx::ExposedReference stateMachineObject;
    std::string eventName;
    bool broadcastAll = false;
    bool enableDebug = false;

    [[nodiscard]] fsm::StateMachine* fsm() const { return fsm_.get(); }

    void OnGraphStart(fx::Playable& playable) override;
    void OnBehaviourPlay(fx::Playable& playable, const fx::FrameData& info) override;
    void ProcessFrame(fx::Playable& playable, const fx::FrameData& info, void* playerData) override;

    static void Reflect(engine::TypeBuilder<stateMachineTimelineEvent>& b);

private:
    engine::Ref<fsm::StateMachine> fsm_;
};

}  // namespace Project
