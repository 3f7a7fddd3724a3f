/*
 * Turns state machine actions into single calls on the audio manager. The shared entry method
 * looks up manager and machine, lets the concrete action make its call, and finishes in the same
 * step, so no action waits for a fade or a clip to end.
 */
#include "ui/UIAudioActions.h"

#include "platform/statemachine/StateMachine.h"
#include "ui/AudioManager.h"

namespace Project {

void UIAudioAction::OnEnter() {
    AudioManager* manager = AudioManager::Instance();
    fsm::StateMachine* machine = fsm();
    if (manager && machine) Call(*manager, *machine);
    // Stands outside the check, so an action without a manager or machine still finishes instead
    // of holding up its state.
    Finish();
}

void PlayUIAudioBGMFirstChannel::Call(AudioManager& manager, fsm::StateMachine& machine) {
    // The fade values are read from the machine's variables at each call, so a change between two
    // entries takes effect.
    manager.PlayBGMFirstChannel(clip, fadeFrom.GetFloat(machine), fadeDuration.GetFloat(machine));
}
void PlayUIAudioBGMSecondChannel::Call(AudioManager& manager, fsm::StateMachine& machine) {
    manager.PlayBGMSecondChannel(clip, fadeFrom.GetFloat(machine), fadeDuration.GetFloat(machine));
}
// The clip is a plain field, so no variable has to be read from the machine.
void PlayUIAudioEffect::Call(AudioManager& manager, fsm::StateMachine&) { manager.PlayFX(clip); }
void StopUIAudioBGMFirstChannel::Call(AudioManager& manager, fsm::StateMachine& machine) {
    manager.StopBGMFirstChannel(fadeDuration.GetFloat(machine));
}
void StopUIAudioBGMSecondChannel::Call(AudioManager& manager, fsm::StateMachine& machine) {
    manager.StopBGMSecondChannel(fadeDuration.GetFloat(machine));
}

void PlayUIAudioBGMFirstChannel::Reflect(engine::TypeBuilder<PlayUIAudioBGMFirstChannel>& b) {
    b.Name("Project.PlayUIAudioBGMFirstChannel").Base<UIAudioAction>();
    b.Field("clip", &PlayUIAudioBGMFirstChannel::clip);
    b.Field("fadeFrom", &PlayUIAudioBGMFirstChannel::fadeFrom);
    b.Field("fadeDuration", &PlayUIAudioBGMFirstChannel::fadeDuration);
}
void PlayUIAudioBGMSecondChannel::Reflect(engine::TypeBuilder<PlayUIAudioBGMSecondChannel>& b) {
    // No fields are listed because clip and both fade values are inherited members, which the base
    // type registers.
    b.Name("Project.PlayUIAudioBGMSecondChannel").Base<PlayUIAudioBGMFirstChannel>();
}
void PlayUIAudioEffect::Reflect(engine::TypeBuilder<PlayUIAudioEffect>& b) {
    b.Name("Project.PlayUIAudioEffect").Base<UIAudioAction>();
    b.Field("clip", &PlayUIAudioEffect::clip);
}
void StopUIAudioBGMFirstChannel::Reflect(engine::TypeBuilder<StopUIAudioBGMFirstChannel>& b) {
    b.Name("Project.StopUIAudioBGMFirstChannel").Base<UIAudioAction>();
    b.Field("fadeDuration", &StopUIAudioBGMFirstChannel::fadeDuration);
}
void StopUIAudioBGMSecondChannel::Reflect(engine::TypeBuilder<StopUIAudioBGMSecondChannel>& b) {
    // Likewise, the fade duration is registered by the base type.
    b.Name("Project.StopUIAudioBGMSecondChannel").Base<StopUIAudioBGMFirstChannel>();
}

}  // namespace Project
