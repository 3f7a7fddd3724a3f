/*
 * Finds the scene's sound manager and gives it a back end on first use. The instance is cached
 * across calls and searched for again once the cached one is gone, and the foundation's sound hook
 * goes through the same lookup.
 */
#include "ui/AudioManager.h"

#include "foundation/UIShellHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/AudioImplementationBuiltIn.h"

namespace Project {
namespace {

engine::Ref<AudioManager>& Cached() {
    static engine::Ref<AudioManager> cached;
    return cached;
}

}  // namespace

AudioManager* AudioManager::Instance() {
    if (AudioManager* current = Cached().get()) return current;
    Cached() = engine::Object::FindObjectOfType<AudioManager>();
    return Cached().get();
}

void AudioManager::InstallFoundationAudio() {
    UIShellHooks::SetPlayFX([](const std::shared_ptr<assets::AudioClip>& clip) {
        // Looks the manager up at each sound, so the hook outlives a scene change; without a
        // manager the sound is dropped.
        if (AudioManager* manager = Instance()) manager->PlayFX(clip);
    });
}

IAudioImplementation& AudioManager::audioImplementation() {
    if (!implementation_) {
        // An implementation installed earlier skips this branch and is not initialized here.
        implementation_ = std::make_shared<AudioImplementationBuiltIn>();
        implementation_->Initialize(this);
    }
    return *implementation_;
}

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& b) {
    b.Name("Project.AudioManager");
    b.Field("bgmBuiltInChannel", &AudioManager::bgmBuiltInChannel_);
    b.Field("hotfixReference", &AudioManager::hotfixReference);
    b.Field("sameFXCooldown", &AudioManager::sameFXCooldown);
}

}  // namespace Project
