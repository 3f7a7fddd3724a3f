#pragma once

#include <string>
#include <string_view>

#include "foundation/Singleton.h"

namespace Project {

// The UI shell's localization service; here only the lookup other subsystems call.
class LocalizationManager : public Singleton<LocalizationManager> {
public:
    static constexpr std::string_view kTypeFullName = "Project.LocalizationManager";

    // The text of the id in the current language with noun tags replaced. Until the player
    // configuration and the sheet manager are set (the sheet lookup comes with the UI shell)
    // it is the id itself.
    [[nodiscard]] std::string GetLocalizationStringWithNoun(std::string_view localizationId) const {
        return std::string(localizationId);
    }
};

}  // namespace Project
