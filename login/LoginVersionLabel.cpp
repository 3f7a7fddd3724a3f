/*
 * Builds the login scene's version text from the application version and the values PlayFabManager
 * holds.
 */
#include "login/LoginVersionLabel.h"

#include "login/PlayFabManager.h"
#include "platform/core/Application.h"
#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/PlayFabSettings.h"

namespace Project {

std::string LoginVersionLabel::StartText() { return engine::Application::version(); }

std::string LoginVersionLabel::SessionText() {
    const PlayFabManager& manager = *PlayFabManager::Instance();
    std::string text = engine::Application::version() + ".rv" + manager.Revision() + "." +
                       playfab::PlayFabSettings::staticSettings().TitleId;
    // Version "1.2", revision "7" and title "T" give "1.2.rv7.T"; a slot "b" makes it
    // "1.2.rv7.T.b", and an empty slot adds no trailing dot.
    if (!manager.FunctionSlot().empty()) text += "." + manager.FunctionSlot();
    return text + "\nID: " + sdk::BackendPlayerId::Get();
}

}  // namespace Project
