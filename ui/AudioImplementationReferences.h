#pragma once

#include <map>
#include <stack>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "ui/AudioGroup.h"

namespace Project {

// Scene references of an audio back end. The built-in back end reads only the mixer and the
// three authored full-volume levels (decibels); the rest is for a hot-update back end.
// Templates carry every field but the pool of unused effect sources, which is filled at run time.
struct AudioImplementationReferences {
    engine::Ref<audio::AudioMixer> audioMixer;
    engine::Ref<engine::Object> audioReference;
    std::map<std::string, std::stack<engine::Ref<audio::AudioSource>>> unusedFXs;
    std::vector<engine::Ref<audio::AudioSource>> usingFxs;
    std::map<std::string, float> fxCooldowns;
    engine::Ref<audio::AudioSource> bgmFirstChannel, bgmSecondChannel;
    engine::Ref<audio::AudioSource> fxUIPrototype, fxBattlePrototype, fxOthersPrototype;
    std::map<std::string, engine::Ref<audio::AudioSource>> fxPrototypes;
    engine::Ref<AudioGroup> audioGroup;
    std::map<std::string, std::string> fileGroups;
    float maxGlobalVolume = 0.0f;
    float maxBGMVolume = 0.0f;
    float maxFXVolume = 0.0f;

    static void Reflect(engine::TypeBuilder<AudioImplementationReferences>& b) {
        using R = AudioImplementationReferences;
        b.Name("Project.AudioImplementationReferences");
        b.Field("audioMixer", &R::audioMixer);
        b.Field("audioReference", &R::audioReference);
        b.Field("usingFxs", &R::usingFxs);
        b.Field("fxCooldowns", &R::fxCooldowns);
        b.Field("bgmFirstChannel", &R::bgmFirstChannel);
        b.Field("bgmSecondChannel", &R::bgmSecondChannel);
        b.Field("fxUIPrototype", &R::fxUIPrototype);
        b.Field("fxBattlePrototype", &R::fxBattlePrototype);
        b.Field("fxOthersPrototype", &R::fxOthersPrototype);
        b.Field("fxPrototypes", &R::fxPrototypes);
        b.Field("audioGroup", &R::audioGroup);
        b.Field("fileGroups", &R::fileGroups);
        b.Field("maxGlobalVolume", &R::maxGlobalVolume);
        b.Field("maxBGMVolume", &R::maxBGMVolume);
        b.Field("maxFXVolume", &R::maxFXVolume);
    }
};

}  // namespace Project
