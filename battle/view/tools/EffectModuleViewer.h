#pragma once

#include <memory>
#include <vector>

#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

namespace Project::BattleModule {

// A preview scene's list of effects ("Project.BattleModule.EffectModuleViewer"): one UI button
// per effect template, named after the template's object; a click plays that template from
// `fromMaster` to `toTarget` through the viewer's own effect manager and stops the copy
// 3 seconds later.
class EffectModuleViewer : public engine::Behaviour {
public:
    static constexpr float kStopAfterSeconds = 3.0f;

    std::vector<engine::Ref<EffectModule>> effectModules;
    engine::Ref<ui::Button> buttonPrototype;
    engine::Ref<engine::Transform> effectRoot;
    engine::Ref<engine::Transform> fromMaster;
    engine::Ref<engine::Transform> toTarget;
    engine::Ref<render::Camera> lookingCamera;
    // Built at start: the prototype first, then one clone per further template.
    std::vector<engine::Ref<ui::Button>> buttons;

    [[nodiscard]] EffectManager* effectManager() const noexcept { return effectManager_.get(); }

    void Start() override;
    // Plays template i (nothing for a missing one); the copy stops 3 seconds later when its
    // object is still active.
    void playEffect(std::size_t i);

    static void Reflect(engine::TypeBuilder<EffectModuleViewer>& b);

private:
    std::unique_ptr<EffectManager> effectManager_;
};

}  // namespace Project::BattleModule
