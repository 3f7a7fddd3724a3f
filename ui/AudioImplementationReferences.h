#pragma once

#include <map>
#include <stack>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

namespace Project {




// Scene references of an audio back end. The built-in back end reads only the mixer and the
// three authored full-volume levels (decibels); the rest is for a hot-update back end.
struct AudioImplementationReferences {
    engine::Ref<audio::AudioMixer> audioMixer;
    engine::Ref<engine::Object> audioReference;
    std::map<std::string, std::stack<engine::Ref<audio::AudioSource>>> unusedFXs;
    std::vector<engine::Ref<audio::AudioSource>> usingFxs;
    std::map<std::string, float> fxCooldowns;
    engine::Ref<audio::AudioSource> bgmFirstChannel, bgmSecondChannel;
    engine::Ref<audio::AudioSource> fxUIPrototype, fxBattlePrototype, fxOthersPrototype;
    std::map<std::string, engine::Ref<audio::AudioSource>> fxPrototypes;
    engine::Ref<engine::Object> audioGroup;
    std::map<std::string, std::string> fileGroups;
    float maxGlobalVolume = 0.0f;
    float maxBGMVolume = 0.0f;
    float maxFXVolume = 0.0f;
};

}  // namespace Project
