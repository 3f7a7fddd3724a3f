/*
 * Holds the ids of the pointer and keyboard controls and the clipboard text in one static state
 * behind plain getters and setters.
 */
#include "platform/ui/GUIUtility.h"

namespace ui {
namespace {

struct UtilityState {
    int hotControl = 0;
    int keyboardControl = 0;
    std::string clipboard;
};

UtilityState& State() {
    static UtilityState state;
    return state;
}

}  // namespace

int GUIUtility::hotControl() noexcept { return State().hotControl; }
void GUIUtility::SetHotControl(int id) noexcept { State().hotControl = id; }
int GUIUtility::keyboardControl() noexcept { return State().keyboardControl; }
void GUIUtility::SetKeyboardControl(int id) noexcept { State().keyboardControl = id; }
// Returns a copy, so a later change of the clipboard does not affect it.
std::string GUIUtility::systemCopyBuffer() { return State().clipboard; }
void GUIUtility::SetSystemCopyBuffer(std::string text) { State().clipboard = std::move(text); }
void GUIUtility::Reset() { State() = UtilityState{}; }

}  // namespace ui
