#pragma once

#include <cstdint>
#include <string>

namespace input {

// The keys the application reads; Escape is also the device's back key.
enum class KeyCode : int32_t { None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32 };

// The keyboard as the host or a test feeds it; edges show in the next frame (see ButtonEdges).
class Keyboard {
public:
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKey(KeyCode key);
    // Released in this frame.
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    // The back key (Escape) released in this frame.
    [[nodiscard]] static bool backReleased() { return GetKeyUp(KeyCode::Escape); }

    // The text typed in this frame (UTF-8); "\b" stands for a backspace, "\n" for return.
    [[nodiscard]] static std::string inputString();
    // Text typed now; it shows in the next frame, for that frame only.
    static void Type(const std::string& text);

    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    static void Reset();
};

}  // namespace input
