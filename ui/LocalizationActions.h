#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/VariableRef.h"

namespace Project {

// Reads a localized text, formatted with the holders' current text forms, into a variable
// ("取得語系文字內容").
class GetLocalizationString : public fsm::Action {
public:
    fsm::VariableRef localizationId;
    std::vector<fsm::VariableRef> arguments;
    fsm::VariableRef localizationContent;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<GetLocalizationString>& b);

private:
    // The holders, taken on the first entry that has any.
    std::optional<std::vector<const fsm::VariableRef*>> argsCache;
};

// Sets a localized label's id and refreshes it ("寫入語系文字內容").
class SetLocalization : public fsm::Action {
public:
    fsm::VariableRef localization;
    fsm::VariableRef id;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<SetLocalization>& b);
};

// Formats a localized label with the holders' raw values ("寫入自訂參數到語系文字內容").
class SetLocalizationParameters : public fsm::Action {
public:
    fsm::VariableRef localization;
    std::vector<fsm::VariableRef> arguments;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<SetLocalizationParameters>& b);

private:
    std::optional<std::vector<engine::Value>> argsCache;
};

}  // namespace Project
