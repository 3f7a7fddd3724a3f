/*
 * Sets up clickable previews of effect templates. Start creates the effect manager, registers each
 * template under its object's name and ties a button to the template's index. A click goes through
 * playEffect, which looks the template up by that same name and schedules the stop of the copy it
 * gets back.
 */
#include "battle/view/tools/EffectModuleViewer.h"

#include "foundation/scene/ObjectReference.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

namespace Project::BattleModule {

void EffectModuleViewer::Reflect(engine::TypeBuilder<EffectModuleViewer>& b) {
    b.Name("Project.BattleModule.EffectModuleViewer");
    b.Field("effectModules", &EffectModuleViewer::effectModules);
    b.Field("buttonPrototype", &EffectModuleViewer::buttonPrototype);
    b.Field("effectRoot", &EffectModuleViewer::effectRoot);
    b.Field("fromMaster", &EffectModuleViewer::fromMaster);
    b.Field("toTarget", &EffectModuleViewer::toTarget);
    b.Field("lookingCamera", &EffectModuleViewer::lookingCamera);
}

void EffectModuleViewer::Start() {
    effectManager_ = std::make_unique<EffectManager>();
    effectManager_->Inject(EffectManager::EnvironmentData{effectRoot, {}});
    // One slot per template, so buttons[i] belongs to effectModules[i]; a missing template or a
    // failed clone leaves its slot empty.
    buttons.assign(effectModules.size(), {});
    if (!buttonPrototype) return;
    for (std::size_t i = 0; i < effectModules.size(); ++i) {
        EffectModule* effectTemplate = effectModules[i].get();
        if (!effectTemplate) continue;
        const std::string name = effectTemplate->gameObject()->name();
        effectManager_->AddWorldEffectTemplate(name, effectTemplate);
        ui::Button* button = buttonPrototype.get();
        // Index 0 uses the prototype itself, and later ones get a clone under the same parent.
        // Three templates thus need two clones.
        if (i > 0) {
            engine::GameObject* clone = engine::Object::Instantiate(*buttonPrototype->gameObject(), buttonPrototype->transform()->parent());
            button = clone ? clone->GetComponent<ui::Button>() : nullptr;
        }
        if (!button) continue;
        buttons[i] = engine::Ref<ui::Button>(button);
        if (auto* references = button->gameObject()->GetComponent<Morvant::Tools::ObjectReference>())
            if (auto* label = references->GetObjectAsComponent<ui::TextLabel>("text")) label->SetText(name);
        // The listener holds a Ref instead of a bare this, so a click after the viewer is gone
        // does nothing.
        engine::Ref<EffectModuleViewer> self(this);
        button->onClick().AddListener([self, i] {
            if (self) self->playEffect(i);
        });
    }
}

void EffectModuleViewer::playEffect(std::size_t i) {
    // The method is public and takes a bare index, so it checks for a call before Start, an index
    // past the end and an empty slot.
    if (!effectManager_ || i >= effectModules.size() || !effectModules[i]) return;
    EffectModule* copy = effectManager_->PlayWorldEffect(effectModules[i]->gameObject()->name(), fromMaster.get(), toTarget.get(),
                                                         lookingCamera.get());
    if (!copy) return;
    // The delayed call may run after the copy is destroyed, so it holds a Ref and tests it first.
    engine::Ref<EffectModule> played(copy);
    tween::Tweens::DelayedCall(kStopAfterSeconds, [played] {
        if (played && played->gameObject()->activeSelf()) played->Stop();
    });
}

}  // namespace Project::BattleModule
