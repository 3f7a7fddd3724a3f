/*
 * Sends a named state-machine event from a timeline. OnGraphStart resolves the target machine into
 * fsm_, and OnBehaviourPlay later sends to it, so a targeted event needs the graph start to come
 * first; a broadcast does not use fsm_.
 */
#include "ui/stateMachineTimelineEvent.h"

#include "platform/core/Debug.h"
#include "platform/effects/Playable.h"
#include "platform/effects/PlayableGraph.h"
#include "platform/statemachine/StateMachine.h"

namespace Project {

void stateMachineTimelineEvent::OnGraphStart(fx::Playable& playable) {
    // The exposed reference can be resolved only through the running graph's resolver, so the
    // result is kept for later plays.
    fsm_ = stateMachineObject.Resolve<fsm::StateMachine>(playable.GetGraph().GetResolver());
}

void stateMachineTimelineEvent::OnBehaviourPlay(fx::Playable&, const fx::FrameData&) {
    // Broadcasting takes precedence: a resolved machine gets no separate send. With neither a
    // broadcast nor a machine, nothing is sent, and a message appears only when enableDebug is
    // set.
    if (broadcastAll) {
        fsm::StateMachine::BroadcastEvent(eventName);
        if (enableDebug) engine::Debug::Log("The event: " + eventName + " has been sent broadcast to all");
    } else if (fsm::StateMachine* machine = fsm_.get()) {
        machine->SendEvent(eventName);
        if (enableDebug) engine::Debug::Log("The event: " + eventName + " has been sent to FSM: " + machine->fsmName());
    } else if (enableDebug) {
        engine::Debug::Log("You are missing a FSM name.");
    }
}

void stateMachineTimelineEvent::ProcessFrame(fx::Playable& playable, const fx::FrameData&, void*) {
    // This check only logs. With debugging on and no event name, the message repeats for every
    // frame processed after time 0.
    if (playable.GetTime() > 0.0 && eventName.empty() && enableDebug) engine::Debug::Log("You are missing an event name.");
}

void stateMachineTimelineEvent::Reflect(engine::TypeBuilder<stateMachineTimelineEvent>& b) {
    // fsm_ is not registered as a field because OnGraphStart works it out from stateMachineObject.
    b.Name("Project.stateMachineTimelineEvent");
    b.Base<fx::PlayableBehaviour>();
    b.Field("stateMachineObject", &stateMachineTimelineEvent::stateMachineObject);
    b.Field("eventName", &stateMachineTimelineEvent::eventName);
    b.Field("broadcastAll", &stateMachineTimelineEvent::broadcastAll);
    b.Field("enableDebug", &stateMachineTimelineEvent::enableDebug);
}

}  // namespace Project
