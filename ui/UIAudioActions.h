#pragma once

#include <memory>

#include "platform/assets/AudioClip.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/VariableRef.h"

namespace Project {

class AudioManager;

// The interface-sound actions: each makes one call on the scene's AudioManager at entry (none
// when there is no manager) and finishes.
class UIAudioAction : public fsm::Action {
public:
    void OnEnter() override;

    static void Reflect(engine::TypeBuilder<UIAudioAction>& b) { b.Name("Project.UIAudioAction").Base<fsm::Action>().NoFactory(); }

protected:
    virtual void Call(AudioManager& manager, fsm::StateMachine& machine) = 0;
};

// Plays a music clip on a channel with a fade ("播放第一頻道背景音樂" / "播放第二頻道背景音樂").
class PlayUIAudioBGMFirstChannel : public UIAudioAction {
public:
    std::shared_ptr<assets::AudioClip> clip;
    fsm::VariableRef fadeFrom;
    fsm::VariableRef fadeDuration;
    static void Reflect(engine::TypeBuilder<PlayUIAudioBGMFirstChannel>& b);

protected:
    void Call(AudioManager& manager, fsm::StateMachine& machine) override;
};

class PlayUIAudioBGMSecondChannel : public PlayUIAudioBGMFirstChannel {
public:
    static void Reflect(engine::TypeBuilder<PlayUIAudioBGMSecondChannel>& b);

protected:
    void Call(AudioManager& manager, fsm::StateMachine& machine) override;
};

// Plays a sound effect ("播放音效").
class PlayUIAudioEffect : public UIAudioAction {
public:
    std::shared_ptr<assets::AudioClip> clip;
    static void Reflect(engine::TypeBuilder<PlayUIAudioEffect>& b);

protected:
    void Call(AudioManager& manager, fsm::StateMachine& machine) override;
};

// Stops a music channel with a fade ("停止第一頻道背景音樂" / "停止第二頻道背景音樂").
class StopUIAudioBGMFirstChannel : public UIAudioAction {
public:
    fsm::VariableRef fadeDuration;
    static void Reflect(engine::TypeBuilder<StopUIAudioBGMFirstChannel>& b);

protected:
    void Call(AudioManager& manager, fsm::StateMachine& machine) override;
};

class StopUIAudioBGMSecondChannel : public StopUIAudioBGMFirstChannel {
public:
    static void Reflect(engine::TypeBuilder<StopUIAudioBGMSecondChannel>& b);

protected:
    void Call(AudioManager& manager, fsm::StateMachine& machine) override;
};

}  // namespace Project
