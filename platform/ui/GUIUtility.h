#pragma once

#include <string>

namespace ui {

// Control bookkeeping of the immediate-mode GUI and the system clipboard.
class GUIUtility {
public:
    // The control holding the pointer (between its press and release); 0 for none.
    [[nodiscard]] static int hotControl() noexcept;
    static void SetHotControl(int id) noexcept;
    // The control taking typed text; 0 for none.
    [[nodiscard]] static int keyboardControl() noexcept;
    static void SetKeyboardControl(int id) noexcept;
    // The system clipboard (headless: held by the process).
    [[nodiscard]] static std::string systemCopyBuffer();
    static void SetSystemCopyBuffer(std::string text);
    // No controls held, an empty clipboard (tests).
    static void Reset();
};

}  // namespace ui
