/*
 * Records the layout calls of one behaviour's OnGUI during the layout event and plays the
 * resulting rectangles back during later events. BeginOwner names the behaviour, the first layout
 * call opens its root through Top, and the Begin and End calls push and pop the stack of open
 * groups. Next either appends an entry to the innermost group or returns the one at its cursor.
 * EndOwner closes the pass and, after a layout event, computes the rectangles. The state is
 * shared, so passes cannot be nested.
 */
#include "platform/ui/GUILayoutUtility.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Screen.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GUIEvent.h"

namespace ui {
namespace {

using Entry = GUILayoutEntry;

// An open group; a scroll view's content is opened by its scroll view.
struct Level {
    // Points into a tree owned by roots. Children are held by unique_ptr, so the address stays
    // valid while siblings are added.
    Entry* group = nullptr;
    bool scrollContent = false;
};

struct LayoutState {
    std::map<int32_t, std::unique_ptr<Entry>> roots;
    std::vector<Level> stack;
    // The behaviour whose OnGUI runs; its root opens on its first layout call.
    std::optional<int32_t> owner;
    bool layoutEvent = false;
};

LayoutState& State() {
    static LayoutState state;
    return state;
}

bool IsLayoutEvent() {
    const GUIEvent* e = GUIEvent::current();
    if (!e) throw std::logic_error("GUILayout is only usable inside OnGUI");
    return e->type == GUIEventType::Layout;
}

// Opens the root on first use. A layout event replaces the old tree, while other events keep it
// and rewind its cursor. If no tree was recorded, the new root is empty and a read from it makes
// Next throw.
Entry& Top() {
    LayoutState& s = State();
    if (s.stack.empty()) {
        if (!s.owner) throw std::logic_error("GUILayout is only usable inside OnGUI");
        auto& root = s.roots[*s.owner];
        if (s.layoutEvent || !root) root = std::make_unique<Entry>(Entry::Kind::Vertical, GUIStyle{}, GUILayoutOptions{});
        root->cursor = 0;
        s.stack.push_back(Level{root.get(), false});
    }
    return *s.stack.back().group;
}

const char* KindName(Entry::Kind kind) {
    switch (kind) {
        case Entry::Kind::Control: return "control";
        case Entry::Kind::Horizontal: return "horizontal group";
        case Entry::Kind::Vertical: return "vertical group";
        case Entry::Kind::ScrollView: return "scroll view";
    }
    return "entry";
}

// Records a new entry (layout event) or reads the next one back (other events).
Entry& Next(Entry::Kind kind, const GUIStyle& style, const GUILayoutOptions& options) {
    Entry& group = Top();
    if (IsLayoutEvent()) {
        group.children.push_back(std::make_unique<Entry>(kind, style, options));
        return *group.children.back();
    }
    // Only position and kind are compared; a changed style or option has no effect until the next
    // layout event.
    if (group.cursor >= group.children.size() || group.children[group.cursor]->kind != kind)
        throw std::logic_error("GUILayout: asked for a " + std::string(KindName(kind)) + " at position " +
                               std::to_string(group.cursor) + " of a group laid out with " +
                               std::to_string(group.children.size()) + " entries; the calls differ from the layout event's");
    return *group.children[group.cursor++];
}

constexpr render::Rect kLayoutDummy{0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

render::Rect GUILayoutUtility::GetRect(const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options) {
    Entry& e = Next(Entry::Kind::Control, style, options);
    if (!IsLayoutEvent()) return e.rect;
    const glm::vec2 size = style.CalcSize(content);
    // A side fixed by the style does not stretch, though an expand option can still turn that on
    // in ApplyOptions.
    e.SetControlSize(size.x, size.y, style.stretchWidth && style.fixedWidth <= 0.0f, style.stretchHeight && style.fixedHeight <= 0.0f);
    return kLayoutDummy;
}

render::Rect GUILayoutUtility::GetRect(float width, float height, const GUIStyle& style, const GUILayoutOptions& options) {
    Entry& e = Next(Entry::Kind::Control, style, options);
    if (!IsLayoutEvent()) return e.rect;
    e.SetControlSize(width, height, style.stretchWidth && style.fixedWidth <= 0.0f, style.stretchHeight && style.fixedHeight <= 0.0f);
    return kLayoutDummy;
}

void GUILayoutUtility::Space(float pixels) {
    static const GUIStyle none = [] {
        GUIStyle s;
        s.stretchWidth = false;
        return s;
    }();
    // Only the side along the group counts: Space(10) is 10 by 0 in a horizontal group and 0 by 10
    // in a vertical one. Its neighbours keep their own margins, so between two margins of 4 the
    // gap becomes 4 + 10 + 4 = 18.
    const bool horizontal = Top().kind == Entry::Kind::Horizontal;
    (void)GetRect(horizontal ? pixels : 0.0f, horizontal ? 0.0f : pixels, none);
}

render::Rect GUILayoutUtility::BeginGroup(Entry::Kind kind, const GUIStyle& style, const GUILayoutOptions& options) {
    Entry& e = Next(kind, style, options);
    // Each event reads the children from the first one again.
    e.cursor = 0;
    State().stack.push_back({&e, false});
    return IsLayoutEvent() ? kLayoutDummy : e.rect;
}

void GUILayoutUtility::EndGroup(Entry::Kind kind) {
    auto& stack = State().stack;
    // The root at the bottom must stay. Scroll content is a vertical group as well, so the
    // scrollContent flag keeps EndGroup from closing it.
    if (stack.size() < 2 || stack.back().scrollContent || stack.back().group->kind != kind)
        throw std::logic_error(std::string("GUILayout: End of a ") + KindName(kind) + " that was not begun");
    stack.pop_back();
}

GUILayoutUtility::ScrollArea GUILayoutUtility::BeginScrollArea(const GUIStyle& style, const GUILayoutOptions& options) {
    Entry& e = Next(Entry::Kind::ScrollView, style, options);
    e.content->cursor = 0;
    // The content is pushed rather than the view, so the calls that follow add their entries to
    // the content.
    State().stack.push_back({e.content.get(), true});
    if (IsLayoutEvent()) return {kLayoutDummy, kLayoutDummy};
    return {e.rect, e.content->rect};
}

void GUILayoutUtility::EndScrollArea() {
    auto& stack = State().stack;
    if (stack.size() < 2 || !stack.back().scrollContent)
        throw std::logic_error("GUILayout: EndScrollView without a BeginScrollView");
    stack.pop_back();
}

void GUILayoutUtility::BeginOwner(int32_t owner, bool layoutEvent) {
    LayoutState& s = State();
    // Drops levels left by a pass that never reached EndOwner, for example because of an
    // exception.
    s.stack.clear();
    s.owner = owner;
    s.layoutEvent = layoutEvent;
}

void GUILayoutUtility::EndOwner(int32_t owner, bool layoutEvent) {
    LayoutState& s = State();
    // Read before the stack is cleared. An OnGUI without layout calls opened no root, so there is
    // nothing new to lay out.
    const bool used = !s.stack.empty();
    if (s.stack.size() > 1)
        engine::Debug::LogError("GUI Error: layout groups or scroll views left open by OnGUI; every Begin needs its End");
    s.stack.clear();
    s.owner.reset();
    if (!layoutEvent || !used) return;
    const auto it = s.roots.find(owner);
    if (it == s.roots.end()) return;
    GUISkin& skin = GUI::skin();
    Entry::Layout(*it->second, static_cast<float>(engine::Screen::width()),
                  static_cast<float>(engine::Screen::height()), skin.verticalScrollbar().fixedWidth,
                  skin.horizontalScrollbar().fixedHeight);
}

void GUILayoutUtility::Reset() { State() = LayoutState{}; }

}  // namespace ui
