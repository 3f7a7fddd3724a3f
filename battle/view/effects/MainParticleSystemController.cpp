#include "battle/view/effects/MainParticleSystemController.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

std::vector<engine::Ref<fx::ParticleSystem>> MainParticleSystemController::tempList;

void MainParticleSystemController::Initialize() {
    mainSystem_ = GetComponent<fx::ParticleSystem>();
    for (fx::ParticleSystem* ps : gameObject()->GetComponentsInChildren<fx::ParticleSystem>(false)) tempList.emplace_back(ps);
    // Systems that others spawn as sub-emitters are not watched.
    const std::vector<engine::Ref<fx::ParticleSystem>> active = tempList;
    for (const auto& ref : active) {
        const fx::ParticleSystem* ps = ref.get();
        if (!ps || !ps->subEmitters().enabled) continue;
        for (int i = 0; i < ps->subEmitters().subEmittersCount(); ++i) {
            const fx::ParticleSystem* sub = ps->subEmitters().GetSubEmitterSystem(i);
            std::erase_if(tempList, [sub](const engine::Ref<fx::ParticleSystem>& r) { return r.get() == sub; });
        }
    }
    allSystems_ = tempList;
    tempList.clear();
    stoppedFlags_.assign(allSystems_.size(), false);
    for (std::size_t i = 0; i < allSystems_.size(); ++i) {
        fx::ParticleSystem* ps = allSystems_[i].get();
        if (!ps) continue;
        ps->main().stopAction = fx::ParticleSystemStopAction::Callback;
        auto* listener = ps->GetComponent<SubParticleSystemStopListener>();
        if (!listener) listener = ps->gameObject()->AddComponent<SubParticleSystemStopListener>();
        listener->main = this;
        listener->index = static_cast<int>(i);
        if (ps->main().loop) isLoop_ = true;
    }
}

void MainParticleSystemController::Play() {
    std::fill(stoppedFlags_.begin(), stoppedFlags_.end(), false);
    if (fx::ParticleSystem* ps = mainSystem_.get()) ps->Play(true);
}

void MainParticleSystemController::Pause() {
    if (fx::ParticleSystem* ps = mainSystem_.get()) ps->Pause();
}

void MainParticleSystemController::Resume() {
    if (fx::ParticleSystem* ps = mainSystem_.get()) ps->Play();
}

void MainParticleSystemController::Stop() {
    fx::ParticleSystem* ps = mainSystem_.get();
    if (ps && isLoop_) ps->Stop(true, fx::ParticleSystemStopBehavior::StopEmitting);
}

void MainParticleSystemController::StopImmediately() {
    if (fx::ParticleSystem* ps = mainSystem_.get()) ps->Stop(true, fx::ParticleSystemStopBehavior::StopEmittingAndClear);
}

void MainParticleSystemController::SetSpeed(float speed) {
    if (fx::ParticleSystem* ps = mainSystem_.get()) ps->main().simulationSpeed = speed;
}

void MainParticleSystemController::onSubParticleSystemStopped(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= stoppedFlags_.size()) return;  // before Initialize
    stoppedFlags_[static_cast<std::size_t>(index)] = true;
    if (std::all_of(stoppedFlags_.begin(), stoppedFlags_.end(), [](bool stopped) { return stopped; }) && stopCallback)
        stopCallback();
}

void MainParticleSystemController::SubParticleSystemStopListener::OnParticleSystemStopped() {
    if (MainParticleSystemController* controller = main.get()) controller->onSubParticleSystemStopped(index);
}

void MainParticleSystemController::SubParticleSystemStopListener::Reflect(engine::TypeBuilder<SubParticleSystemStopListener>& type) {
    type.Name("Project.BattleModule.MainParticleSystemController+SubParticleSystemStopListener");
    type.Field("main", &SubParticleSystemStopListener::main);
    type.Field("index", &SubParticleSystemStopListener::index);
}

void MainParticleSystemController::Reflect(engine::TypeBuilder<MainParticleSystemController>& type) {
    type.Name("Project.BattleModule.MainParticleSystemController");
}

}  // namespace Project::BattleModule
