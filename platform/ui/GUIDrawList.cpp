/*
 * Keeps the recorded draw commands in one static vector that Repaint empties and Draw fills in
 * call order.
 */
#include "platform/ui/GUIDrawList.h"

namespace ui {
namespace {

std::vector<GUIDrawCommand>& Commands() {
    static std::vector<GUIDrawCommand> commands;
    return commands;
}

}  // namespace

const std::vector<GUIDrawCommand>& GUIDrawList::commands() { return Commands(); }

// Linear search; the pointer is valid only until the next Add or Clear.
const GUIDrawCommand* GUIDrawList::Find(GUIDrawKind kind, const std::string& text) {
    for (const auto& c : Commands())
        if (c.kind == kind && c.text == text) return &c;
    return nullptr;
}

void GUIDrawList::Clear() { Commands().clear(); }
void GUIDrawList::Add(GUIDrawCommand command) { Commands().push_back(std::move(command)); }

}  // namespace ui
