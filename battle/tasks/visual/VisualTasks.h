#pragma once

#include <memory>

#include "battle/core/FighterComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace assets {
class AudioClip;
}

namespace engine {
class TypeRegistry;
}

namespace Project::BattleModule {
class FighterView;
}

namespace Project::BattleModule::BehaviourTasks {

// Plays its clip once on the effects channel of the shell's audio, when the shell has one.
// Not switched off with the battle effects. Success always.
class PlayOnceSound : public BaseAction {
public:
    std::shared_ptr<assets::AudioClip> fxClip;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<PlayOnceSound>& type);
};

// Changes the views of the live fighters of target at once, in place order; the own fighter
// only when it is a member. Not switched off with the battle effects. Success always.
class FighterVisualTask : public BattleTask<BaseAction, FighterTransform> {
public:
    SharedFighter target;

    bt::TaskStatus OnUpdateInherit() override;

protected:
    virtual void Apply(FighterView& view) = 0;
};

// Switches a named state of the members' character models.
class SetCharacterModelStateEnabled : public FighterVisualTask {
public:
    bt::SharedString stateName;
    bt::SharedBool enabled;

    static void Reflect(engine::TypeBuilder<SetCharacterModelStateEnabled>& type);

protected:
    void Apply(FighterView& view) override;
};

// Shows or hides the members' character models.
class SetCharacterModelVisible : public FighterVisualTask {
public:
    bt::SharedBool isVisible{true};

    static void Reflect(engine::TypeBuilder<SetCharacterModelVisible>& type);

protected:
    void Apply(FighterView& view) override;
};

// Shows or hides what visualMask names: bit 1 the character model, bit 2 the HP bar.
class SetCharacterVisualize : public FighterVisualTask {
public:
    static constexpr int kModel = 1;
    static constexpr int kHPBar = 2;

    int visualMask = 0;
    bt::SharedBool isVisible{true};

    static void Reflect(engine::TypeBuilder<SetCharacterVisualize>& type);

protected:
    void Apply(FighterView& view) override;
};

void RegisterVisualTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
