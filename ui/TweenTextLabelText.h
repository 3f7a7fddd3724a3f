#pragma once

#include <string>

#include "platform/statemachine/Action.h"
#include "platform/statemachine/ActionFields.h"
#include "platform/statemachine/VariableRef.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Project {

// Counts a text label's text up (or down) to a numeric text, the unrevealed characters shown as
// random digits; raises finishedEvent when the tween ends, or at once with finishImmediately.
// The tween outlives its state: leaving the state does not stop it.
class TweenTextLabelText : public fsm::Action {
public:
    fsm::VariableRef textLabel;
    fsm::VariableRef endNumericText;
    fsm::VariableRef duration;
    tween::Ease easeType = tween::Ease::Linear;
    fsm::EventRef finishedEvent;
    bool finishImmediately = false;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<TweenTextLabelText>& b);

private:
    tween::TweenHandle tween;
};

}  // namespace Project
