#include "battle/view/effects/LoopBehaviour.h"

#include "battle/view/effects/LoopBehaviourData.h"
#include "platform/core/TypeRegistry.h"
#include "platform/effects/PlayableDirector.h"

namespace Project::BattleModule {
namespace {

// The loop state of the director whose graph runs `playable`; null without one.
LoopBehaviourData* LoopStateOf(fx::Playable& playable, fx::PlayableDirector*& director) {
    director = playable.GetGraph().GetResolver();
    return director ? director->GetComponent<LoopBehaviourData>() : nullptr;
}

bool Flag(const std::unordered_map<const LoopTrack*, bool>& flags, const LoopTrack* track) {
    const auto it = flags.find(track);
    return it != flags.end() && it->second;
}

}  // namespace

void LoopBehaviour::OnPlayableCreate(fx::Playable& /*playable*/) {}

void LoopBehaviour::PrepareFrame(fx::Playable& playable, const fx::FrameData& /*info*/) {
    fx::PlayableDirector* director = nullptr;
    if (LoopBehaviourData* data = LoopStateOf(playable, director)) data->loopings[track] = true;
}

void LoopBehaviour::OnBehaviourPause(fx::Playable& playable, const fx::FrameData& /*info*/) {
    fx::PlayableDirector* director = nullptr;
    LoopBehaviourData* data = LoopStateOf(playable, director);
    if (!data) return;
    // The jump below evaluates the director again, which may end this playable: keep copies.
    const LoopTrack* const owner = track;
    const double start = StartTime;
    if (Flag(data->loopings, owner) && !Flag(data->stopLoopFlags, owner) && director->isPlaying()) {
        director->SetTime(start);
        director->Evaluate();
    }
    data->loopings[owner] = false;
    data->stopLoopFlags[owner] = false;
}

void LoopBehaviour::Reflect(engine::TypeBuilder<LoopBehaviour>& type) {
    type.Name("Project.BattleModule.LoopBehaviour");
    type.Base<fx::PlayableBehaviour>();
    type.Field("StartTime", &LoopBehaviour::StartTime);
    type.Field("EndTime", &LoopBehaviour::EndTime);
    type.Field("LoopInPreview", &LoopBehaviour::LoopInPreview);
}

}  // namespace Project::BattleModule
