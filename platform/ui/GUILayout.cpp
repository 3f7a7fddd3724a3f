/*
 * Gives the controls of GUI a rectangle from GUILayoutUtility instead of from the caller. Each
 * control first asks for its rectangle, from its content, style and options, and then hands it to
 * the GUI function of the same name, which does the input and the drawing. Groups and scroll views
 * must be closed in the reverse order of their opening. No state is kept here apart from one
 * constant plain style; the layout and the event live in the classes it calls.
 */
#include "platform/ui/GUILayout.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GUIEvent.h"
#include "platform/ui/GUILayoutUtility.h"
#include "platform/ui/GUISkin.h"

namespace ui {
namespace {

using Kind = GUILayoutEntry::Kind;

// No box, no padding, no margin; a group's stretch comes from its children.
const GUIStyle& PlainGroup() {
    static const GUIStyle plain;
    return plain;
}

// Returns a reference into the current skin, meant for use at once. An unknown name falls back to
// the plain group, so the matching End call still has a group to close.
const GUIStyle& StyleNamed(std::string_view name) {
    if (const GUIStyle* style = GUI::skin().FindStyle(name)) return *style;
    // Reports the missing name only in the layout event, so the input or repaint event that
    // follows it does not repeat the message.
    if (const GUIEvent* e = GUIEvent::current(); e && e->type == GUIEventType::Layout)
        engine::Debug::LogError("Unable to find style '" + std::string(name) + "' in skin");
    return PlainGroup();
}

void BeginGroup(Kind kind, const GUIStyle& style, const GUILayoutOptions& options) {
    // The group is opened before its box is drawn, as its rectangle comes from there. The box goes
    // into the draw list ahead of the children and takes one control id, in layout events too, so
    // that ids stay in step between events.
    const render::Rect rect = GUILayoutUtility::BeginGroup(kind, style, options);
    // A styled group shows its style's background under its content.
    if (!style.name.empty()) GUI::Box(rect, GUIContent(), style);
}

}  // namespace

void GUILayout::Label(const GUIContent& content, const GUILayoutOptions& options) { Label(content, GUI::skin().label(), options); }
void GUILayout::Label(const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options) {
    // The rectangle is asked for in whatever event is running, layout included, so the sequence of
    // requests is the same each time OnGUI makes the same calls.
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}

void GUILayout::Box(const GUIContent& content, const GUILayoutOptions& options) { Box(content, GUI::skin().box(), options); }
void GUILayout::Box(const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options) {
    GUI::Box(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Button(const GUIContent& content, const GUILayoutOptions& options) { return Button(content, GUI::skin().button(), options); }
bool GUILayout::Button(const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options) {
    return GUI::Button(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Toggle(bool value, const GUIContent& content, const GUILayoutOptions& options) {
    return Toggle(value, content, GUI::skin().toggle(), options);
}
bool GUILayout::Toggle(bool value, const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options) {
    return GUI::Toggle(GUILayoutUtility::GetRect(content, style, options), value, content, style);
}

std::string GUILayout::TextField(const std::string& text, const GUILayoutOptions& options) {
    return TextField(text, GUI::skin().textField(), options);
}
std::string GUILayout::TextField(const std::string& text, const GUIStyle& style, const GUILayoutOptions& options) {
    // The size comes from the text passed in, not from the edited result, so a typed character can
    // change the width only once the caller passes the new text back.
    return GUI::TextField(GUILayoutUtility::GetRect(GUIContent(text), style, options), text, style);
}

int GUILayout::Toolbar(int selected, const std::vector<std::string>& texts, const GUILayoutOptions& options) {
    return Toolbar(selected, texts, GUI::skin().button(), options);
}
int GUILayout::Toolbar(int selected, const std::vector<std::string>& texts, const GUIStyle& style, const GUILayoutOptions& options) {
    glm::vec2 widest(0.0f);
    // Takes the largest width and the largest height separately: sizes of 40 by 20 and 60 by 18
    // give 60 by 20, and two such texts ask for 120 by 20. Without texts the request is 0 by 0,
    // and GUI::Toolbar returns the selection unchanged.
    for (const auto& text : texts) widest = glm::max(widest, style.CalcSize(GUIContent(text)));
    const float count = static_cast<float>(texts.size());
    const render::Rect rect = GUILayoutUtility::GetRect(widest.x * count, widest.y, style, options);
    return GUI::Toolbar(rect, selected, texts, style);
}

void GUILayout::Space(float pixels) { GUILayoutUtility::Space(pixels); }

void GUILayout::BeginHorizontal(const GUILayoutOptions& options) { BeginGroup(Kind::Horizontal, PlainGroup(), options); }
void GUILayout::BeginHorizontal(const GUIStyle& style, const GUILayoutOptions& options) { BeginGroup(Kind::Horizontal, style, options); }
void GUILayout::BeginHorizontal(std::string_view styleName, const GUILayoutOptions& options) {
    BeginGroup(Kind::Horizontal, StyleNamed(styleName), options);
}
// Passes the kind of group it means to close, as EndVertical does with its own.
void GUILayout::EndHorizontal() { GUILayoutUtility::EndGroup(Kind::Horizontal); }

void GUILayout::BeginVertical(const GUILayoutOptions& options) { BeginGroup(Kind::Vertical, PlainGroup(), options); }
void GUILayout::BeginVertical(const GUIStyle& style, const GUILayoutOptions& options) { BeginGroup(Kind::Vertical, style, options); }
void GUILayout::BeginVertical(std::string_view styleName, const GUILayoutOptions& options) {
    BeginGroup(Kind::Vertical, StyleNamed(styleName), options);
}
void GUILayout::EndVertical() { GUILayoutUtility::EndGroup(Kind::Vertical); }

glm::vec2 GUILayout::BeginScrollView(glm::vec2 scrollPosition, const GUILayoutOptions& options) {
    // The area must be opened first, because it supplies both the rectangle on the outside and
    // that of the content. The bars keep their default here and appear only where the content does
    // not fit.
    const GUILayoutUtility::ScrollArea area = GUILayoutUtility::BeginScrollArea(GUI::skin().scrollView(), options);
    return GUI::BeginScrollView(area.position, scrollPosition, area.view);
}

void GUILayout::EndScrollView() {
    GUILayoutUtility::EndScrollArea();
    // Restores the outer clip and mouse position, and throws if no scroll view is open.
    GUI::EndScrollView();
}

}  // namespace ui
