/*
 * Starts a tween that writes a label's text through weak references and reports its end to the
 * state machine. Entry resolves the label and variables, replaces a tween still running from an
 * earlier entry, then finishes either at once or from the completion callback.
 */
#include "ui/TweenTextLabelText.h"

#include "platform/core/Ref.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

namespace Project {

void TweenTextLabelText::OnEnter() {
    fsm::StateMachine* machine = fsm();
    if (machine == nullptr) return;
    auto* label = dynamic_cast<ui::TextLabel*>(textLabel.GetObject(*machine));
    if (label == nullptr) return;
    // Without this, the tween of an earlier entry could go on writing beside the new one.
    if (tween && tween->IsActive()) tween->Kill(false);

    // The label or the machine may go while the tween runs: both are held weakly.
    const engine::Ref<ui::TextLabel> target(label);
    const engine::Ref<fsm::StateMachine> owner(machine);
    // Text and duration are read once, here. If the label goes, the getter answers an empty text
    // and the setter does nothing.
    auto text = tween::Tweens::Text(
        [target] { return target ? target->text() : std::string(); },
        [target](const std::string& t) {
            if (target) target->SetText(t);
        },
        endNumericText.GetString(*machine), duration.GetFloat(*machine), tween::ScrambleMode::Numerals);
    text->SetEase(easeType);
    tween = text;
    // Returning here leaves no completion callback attached, so the event is not sent twice.
    if (finishImmediately) {
        if (finishedEvent.IsSet()) SendEvent(finishedEvent.name);
        Finish();
        return;
    }
    text->OnComplete([this, owner] {
        if (!owner) return;
        if (finishedEvent.IsSet()) SendEvent(finishedEvent.name);
        Finish();
    });
}

void TweenTextLabelText::Reflect(engine::TypeBuilder<TweenTextLabelText>& b) {
    b.Name("Project.TweenTextLabelText").Base<fsm::Action>();
    b.Field("textLabel", &TweenTextLabelText::textLabel);
    b.Field("endNumericText", &TweenTextLabelText::endNumericText);
    b.Field("duration", &TweenTextLabelText::duration);
    b.Field("easeType", &TweenTextLabelText::easeType);
    b.Field("finishedEvent", &TweenTextLabelText::finishedEvent);
    b.Field("finishImmediately", &TweenTextLabelText::finishImmediately);
}

}  // namespace Project
