#include "platform/input/Keyboard.h"

#include <map>

#include "platform/core/Time.h"
#include "platform/input/ButtonEdges.h"

namespace input {
namespace {

std::map<KeyCode, ButtonEdges>& Keys() {
    static std::map<KeyCode, ButtonEdges> keys;
    return keys;
}

struct TypedText {
    std::string text;
    int64_t frame = -1;
};

TypedText& Typed() {
    static TypedText typed;
    return typed;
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

std::string Keyboard::inputString() {
    return Typed().frame == engine::Time::frameCount() ? Typed().text : std::string();
}

void Keyboard::Type(const std::string& text) {
    TypedText& t = Typed();
    const int64_t frame = engine::Time::frameCount() + 1;
    if (t.frame != frame) t.text.clear();
    t.text += text;
    t.frame = frame;
}

void Keyboard::Reset() {
    Keys().clear();
    Typed() = TypedText{};
}

}  // namespace input
