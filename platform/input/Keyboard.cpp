#include "platform/input/Keyboard.h"

#include <map>

#include "platform/input/ButtonEdges.h"

namespace input {
namespace {

std::map<KeyCode, ButtonEdges>& Keys() {
    static std::map<KeyCode, ButtonEdges> keys;
    return keys;
}

const ButtonEdges* Find(KeyCode key) {
    const auto it = Keys().find(key);
    return it == Keys().end() ? nullptr : &it->second;
}

}  // namespace

bool Keyboard::GetKeyDown(KeyCode key) { return Find(key) && Find(key)->pressedThisFrame(); }
bool Keyboard::GetKey(KeyCode key) { return Find(key) && Find(key)->held(); }
bool Keyboard::GetKeyUp(KeyCode key) { return Find(key) && Find(key)->releasedThisFrame(); }
void Keyboard::PressKey(KeyCode key) { Keys()[key].Press(); }
void Keyboard::ReleaseKey(KeyCode key) { Keys()[key].Release(); }
void Keyboard::Reset() { Keys().clear(); }

}  // namespace input
