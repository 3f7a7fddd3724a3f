/*
 * These actions connect state-machine variables with the localization system when a state is
 * entered. One looks up a text through LocalizationManager, formats it and stores it in a
 * variable; the other two find an AutoLocalization label held by an object variable and change its
 * id or its format arguments. Each does its work in a single entry, without updates.
 */
#include "ui/LocalizationActions.h"

#include "foundation/text/FormatError.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/Debug.h"
#include "platform/statemachine/StateMachine.h"
#include "ui/AutoLocalization.h"
#include "ui/LocalizationManager.h"

namespace Project {
namespace {

// The live label an object variable holds, or null.
AutoLocalization* LabelOf(const fsm::VariableRef& variable, fsm::StateMachine& machine) {
    // The cast gives null both for an empty variable and for an object of another type, so callers
    // need just one null test.
    return dynamic_cast<AutoLocalization*>(variable.GetObject(machine));
}

}  // namespace

void GetLocalizationString::OnEnter() {
    fsm::StateMachine* machine = fsm();
    if (machine == nullptr) return;
    // The cache stores addresses of elements in arguments, so that vector must not be reallocated
    // after the first entry with arguments. The values are not cached: each entry reads the
    // holders' current text below.
    if (!argsCache && !arguments.empty()) {
        argsCache.emplace();
        for (const auto& holder : arguments) argsCache->push_back(&holder);
    }
    std::string text = LocalizationManager::Instance()->GetLocalizationStringWithNoun(localizationId.GetString(*machine));
    // Without arguments the formatter is not run at all, so a text containing "{0}" is stored with
    // the placeholder intact.
    if (argsCache) {
        std::vector<engine::Value> texts;
        for (const fsm::VariableRef* holder : *argsCache) texts.emplace_back(holder->Text(*machine));
        try {
            // With the text "Level {0}" and one holder reading 5, the result is "Level 5". The
            // assignment happens only after Format returns, so an exception leaves the looked-up
            // text in place for the log and the variable.
            text = Morvant::Utility::StringFormat::Format(text, texts);
        } catch (const Morvant::Utility::FormatError& error) {
            // The text stays unformatted.
            engine::Debug::LogError("GetLocalizationString: " + text + ": " + error.what());
        }
    }
    localizationContent.Set(*machine, engine::Value(std::move(text)));
    Finish();
}

void SetLocalization::OnEnter() {
    if (fsm::StateMachine* machine = fsm()) {
        if (AutoLocalization* label = LabelOf(localization, *machine)) {
            // The id is set first so that Refresh runs with the new one. A missing machine or
            // label changes nothing, and the action still finishes.
            label->id = id.GetString(*machine);
            label->Refresh();
        }
    }
    Finish();
}

void SetLocalizationParameters::OnEnter() {
    fsm::StateMachine* machine = fsm();
    AutoLocalization* label = machine ? LabelOf(localization, *machine) : nullptr;
    if (label != nullptr) {
        if (!argsCache) argsCache.emplace(arguments.size());
        // The same buffer serves later entries, and resizing keeps it matched to the argument
        // count, so slot i always belongs to argument i. With no arguments the label receives a
        // present but empty list, not an absent one.
        argsCache->resize(arguments.size());
        for (std::size_t i = 0; i < arguments.size(); ++i) (*argsCache)[i] = arguments[i].Get(*machine);
        label->SetLocalizationTextWithFormat(argsCache);
    }
    Finish();
}

void GetLocalizationString::Reflect(engine::TypeBuilder<GetLocalizationString>& b) {
    b.Name("Project.GetLocalizationString").Base<fsm::Action>();
    b.Field("localizationId", &GetLocalizationString::localizationId);
    b.Field("arguments", &GetLocalizationString::arguments);
    b.Field("localizationContent", &GetLocalizationString::localizationContent);
}

void SetLocalization::Reflect(engine::TypeBuilder<SetLocalization>& b) {
    b.Name("Project.SetLocalization").Base<fsm::Action>();
    b.Field("localization", &SetLocalization::localization);
    b.Field("id", &SetLocalization::id);
}

void SetLocalizationParameters::Reflect(engine::TypeBuilder<SetLocalizationParameters>& b) {
    b.Name("Project.SetLocalizationParameters").Base<fsm::Action>();
    b.Field("localization", &SetLocalizationParameters::localization);
    b.Field("arguments", &SetLocalizationParameters::arguments);
}

}  // namespace Project
