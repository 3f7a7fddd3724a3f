/*
 * Drives effect previews in four modes through one effect manager shared by all previewers. Start
 * registers the templates and finds the previewer on each target; PlayPreview then branches on
 * previewType. Attacks and chains run as routines that, at impact, call onHit and onBuffPhase on
 * the target's previewer, and these act only if that previewer is in the matching mode. A buff is
 * a small state machine: onBuffPhase starts or prolongs it, and Update fires its triggers and ends
 * it.
 */
#include "battle/view/tools/EffectPreviewer.h"

#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Wait.h"
#include "platform/render/Camera.h"
#include "platform/render/PipelineCameraData.h"

namespace Project::BattleModule {
namespace {

// A function-local static holds the manager, so it exists as an empty pointer before any previewer
// starts. Start fills it when empty, which makes the order in which previewers start irrelevant.
std::unique_ptr<EffectManager>& SharedManager() {
    static std::unique_ptr<EffectManager> manager;
    return manager;
}

// Registering and playing must both build the key here, or the manager would be asked for a name
// it was not given. Templates whose objects share a name still get separate keys when their ids
// differ.
std::string TemplateName(const EffectModule& effectTemplate) { return std::to_string(effectTemplate.GetInstanceID()); }

// The first active base camera; null when there is none.
render::Camera* BaseCamera() {
    for (render::Camera* camera : render::Camera::allCameras())
        if (camera->isActiveAndEnabled() && render::PipelineCameraData::IsBaseCamera(*camera)) return camera;
    return nullptr;
}

}  // namespace

void PreviewFighter::Reflect(engine::TypeBuilder<PreviewFighter>& b) {
    b.Name("Project.BattleModule.PreviewFighter");
    b.Field("transform", &PreviewFighter::transform);
    b.Field("previewer", &PreviewFighter::previewer);
}

void PreviewFighterArray::Reflect(engine::TypeBuilder<PreviewFighterArray>& b) {
    b.Name("Project.BattleModule.PreviewFighterArray");
    b.Field("array", &PreviewFighterArray::array);
}

EffectManager* EffectPreviewer::effectManager() { return SharedManager().get(); }

// Until another previewer starts, playEffect finds no manager and does nothing. Templates are
// registered only in Start, so a new manager knows just those of previewers started after the
// reset.
void EffectPreviewer::ResetEffectManager() { SharedManager().reset(); }

void EffectPreviewer::Start() {
    if (!SharedManager()) SharedManager() = std::make_unique<EffectManager>();
    for (const Templates* set : {&effects, &effectsOnRemove, &effectsOnTrigger})
        for (const auto& effectTemplate : *set) {
            if (!effectTemplate) continue;
            // Hides the template object itself; what the preview shows are the copies played from
            // it.
            effectTemplate->gameObject()->SetActive(false);
            SharedManager()->AddWorldEffectTemplate(TemplateName(*effectTemplate), effectTemplate.get());
        }
    for (PreviewFighterArray& group : hitters)
        for (PreviewFighter& fighter : group.array)
            if (fighter.transform) fighter.previewer = fighter.transform->gameObject()->GetComponent<EffectPreviewer>();
}

void EffectPreviewer::playEffect(const Templates& templates, engine::Transform* attacker, engine::Transform* hitter, Copies* list) {
    EffectManager* manager = effectManager();
    if (!manager) return;
    render::Camera* camera = BaseCamera();
    for (const auto& effectTemplate : templates) {
        if (!effectTemplate) continue;
        EffectModule* copy = manager->PlayWorldEffect(TemplateName(*effectTemplate), attacker, hitter, camera);
        // A null list means the caller does not track the copies, as for hit effects and buff end
        // effects, so this class never stops them.
        if (list && copy) list->emplace_back(copy);
    }
}

// Plays the whole template list once per non-empty group, aimed at the group's first fighter.
// Groups of 2, 0 and 1 fighters with three templates ask for six effects. When no group has a
// fighter, the list is played once without a target.
void EffectPreviewer::playEffectWithArray(const Templates& templates, engine::Transform* attacker, Copies* list) {
    bool played = false;
    for (const PreviewFighterArray& group : hitters) {
        if (group.array.empty()) continue;
        playEffect(templates, attacker, group.array.front().transform.get(), list);
        played = true;
    }
    if (!played) playEffect(templates, attacker, nullptr, list);
}

void EffectPreviewer::PlayPreview() {
    switch (previewType) {
        case PreviewType::Attack:
            for (const PreviewFighterArray& group : hitters)
                if (!group.array.empty())
                    engine::Routines::Start(*this, attackRoutine(engine::Ref<engine::Transform>(transform()), group.array.front()));
            break;
        case PreviewType::AttackChain:
            for (const PreviewFighterArray& group : hitters) engine::Routines::Start(*this, chainRoutine(group.array));
            break;
        case PreviewType::Hit: onHit(); break;
        case PreviewType::Buff: onBuffPhase(); break;
    }
}

// The parameters are values because the routine outlives the call that started it. After the
// impact delay the target reacts first, then the copies that still exist move to their next phase.
engine::Routine EffectPreviewer::attackRoutine(engine::Ref<engine::Transform> attacker, PreviewFighter hitter) {
    Copies copies;
    playEffect(effects, attacker.get(), hitter.transform.get(), &copies);
    co_await engine::WaitForSeconds(attackImpact);
    if (EffectPreviewer* target = hitter.previewer.get()) {
        target->onHit();
        target->onBuffPhase();
    }
    for (const auto& copy : copies)
        if (copy) copy->NextPhase();
}

// Each target becomes the next attacker. With targets A, B, C and the default delays, this
// previewer attacks A at 0 s, A attacks B at about 0.5 s and B attacks C at about 1.0 s, each
// landing about 0.3 s later. Attacks are not awaited, so an attackImpact longer than chainDelay
// makes them overlap.
engine::Routine EffectPreviewer::chainRoutine(std::vector<PreviewFighter> fighters) {
    engine::Ref<engine::Transform> attacker(transform());
    for (const PreviewFighter& fighter : fighters) {
        engine::Routines::Start(*this, attackRoutine(attacker, fighter));
        attacker = fighter.transform;
        co_await engine::WaitForSeconds(chainDelay);
    }
}

void EffectPreviewer::onHit() {
    if (previewType == PreviewType::Hit) playEffect(effects, transform(), nullptr, nullptr);
}

void EffectPreviewer::onBuffPhase() {
    if (previewType != PreviewType::Buff) return;
    // Reset before the running check, so a hit 1.5 s into a 2 s buff makes it end about 3.5 s
    // after its start. The trigger clock is left alone, so the trigger rhythm carries on, but the
    // sequence begins again at its first template.
    buffPhaseTime = 0.0f;
    buffTriggerSequenceIndex = 0;
    if (buffPhaseFlag) return;  // a running buff is prolonged
    buffPhaseFlag = true;
    effectOnAddList.clear();
    playEffectWithArray(effects, transform(), &effectOnAddList);
}

void EffectPreviewer::StopAll(Copies& copies) {
    // Loops over a copy of the list, so a Stop that leads to a change of the original cannot
    // invalidate the iteration.
    for (const auto& copy : Copies(copies))
        if (copy) copy->Stop();
}

void EffectPreviewer::Update() {
    if (previewType != PreviewType::Buff || !buffPhaseFlag) return;
    const float dt = engine::Time::deltaTime();
    buffPhaseTime += dt;
    buffPhaseTriggerTime += dt;
    if (buffPhaseTriggerTime >= buffTriggerDuration) {
        // Set to zero instead of reduced by the interval, so overshoot is dropped: with 0.3 s
        // frames and a 1 s interval, a trigger comes every 1.2 s. At most one trigger fires per
        // frame.
        buffPhaseTriggerTime = 0.0f;
        if (isBuffTriggerStopPrevious) StopAll(effectOnTriggerList);
        effectOnTriggerList.clear();
        Templates templates = effectsOnTrigger;
        if (isBuffTriggerSequencePlay) {
            templates.clear();
            const auto count = static_cast<int32_t>(effectsOnTrigger.size());
            // The index is a registered field and can hold any value, so one out of range plays
            // nothing this time. With three templates the order is 0, 1, 2, 0.
            if (buffTriggerSequenceIndex >= 0 && buffTriggerSequenceIndex < count)
                templates.push_back(effectsOnTrigger[static_cast<std::size_t>(buffTriggerSequenceIndex)]);
            buffTriggerSequenceIndex = buffTriggerSequenceIndex + 1 >= count ? 0 : buffTriggerSequenceIndex + 1;
        }
        playEffectWithArray(templates, transform(), &effectOnTriggerList);
    }
    // Checked after the trigger, so a trigger due in the last frame still plays. Its copies are
    // stopped at once if isBuffTriggerStopPrevious is set; otherwise they are only forgotten and
    // run on.
    if (buffPhaseTime >= buffDuration) {
        buffPhaseTime = buffPhaseTriggerTime = 0.0f;
        buffPhaseFlag = false;
        StopAll(effectOnAddList);
        effectOnAddList.clear();
        if (isBuffTriggerStopPrevious) StopAll(effectOnTriggerList);
        effectOnTriggerList.clear();
        playEffectWithArray(effectsOnRemove, transform(), nullptr);
    }
}

void EffectPreviewer::Reflect(engine::TypeBuilder<EffectPreviewer>& b) {
    b.Name("Project.BattleModule.EffectPreviewer");
    b.Field("previewType", &EffectPreviewer::previewType);
    b.Field("effects", &EffectPreviewer::effects);
    b.Field("hitters", &EffectPreviewer::hitters);
    b.Field("attackImpact", &EffectPreviewer::attackImpact);
    b.Field("chainDelay", &EffectPreviewer::chainDelay);
    b.Field("buffDuration", &EffectPreviewer::buffDuration);
    b.Field("buffTriggerDuration", &EffectPreviewer::buffTriggerDuration);
    b.Field("isBuffTriggerStopPrevious", &EffectPreviewer::isBuffTriggerStopPrevious);
    b.Field("isBuffTriggerSequencePlay", &EffectPreviewer::isBuffTriggerSequencePlay);
    b.Field("buffTriggerSequenceIndex", &EffectPreviewer::buffTriggerSequenceIndex);
    b.Field("effectsOnRemove", &EffectPreviewer::effectsOnRemove);
    b.Field("effectsOnTrigger", &EffectPreviewer::effectsOnTrigger);
    // Makes PlayPreview callable by name; arguments are ignored and an empty value is returned.
    b.Method("PlayPreview", [](EffectPreviewer& self, std::span<const engine::Value>) {
        self.PlayPreview();
        return engine::Value();
    });
}

}  // namespace Project::BattleModule
