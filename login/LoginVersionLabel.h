#pragma once

#include <string>

namespace Project {

// The login scene's version text.
struct LoginVersionLabel {
    // At start: the application version.
    [[nodiscard]] static std::string StartText();
    // After a usable session answer: version + ".rv" + revision + "." + title id, then "." +
    // the function slot when there is one, then "\nID: " + the signed-in player id.
    [[nodiscard]] static std::string SessionText();
};

}  // namespace Project
