#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/ui/GUIDrawList.h"

namespace testsupport {

// Works the login developer console by pointer and keyboard, one frame (Step) per event, on a
// screen of kWidth x kHeight: u = 50, corner squares of 400.
class ConsoleDriver {
public:
    static constexpr float kWidth = 1000.0f;
    static constexpr float kHeight = 2000.0f;

    virtual ~ConsoleDriver() = default;
    // Runs one frame.
    virtual void Step() = 0;

    // Pointer events at GUI coordinates (y downwards).
    void MoveTo(float x, float y) { input::Mouse::SetPosition({x, kHeight - y}); }
    void Press(float x, float y) {
        MoveTo(x, y);
        input::Mouse::PressButton(0);
        Step();
    }
    void Release(float x, float y) {
        MoveTo(x, y);
        input::Mouse::ReleaseButton(0);
        Step();
    }
    // One pair of diagonal strokes; three open the console.
    void Diagonals() {
        Press(100, 100);
        Release(900, 1900);
        Press(900, 100);
        Release(100, 1900);
    }

    static const ui::GUIDrawCommand& Drawn(ui::GUIDrawKind kind, const std::string& text) {
        const ui::GUIDrawCommand* c = ui::GUIDrawList::Find(kind, text);
        if (!c) throw std::runtime_error("not drawn: " + text);
        return *c;
    }
    static std::vector<ui::GUIDrawCommand> Fields() {
        std::vector<ui::GUIDrawCommand> fields;
        for (const auto& c : ui::GUIDrawList::commands())
            if (c.kind == ui::GUIDrawKind::TextField) fields.push_back(c);
        return fields;
    }
    void ClickOn(const ui::GUIDrawCommand& c) {
        Press(c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2);
        Release(c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2);
    }
    void TypeInto(std::size_t field, const std::string& text) {
        ClickOn(Fields().at(field));
        input::Keyboard::Type(text);
        Step();
    }
    // Fills the guest id, picks an environment, enters the code and presses "GO".
    void Submit(const std::string& guestId, const std::string& environmentName, const std::string& code) {
        if (!guestId.empty()) {
            TypeInto(0, std::string(Fields().at(0).text.size(), '\b'));
            TypeInto(0, guestId);
        }
        if (!environmentName.empty()) ClickOn(Drawn(ui::GUIDrawKind::ToolbarButton, environmentName));
        TypeInto(2, code);
        ClickOn(Drawn(ui::GUIDrawKind::Button, "GO"));
    }
};

}  // namespace testsupport
