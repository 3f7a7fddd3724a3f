/*
 * Turns a frame's mouse and keyboard input into events, runs the OnGUI callbacks for them, and
 * implements the controls that answer. FramePass stores the running event in one shared GUIState,
 * beside the stack of clip levels and the id counter. A control takes its id first, then reacts to
 * input, then calls Draw, which records something only in a repaint. Ids are counted anew for each
 * event, so a control is recognised from one event to the next only while OnGUI makes the same
 * calls in the same order.
 */
#include "platform/ui/GUI.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/core/Behaviour.h"
#include "platform/core/Clamp01.h"
#include "platform/core/Debug.h"
#include "platform/core/GuiPass.h"
#include "platform/core/Screen.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/ui/GUIDrawList.h"
#include "platform/ui/GUIEvent.h"
#include "platform/ui/GUILayoutUtility.h"
#include "platform/ui/GUIUtility.h"

namespace ui {
namespace {

// A scroll view's coordinates: the screen position of its origin and its visible area.
struct ClipLevel {
    glm::vec2 offset{0.0f};
    render::Rect clip;
};

// One instance serves all behaviours. The event is set during a pass and the clips only between
// BeginBehaviour and EndBehaviour; controls need both.
struct GUIState {
    std::shared_ptr<GUISkin> defaultSkin = std::make_shared<GUISkin>();
    std::shared_ptr<GUISkin> skin;
    std::optional<GUIEvent> event;
    // Kept beside the event's own mousePosition, which scroll views shift into their coordinates.
    // Clip tests and the return from a view start from this value.
    glm::vec2 screenMouse{0.0f};
    std::optional<glm::vec2> lastMouse;  // at the previous pass, for drags
    std::vector<ClipLevel> clips;
    // Starts at 1 because 0 stands for no hot or keyboard control.
    int nextId = 1;
};

GUIState& State() {
    static GUIState state;
    return state;
}

GUIEvent& Current() {
    GUIState& s = State();
    // An empty clip stack means that no behaviour is running, even if an event is set, as between
    // two behaviours of one pass.
    if (!s.event || s.clips.empty()) throw std::logic_error("GUI functions are only usable inside OnGUI");
    return *s.event;
}

render::Rect ScreenArea() {
    return {0.0f, 0.0f, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

// Rectangles that do not meet give size zero, not a negative one: spans 0 to 10 and 20 to 30 start
// at 20 with width 0.
render::Rect Intersect(const render::Rect& a, const render::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

render::Rect ToScreen(const render::Rect& r) {
    const glm::vec2 o = State().clips.back().offset;
    return {r.x + o.x, r.y + o.y, r.width, r.height};
}

// The pointer is over the rectangle and inside the visible area.
bool Hovered(const render::Rect& r) {
    const GUIState& s = State();
    return r.Contains(s.event->mousePosition) && s.clips.back().clip.Contains(s.screenMouse);
}

// Reads the event and the clip stack unchecked, so GetControlID or Current must have run first.
// The command holds screen coordinates and the innermost clip, so it keeps its meaning after the
// scroll view is closed.
void Draw(GUIDrawKind kind, const render::Rect& rect, const std::string& text, const GUIStyle& style, bool on, int id) {
    const GUIState& s = State();
    if (s.event->type != GUIEventType::Repaint) return;
    GUIDrawList::Add({kind, ToScreen(rect), s.clips.back().clip, text, style.name, style.effectiveFontSize(), style.alignment,
                      style.normal.textColor, on, id});
}

// Press over the control takes the pointer; release over it clicks.
bool ClickBehaviour(int id, const render::Rect& r) {
    GUIEvent& e = Current();
    switch (e.type) {
        case GUIEventType::MouseDown:
            // Use turns the event into Used, so of two overlapping controls the one called first
            // takes the press.
            if (e.button == 0 && Hovered(r)) {
                GUIUtility::SetHotControl(id);
                e.Use();
            }
            return false;
        case GUIEventType::MouseDrag:
            if (GUIUtility::hotControl() == id) e.Use();
            return false;
        case GUIEventType::MouseUp:
            // Only the control that took the press can click; a press made elsewhere and dragged
            // onto this one does nothing here.
            if (GUIUtility::hotControl() != id) return false;
            // The hold ends even if the pointer has left the control; the hover test below then
            // makes it no click.
            GUIUtility::SetHotControl(0);
            e.Use();
            return Hovered(r);
        default: return false;
    }
}

// A press or drag on a scroll bar puts the scroll where the pointer is along the bar.
float ScrollbarBehaviour(int id, const render::Rect& bar, float value, float maxValue, bool vertical) {
    GUIEvent& e = Current();
    const bool press = e.type == GUIEventType::MouseDown && e.button == 0 && Hovered(bar);
    // A drag needs the hold but not the hover, so the pointer may leave the bar and still move it.
    const bool drag = e.type == GUIEventType::MouseDrag && GUIUtility::hotControl() == id;
    if (press || drag) {
        if (press) GUIUtility::SetHotControl(id);
        const float t = vertical ? (e.mousePosition.y - bar.y) / bar.height : (e.mousePosition.x - bar.x) / bar.width;
        // For a vertical bar at y 10, 200 high, with the pointer at 60, t is 0.25 and a maxValue
        // of 400 gives 100. Beyond the ends t is held at 0 or 1. A bar without length divides by
        // zero, and that result counts as 0.
        value = engine::Clamp01(std::isfinite(t) ? t : 0.0f) * maxValue;
        e.Use();
    } else if (e.type == GUIEventType::MouseUp && GUIUtility::hotControl() == id) {
        GUIUtility::SetHotControl(0);
        e.Use();
    }
    return value;
}

// maxValue must not be negative, since std::clamp needs ordered bounds; BeginScrollView ensures it
// with a max against 0. NaN and infinity become 0.
float ClampScroll(float value, float maxValue) { return std::isfinite(value) ? std::clamp(value, 0.0f, maxValue) : 0.0f; }

void EraseLastCodePoint(std::string& text) {
    if (text.empty()) return;
    // Steps back over UTF-8 continuation bytes to the lead byte: in 61 C3 A9 the index goes from 2
    // to 1, and erasing from there leaves 61.
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

// The frame's GUI events from the mouse, the keys and the typed text.
std::vector<GUIEvent> InputEvents() {
    GUIState& s = State();
    const auto height = static_cast<float>(engine::Screen::height());
    const glm::vec2 raw = input::Mouse::position();
    // Flips y to count downwards: on a screen 600 high, a raw y of 100 becomes 500.
    const glm::vec2 mouse(raw.x, height - raw.y);
    std::vector<GUIEvent> events;
    // The returned pointer is good only until the next add, which may move the vector's storage,
    // so callers use it at once.
    auto add = [&](GUIEventType type, int button = 0) {
        GUIEvent e;
        e.type = type;
        e.mousePosition = mouse;
        e.button = button;
        events.push_back(e);
        return &events.back();
    };
    // Presses come before drags and releases, so a press and a release reported in the same frame
    // still make a click.
    for (int b = 0; b < input::Mouse::kButtonCount; ++b)
        if (input::Mouse::GetButtonDown(b)) add(GUIEventType::MouseDown, b);
    // Only the left button drags. The frame of the press sends no drag, nor does the first pass,
    // which has no earlier position to compare with.
    if (s.lastMouse && *s.lastMouse != mouse && input::Mouse::GetButton(0) && !input::Mouse::GetButtonDown(0))
        add(GUIEventType::MouseDrag)->delta = mouse - *s.lastMouse;
    for (int b = 0; b < input::Mouse::kButtonCount; ++b)
        if (input::Mouse::GetButtonUp(b)) add(GUIEventType::MouseUp, b);
    s.lastMouse = mouse;
    // The wheel's y is negated to match the downward axis: a wheel y of -1 becomes 1, which moves
    // a scroll view 20 pixels towards its end.
    if (const glm::vec2 wheel = input::Mouse::scrollDelta(); wheel != glm::vec2(0.0f))
        add(GUIEventType::ScrollWheel)->delta = glm::vec2(wheel.x, -wheel.y);
    using input::KeyCode;
    for (KeyCode key : {KeyCode::Backspace, KeyCode::Tab, KeyCode::Return, KeyCode::Escape})
        if (input::Keyboard::GetKeyDown(key)) add(GUIEventType::KeyDown)->keyCode = key;
    const std::string typed = input::Keyboard::inputString();
    for (std::size_t i = 0; i < typed.size();) {
        const auto c = static_cast<unsigned char>(typed[i]);
        // The lead byte gives the length of the code point: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives
        // 3 and 0xF0 gives 4. If the text ends early, substr takes what is left and the loop
        // stops.
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        GUIEvent* e = add(GUIEventType::KeyDown);
        if (c == '\b') e->keyCode = KeyCode::Backspace;
        else if (c == '\n' || c == '\r') e->keyCode = KeyCode::Return;
        else e->character = typed.substr(i, length);
        i += length;
    }
    // Comes last so that the drawing shows what the input events before it changed.
    add(GUIEventType::Repaint);
    return events;
}

// Expects sendToAll to enclose each behaviour's OnGUI in BeginBehaviour and EndBehaviour, which
// open and close the clip stack that the controls need.
class FramePass final : public engine::GuiDriver {
public:
    void RunPass(const std::function<void()>& sendToAll) override {
        // Send copies the event into the state, so Use changes only that copy and the test for a
        // release below still sees the original type.
        for (const GUIEvent& e : InputEvents()) {
            GUIEvent layout;
            layout.type = GUIEventType::Layout;
            layout.mousePosition = e.mousePosition;
            Send(layout, sendToAll);
            Send(e, sendToAll);
            // A release ends every hold, also of a control no longer drawn.
            if (e.type == GUIEventType::MouseUp) GUIUtility::SetHotControl(0);
        }
        State().event.reset();
        GUILayoutUtility::Reset();
    }

    void BeginBehaviour(engine::Behaviour& behaviour) override {
        GUIState& s = State();
        // Replaces whatever an earlier behaviour left with one bottom level: the whole screen,
        // without an offset.
        s.clips.assign(1, ClipLevel{glm::vec2(0.0f), ScreenArea()});
        // An earlier behaviour may have stopped inside a scroll view and left the position
        // shifted.
        s.event->mousePosition = s.screenMouse;
        GUILayoutUtility::BeginOwner(behaviour.GetInstanceID(), isLayout_);
    }

    void EndBehaviour(engine::Behaviour& behaviour) override {
        GUIState& s = State();
        if (s.clips.size() != 1) engine::Debug::LogError("GUI Error: scroll views left open by OnGUI; every BeginScrollView needs its EndScrollView");
        s.clips.clear();
        GUILayoutUtility::EndOwner(behaviour.GetInstanceID(), isLayout_);
    }

private:
    void Send(const GUIEvent& e, const std::function<void()>& sendToAll) {
        GUIState& s = State();
        s.event = e;
        s.screenMouse = e.mousePosition;
        // Ids run on through all behaviours of one event and restart with the next, which lets the
        // release find the id that the press made hot.
        s.nextId = 1;
        isLayout_ = e.type == GUIEventType::Layout;
        // Cleared only here, so the commands of the last repaint stay readable through the layout
        // and input events that follow.
        if (e.type == GUIEventType::Repaint) GUIDrawList::Clear();
        sendToAll();
    }

    bool isLayout_ = false;
};

}  // namespace

// Tests the same two conditions as Current, but answers null where that one throws.
GUIEvent* GUIEvent::current() noexcept {
    GUIState& s = State();
    return s.event && !s.clips.empty() ? &*s.event : nullptr;
}

GUISkin& GUI::skin() {
    GUIState& s = State();
    return s.skin ? *s.skin : *s.defaultSkin;
}

void GUI::SetSkin(std::shared_ptr<GUISkin> skin) { State().skin = std::move(skin); }

int GUI::GetControlID() {
    // Throws outside OnGUI before an id is used up.
    Current();
    return State().nextId++;
}

void GUI::Label(const render::Rect& position, const GUIContent& content) { Label(position, content, skin().label()); }
void GUI::Label(const render::Rect& position, const GUIContent& content, const GUIStyle& style) {
    // GetControlID runs before the body of Draw, so a call outside OnGUI throws there and Draw
    // never reads a missing event. The label takes an id although it ignores input, and so counts
    // in the ids after it.
    Draw(GUIDrawKind::Label, position, content.text, style, false, GetControlID());
}

void GUI::Box(const render::Rect& position, const GUIContent& content) { Box(position, content, skin().box()); }
void GUI::Box(const render::Rect& position, const GUIContent& content, const GUIStyle& style) {
    Draw(GUIDrawKind::Box, position, content.text, style, false, GetControlID());
}

bool GUI::Button(const render::Rect& position, const GUIContent& content) { return Button(position, content, skin().button()); }
bool GUI::Button(const render::Rect& position, const GUIContent& content, const GUIStyle& style) {
    const int id = GetControlID();
    const bool clicked = ClickBehaviour(id, position);
    Draw(GUIDrawKind::Button, position, content.text, style, false, id);
    return clicked;
}

bool GUI::Toggle(const render::Rect& position, bool value, const GUIContent& content) {
    return Toggle(position, value, content, skin().toggle());
}
bool GUI::Toggle(const render::Rect& position, bool value, const GUIContent& content, const GUIStyle& style) {
    const int id = GetControlID();
    // The flip happens in the release event. The later repaint shows it only if the caller passes
    // the returned value back in.
    if (ClickBehaviour(id, position)) value = !value;
    Draw(GUIDrawKind::Toggle, position, content.text, style, value, id);
    return value;
}

std::string GUI::TextField(const render::Rect& position, const std::string& text) { return TextField(position, text, skin().textField()); }
std::string GUI::TextField(const render::Rect& position, const std::string& text, const GUIStyle& style) {
    const int id = GetControlID();
    GUIEvent& e = Current();
    std::string edited = text;
    if (e.type == GUIEventType::MouseDown) {
        if (e.button == 0 && Hovered(position)) {
            GUIUtility::SetKeyboardControl(id);
            e.Use();
        } else if (GUIUtility::keyboardControl() == id) {
            // A press that reaches this field but is outside it, or is not the left button, gives
            // up the keyboard.
            GUIUtility::SetKeyboardControl(0);
        }
    } else if (e.type == GUIEventType::KeyDown && GUIUtility::keyboardControl() == id) {
        if (e.keyCode == input::KeyCode::Backspace) {
            EraseLastCodePoint(edited);
            e.Use();
        } else if (!e.character.empty() && static_cast<unsigned char>(e.character[0]) >= 0x20 && e.character[0] != 0x7F) {
            // Control characters such as a tab (0x09) and DEL are refused; bytes from 0x80 up
            // pass, as they begin a multi-byte character.
            edited += e.character;
            e.Use();
        }
    }
    Draw(GUIDrawKind::TextField, position, edited, style, GUIUtility::keyboardControl() == id, id);
    return edited;
}

int GUI::Toolbar(const render::Rect& position, int selected, const std::vector<std::string>& texts) {
    return Toolbar(position, selected, texts, skin().button());
}
int GUI::Toolbar(const render::Rect& position, int selected, const std::vector<std::string>& texts, const GUIStyle& style) {
    // Also keeps the division below from a count of zero. No ids are taken in this case.
    if (texts.empty()) return selected;
    const float width = position.width / static_cast<float>(texts.size());
    int result = selected;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A rectangle 300 wide with three texts gives parts of 100, and index 2 starts 200 to the
        // right.
        const render::Rect part{position.x + width * static_cast<float>(i), position.y, width, position.height};
        const int id = GetControlID();
        if (ClickBehaviour(id, part)) result = static_cast<int>(i);
        Draw(GUIDrawKind::ToolbarButton, part, texts[i], style, static_cast<int>(i) == selected, id);
    }
    return result;
}

glm::vec2 GUI::BeginScrollView(const render::Rect& position, glm::vec2 scroll, const render::Rect& view, bool alwaysShowHorizontal,
                               bool alwaysShowVertical) {
    GUIEvent& e = Current();
    GUISkin& s = skin();
    // All three ids are taken even if no bar is shown, so a bar that appears or goes does not
    // shift the ids of later controls.
    const int id = GetControlID();
    const int horizontalId = GetControlID();
    const int verticalId = GetControlID();
    const float verticalBar = s.verticalScrollbar().fixedWidth;
    const float horizontalBar = s.horizontalScrollbar().fixedHeight;
    bool needV = alwaysShowVertical || view.height > position.height;
    const bool needH = alwaysShowHorizontal || view.width > position.width - (needV ? verticalBar : 0.0f);
    // One bar can make the other necessary. With a position of 100 by 100, bars 15 thick and a
    // view of 120 by 90, the horizontal bar leaves a height of 85, so the vertical one is needed
    // too.
    if (needH && !needV) needV = view.height > position.height - horizontalBar;
    const render::Rect visible{position.x, position.y, std::max(0.0f, position.width - (needV ? verticalBar : 0.0f)),
                               std::max(0.0f, position.height - (needH ? horizontalBar : 0.0f))};
    const glm::vec2 maxScroll(std::max(0.0f, view.width - visible.width), std::max(0.0f, view.height - visible.height));
    // The layout event knows no sizes yet (laid-out views get theirs after it): keep the position.
    if (e.type != GUIEventType::Layout) scroll = {ClampScroll(scroll.x, maxScroll.x), ClampScroll(scroll.y, maxScroll.y)};
    // The wheel and the bars are handled before the new level is pushed, while the pointer is
    // still in the outer coordinates that position uses.
    if (e.type == GUIEventType::ScrollWheel && Hovered(position)) {
        scroll = {ClampScroll(scroll.x + e.delta.x * kScrollStep, maxScroll.x), ClampScroll(scroll.y + e.delta.y * kScrollStep, maxScroll.y)};
        e.Use();
    }
    Draw(GUIDrawKind::ScrollView, position, std::string(), s.scrollView(), false, id);
    if (needV) {
        const render::Rect bar{visible.x + visible.width, position.y, verticalBar, visible.height};
        scroll.y = ScrollbarBehaviour(verticalId, bar, scroll.y, maxScroll.y, true);
        Draw(GUIDrawKind::VerticalScrollbar, bar, std::string(), s.verticalScrollbar(), false, verticalId);
    }
    if (needH) {
        const render::Rect bar{position.x, visible.y + visible.height, visible.width, horizontalBar};
        scroll.x = ScrollbarBehaviour(horizontalId, bar, scroll.x, maxScroll.x, false);
        Draw(GUIDrawKind::HorizontalScrollbar, bar, std::string(), s.horizontalScrollbar(), false, horizontalId);
    }
    GUIState& state = State();
    const render::Rect screenVisible = ToScreen(visible);
    // Maps view coordinates to the screen: with the visible area at screen y 20, a view starting
    // at 0 and a scroll of 50, the offset is -30, so content at y 60 appears at 30.
    const glm::vec2 offset(screenVisible.x - view.x - scroll.x, screenVisible.y - view.y - scroll.y);
    // Cut by the outer clip, so a nested view shows nothing outside the view around it.
    state.clips.push_back({offset, Intersect(state.clips.back().clip, screenVisible)});
    e.mousePosition = state.screenMouse - offset;
    return scroll;
}

void GUI::EndScrollView() {
    GUIEvent& e = Current();
    GUIState& s = State();
    // The bottom level belongs to the behaviour and must stay, so at least two are needed here.
    if (s.clips.size() < 2) throw std::logic_error("GUI: EndScrollView without a BeginScrollView");
    s.clips.pop_back();
    e.mousePosition = s.screenMouse - s.clips.back().offset;
}

void GUI::InstallFramePass() {
    // Static, so the pointer given to GuiPass stays valid after this call, and a repeated call
    // passes the same one.
    static FramePass pass;
    engine::GuiPass::SetDriver(&pass);
}

void GUI::Reset() {
    // This replaces the default skin object too, so references taken from skin() earlier may no
    // longer be valid.
    State() = GUIState{};
    GUIDrawList::Clear();
    GUILayoutUtility::Reset();
    GUIUtility::Reset();
}

}  // namespace ui
