/*
 * Runs immediate-mode GUI code inside real frames and inspects what it returned and drew. A probe
 * component calls the test's draw function once for every GUI event, so one frame runs it several
 * times: a layout pass before each input event and before the repaint. Input is set up before a
 * frame, control results flow back into the test's variables, and the recorded draw commands are
 * read afterwards. GUI, mouse and keyboard state is static and is reset around each test.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Screen.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GUIDrawList.h"
#include "platform/ui/GUIEvent.h"
#include "platform/ui/GUILayout.h"
#include "platform/ui/GUIUtility.h"

namespace {

using ui::GUI;
using ui::GUIDrawKind;
using ui::GUIDrawList;
using ui::GUILayout;
using Rect = render::Rect;

// Runs its function on every GUI event.
class GuiProbe : public engine::Behaviour {
public:
    // May be left empty. It runs several times per frame, so a draw function has to make the same
    // layout calls on each pass and keep its state outside itself.
    std::function<void()> draw;
    std::vector<ui::GUIEventType> events;
    void OnGUI() override {
        // Logged before drawing, so an event is on record even if the draw function throws.
        events.push_back(ui::GUIEvent::current()->type);
        if (draw) draw();
    }
};

class GuiTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GUI::Reset();
        input::Mouse::Reset();
        input::Keyboard::Reset();
        probe = engine::GameObject::Create("Gui")->AddComponent<GuiProbe>();
    }
    // No frame may run here: the draw function usually refers to locals of the test body, and
    // those are already gone.
    void TearDown() override {
        GUI::Reset();
        input::Mouse::Reset();
        input::Keyboard::Reset();
        UiTest::TearDown();
    }
    static void Frame() { engine::Application::RunFrame(0.02f); }
    // Puts the pointer at GUI coordinates (origin top left).
    static void PointAt(float x, float y) {
        // Mouse positions count from the bottom, so y is flipped: 5 from the top of a 1920 pixel
        // screen becomes 1915. The height is read at the call, which means a new resolution must
        // be set first.
        input::Mouse::SetPosition({x, static_cast<float>(engine::Screen::height()) - y});
    }
    // Press and release get a frame each, so that controls see them in separate passes. The
    // pointer stays there afterwards.
    static void ClickAt(float x, float y) {
        PointAt(x, y);
        input::Mouse::PressButton(0);
        Frame();
        input::Mouse::ReleaseButton(0);
        Frame();
    }
    // Throws when the command is missing, which fails the test with the text it looked for instead
    // of dereferencing null. The reference points into the draw list, which a later frame
    // replaces, so fetch it again after each frame.
    static const ui::GUIDrawCommand& Drawn(GUIDrawKind kind, const std::string& text) {
        const ui::GUIDrawCommand* c = GUIDrawList::Find(kind, text);
        if (!c) throw std::runtime_error("not drawn: " + text);
        return *c;
    }
    GuiProbe* probe = nullptr;
};

TEST_F(GuiTest, PassSendsLayoutBeforeEveryEventAndRecordsOnlyTheLastRepaint) {
    probe->draw = [] { GUI::Label(Rect{10, 20, 100, 30}, "fps"); };
    Frame();
    EXPECT_EQ(probe->events, (std::vector<ui::GUIEventType>{ui::GUIEventType::Layout, ui::GUIEventType::Repaint}));
    probe->events.clear();
    PointAt(5, 5);
    input::Mouse::PressButton(0);
    Frame();
    EXPECT_EQ(probe->events, (std::vector<ui::GUIEventType>{ui::GUIEventType::Layout, ui::GUIEventType::MouseDown,
                                                            ui::GUIEventType::Layout, ui::GUIEventType::Repaint}));
    // The draw function has run six times by now, yet one label is recorded: layout and mouse
    // passes draw nothing, and the second frame's repaint replaces the first.
    ASSERT_EQ(GUIDrawList::commands().size(), 1u);
    const auto& label = GUIDrawList::commands()[0];
    EXPECT_EQ(label.rect, (Rect{10, 20, 100, 30}));
    EXPECT_EQ(label.styleName, "label");
    EXPECT_EQ(label.fontSize, ui::GUIStyle::kDefaultFontSize);

    probe->SetEnabled(false);
    probe->events.clear();
    Frame();
    EXPECT_TRUE(probe->events.empty());
    // Controls need a current GUI event, so a call from outside OnGUI is a logic error.
    EXPECT_THROW(GUI::Label(Rect{0, 0, 1, 1}, "outside"), std::logic_error);
}

TEST_F(GuiTest, SkinStylesAreSharedAndCopiesAreNot) {
    // This is a copy by value, while skin().box() below hands out the shared style itself, so
    // edits made there reach later boxes that name no style.
    ui::GUIStyle copy = GUI::skin().button();
    copy.normal.textColor = {1, 1, 1, 1};
    copy.fontSize = 40;
    GUI::skin().box().fontSize = 21;
    GUI::skin().box().alignment = ui::TextAnchor::UpperLeft;
    probe->draw = [&copy] {
        GUI::Box(Rect{0, 0, 10, 10}, "shared");
        GUI::Button(Rect{0, 20, 10, 10}, "copied", copy);
        GUI::Button(Rect{0, 40, 10, 10}, "plain");
    };
    Frame();
    EXPECT_EQ(Drawn(GUIDrawKind::Box, "shared").fontSize, 21);
    EXPECT_EQ(Drawn(GUIDrawKind::Box, "shared").alignment, ui::TextAnchor::UpperLeft);
    EXPECT_EQ(Drawn(GUIDrawKind::Button, "copied").fontSize, 40);
    EXPECT_EQ(Drawn(GUIDrawKind::Button, "plain").fontSize, ui::GUIStyle::kDefaultFontSize);
    // The white text colour was set on the copy and must not leak into the button that uses the
    // skin's style.
    EXPECT_NE(Drawn(GUIDrawKind::Button, "plain").textColor, copy.normal.textColor);
}

TEST_F(GuiTest, CalcSizeAddsPaddingToTextAndImageAndHonoursFixedSides) {
    ui::GUIStyle style;
    style.fontSize = 20;
    // The order is left, right, top, bottom, so the padding adds 3 + 5 = 8 to the width and 2 + 4
    // = 6 to the height.
    style.padding = {3, 5, 2, 4};
    EXPECT_EQ(style.CalcSize("abcd"), glm::vec2(4 * 10 + 8, 20 + 6));
    // Latin letters count half the font size and Chinese characters the whole: the lines are 2 *
    // 20 = 40 and 2 * 10 = 20 wide. The widest line sets the width, and two lines of 20 set the
    // height.
    EXPECT_EQ(style.CalcSize("中文\nab"), glm::vec2(40 + 8, 40 + 6));
    auto image = std::make_shared<render::Texture>(render::Texture{"icon", 30, 50});
    style.imagePosition = ui::ImagePosition::ImageOnly;
    EXPECT_EQ(style.CalcSize(ui::GUIContent("abcd", image)), glm::vec2(38, 56));
    style.imagePosition = ui::ImagePosition::ImageLeft;
    // Side by side the widths add up, 30 + 40 + 8 = 78, while the height follows the taller part,
    // 50 + 6 = 56.
    EXPECT_EQ(style.CalcSize(ui::GUIContent("abcd", image)), glm::vec2(78, 56));
    style.fixedWidth = 7;
    // A fixed width replaces the computed one altogether; padding is not added to it.
    EXPECT_EQ(style.CalcSize("abcd").x, 7);
}

TEST_F(GuiTest, ButtonClicksOnlyWhenPressedAndReleasedOverIt) {
    struct Case {
        glm::vec2 press, release;
        int clicks;
    };
    // The button covers 10 to 110 by 10 to 40. The first case releases at another point inside it
    // and still counts; the others have one end outside.
    const std::vector<Case> cases = {{{20, 20}, {30, 25}, 1}, {{20, 20}, {300, 300}, 0}, {{300, 300}, {20, 20}, 0}};
    for (const Case& c : cases) {
        int clicks = 0;
        // Set anew in each round because the previous function refers to a counter that no longer
        // exists.
        probe->draw = [&clicks] {
            if (GUI::Button(Rect{10, 10, 100, 30}, "OK")) ++clicks;
        };
        PointAt(c.press.x, c.press.y);
        input::Mouse::PressButton(0);
        Frame();
        PointAt(c.release.x, c.release.y);
        input::Mouse::ReleaseButton(0);
        Frame();
        // An extra frame without input shows that a click is reported once. After it no control
        // may still hold the mouse, hence the hot control 0.
        Frame();
        EXPECT_EQ(clicks, c.clicks) << c.press.x << "," << c.release.x;
        EXPECT_EQ(ui::GUIUtility::hotControl(), 0);
    }
}

TEST_F(GuiTest, ToggleFlipsAndToolbarSelectsTheClickedPart) {
    bool on = false;
    int selected = 0;
    // Controls keep no value of their own: the current one goes in, the possibly changed one comes
    // back, and it must be stored for the next pass.
    probe->draw = [&] {
        on = GUI::Toggle(Rect{0, 0, 50, 20}, on, "flag");
        selected = GUI::Toolbar(Rect{0, 100, 300, 30}, selected, {"Dev", "Test", "Prod"});
    };
    ClickAt(10, 10);
    EXPECT_TRUE(on);
    EXPECT_TRUE(Drawn(GUIDrawKind::Toggle, "flag").on);
    ClickAt(250, 110);
    // Three parts share the width of 300, so x = 250 falls into the third, from 200 to 300, which
    // has index 2.
    EXPECT_EQ(selected, 2);
    EXPECT_TRUE(Drawn(GUIDrawKind::ToolbarButton, "Prod").on);
    EXPECT_FALSE(Drawn(GUIDrawKind::ToolbarButton, "Dev").on);
    EXPECT_EQ(Drawn(GUIDrawKind::ToolbarButton, "Test").rect, (Rect{100, 100, 100, 30}));
    ClickAt(10, 10);
    EXPECT_FALSE(on);
}

TEST_F(GuiTest, TextFieldTakesTypedTextOnlyWhileFocused) {
    std::string first = "id", second;
    probe->draw = [&] {
        first = GUI::TextField(Rect{0, 0, 200, 20}, first);
        second = GUI::TextField(Rect{0, 40, 200, 20}, second);
    };
    input::Keyboard::Type("x");
    Frame();
    // No field has been clicked yet, so the typed letter is dropped.
    EXPECT_EQ(first, "id");
    ClickAt(10, 10);
    input::Keyboard::Type("é9");
    Frame();
    EXPECT_EQ(first, "idé9");
    // Two backspaces remove two characters, the digit and the accented letter, even though that
    // letter takes two bytes in UTF-8.
    input::Keyboard::Type("\b\b");
    Frame();
    EXPECT_EQ(first, "id");
    ClickAt(10, 50);
    input::Keyboard::Type("a");
    // Though set after the typing, the key is handled first and finds the second field empty, so
    // the "a" survives.
    input::Keyboard::PressKey(input::KeyCode::Backspace);
    Frame();
    // Keys come before the typed text of a frame.
    EXPECT_EQ(first, "id");
    EXPECT_EQ(second, "a");
    EXPECT_TRUE(Drawn(GUIDrawKind::TextField, "a").on);
    EXPECT_FALSE(Drawn(GUIDrawKind::TextField, "id").on);
}

TEST_F(GuiTest, ClipboardKeepsTheLastCopy) {
    probe->draw = [] {
        // The button returns true for the click and false on the other passes, so merely drawing
        // it leaves the clipboard alone.
        if (GUI::Button(Rect{0, 0, 50, 20}, "COPY")) ui::GUIUtility::SetSystemCopyBuffer("device-id");
    };
    EXPECT_EQ(ui::GUIUtility::systemCopyBuffer(), "");
    ClickAt(5, 5);
    EXPECT_EQ(ui::GUIUtility::systemCopyBuffer(), "device-id");
}

TEST_F(GuiTest, AutoLayoutStacksControlsWithMarginsAndSharesRoomAmongStretchingOnes) {
    bool clicked = false;
    probe->draw = [&] {
        GUILayout::Label("abcd");
        GUILayout::Label("ef");
        GUILayout::BeginHorizontal();
        // The button call comes first on purpose. With the operands swapped, a true flag would
        // skip the call, and the passes would no longer contain the same controls.
        clicked = GUILayout::Button("go", {GUILayout::Width(100)}) || clicked;
        GUILayout::Label("rest");
        GUILayout::EndHorizontal();
        GUILayout::Space(10);
        GUILayout::BeginVertical("box");
        GUILayout::Label("boxed", {GUILayout::ExpandWidth(false)});
        GUILayout::EndVertical();
    };
    Frame();
    // Label: 13 px text, padding 2/2/1/2, margin 4/4/2/2; button: padding 6/6/3/3, margin 4/4/3/3.
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "abcd").rect, (Rect{4, 2, 1072, 16}));
    // Neighbouring margins overlap instead of adding up: 2 + 16 + 2 = 20. The width is the 1080 of
    // the screen less 4 on each side.
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "ef").rect, (Rect{4, 20, 1072, 16}));
    EXPECT_EQ(Drawn(GUIDrawKind::Button, "go").rect, (Rect{4, 41, 100, 19}));
    // The label starts after the button and one shared margin, 4 + 100 + 4 = 108, and takes the
    // rest of the row, 1080 - 4 - 108 = 968.
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "rest").rect, (Rect{108, 40, 968, 16}));
    // The horizontal group is 25 high (38 to 63); then the space, then the box with its margin and padding.
    const auto& box = Drawn(GUIDrawKind::Box, "");
    EXPECT_EQ(box.rect.y, 63 + 10 + 4);
    EXPECT_EQ(box.rect.x, 4);
    // Turning expansion off leaves the natural width, five letters of 6.5 plus 4 of padding =
    // 36.5. Its x is the box at 4, plus 4 of box padding and 4 of label margin.
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "boxed").rect, (Rect{12, 77 + 4 + 2, 2 + 2 + 5 * 6.5f, 16}));
    EXPECT_EQ(box.rect.height, 4 + 2 + 16 + 2 + 4);

    ClickAt(50, 50);
    EXPECT_TRUE(clicked);
}

TEST_F(GuiTest, LayoutScrollViewScrollsItsContentByTheWheelWithinRange) {
    glm::vec2 scroll(0.0f);
    probe->draw = [&] {
        scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Height(100)});
        for (int i = 0; i < 10; ++i) GUILayout::Label("row " + std::to_string(i));
        GUILayout::EndScrollView();
        GUILayout::Label("below");
    };
    Frame();
    // Content: 10 rows of 16 with 2 between and 2 at each end = 182 high, so a vertical bar.
    EXPECT_EQ(Drawn(GUIDrawKind::ScrollView, "").rect, (Rect{0, 0, 1080, 100}));
    EXPECT_EQ(Drawn(GUIDrawKind::VerticalScrollbar, "").rect, (Rect{1065, 0, 15, 100}));
    EXPECT_EQ(GUIDrawList::Find(GUIDrawKind::HorizontalScrollbar, ""), nullptr);
    // The bar takes 15 from the width, leaving 1065, and the label's margins take 8 more.
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "row 0").rect, (Rect{4, 2, 1057, 16}));
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "row 9").clip, (Rect{0, 0, 1065, 100}));
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "below").rect.y, 102);

    PointAt(500, 50);
    input::Mouse::Scroll({0, -1});
    Frame();
    // One wheel notch moves the content by 20. Five more would reach 120, but the range ends at
    // 182 - 100 = 82.
    EXPECT_EQ(scroll, glm::vec2(0, 20));
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "row 0").rect.y, 2 - 20);
    input::Mouse::Scroll({0, -5});
    Frame();
    EXPECT_EQ(scroll, glm::vec2(0, 82));
    // This point is below the view, so the wheel must not move it.
    PointAt(500, 150);
    input::Mouse::Scroll({0, 3});
    Frame();
    EXPECT_EQ(scroll, glm::vec2(0, 82));
}

TEST_F(GuiTest, ScrollViewShowsBarsOnlyWhenTheViewDoesNotFitAndMapsClicksIntoIt) {
    engine::Screen::SetResolution(1920, 1080);
    // At 378 high and 1300 wide the content fits into 1344 x 648, so no bar is needed until the
    // height grows.
    float innerHeight = 21 * 18;
    glm::vec2 scroll(0.0f);
    int clicks = 0;
    probe->draw = [&] {
        scroll = GUI::BeginScrollView(Rect{566, 30, 1344, 648}, scroll, Rect{0, 0, 1300, innerHeight});
        GUI::Box(Rect{0, 0, 1300, innerHeight}, "stats");
        if (GUI::Button(Rect{0, 700, 100, 40}, "deep")) ++clicks;
        GUI::EndScrollView();
    };
    Frame();
    EXPECT_EQ(Drawn(GUIDrawKind::Box, "stats").rect, (Rect{566, 30, 1300, 378}));
    EXPECT_EQ(GUIDrawList::Find(GUIDrawKind::VerticalScrollbar, ""), nullptr);
    // The button lies below the visible area: a click at its place does not reach it.
    ClickAt(600, 30 + 710);
    // The click at y = 740 is within the button's shifted place, 730 to 770, but past the view's
    // lower edge at 30 + 648 = 678.
    EXPECT_EQ(clicks, 0);

    innerHeight = 1000;
    scroll = {0, 300};
    Frame();
    EXPECT_EQ(scroll, glm::vec2(0, 300));
    EXPECT_EQ(Drawn(GUIDrawKind::VerticalScrollbar, "").rect, (Rect{566 + 1329, 30, 15, 648}));
    EXPECT_EQ(Drawn(GUIDrawKind::Button, "deep").rect.y, 30 + 700 - 300);
    // Scrolled by 300, the button now starts at 430, so y = 440 hits it.
    ClickAt(600, 30 + 700 - 300 + 10);
    EXPECT_EQ(clicks, 1);
    // A press near the bar's bottom end scrolls to about the end; the range stops at 1000 - 648.
    ClickAt(1900, 30 + 647);
    EXPECT_NEAR(scroll.y, 352.0f * 647.0f / 648.0f, 0.01f);
    scroll = {0, 5000};
    Frame();
    // A stored position beyond the range is pulled back to 1000 - 648 = 352 by the next frame.
    EXPECT_EQ(scroll, glm::vec2(0, 352));
}

TEST_F(GuiTest, LayoutThatDiffersFromItsLayoutEventIsReportedAndTheNextPassRecovers) {
    bool extra = true;
    probe->draw = [&] {
        GUILayout::Label("first");
        // The layout pass counts one label and the repaint asks for two, which is the mismatch to
        // be reported.
        if (extra && ui::GUIEvent::current()->type == ui::GUIEventType::Repaint) GUILayout::Label("only on repaint");
    };
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "differ from the layout event"));
    extra = false;
    log.Clear();
    probe->draw = [&] {
        GUILayout::BeginHorizontal();
        GUILayout::Label("open");
    };
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "left open"));
    log.Clear();
    probe->draw = [] { GUILayout::Label("fine"); };
    Frame();
    // Neither the extra label nor the unclosed group may leave anything behind: the new label
    // starts at the top again, at its margin of 2.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    EXPECT_EQ(Drawn(GUIDrawKind::Label, "fine").rect.y, 2);
}

}  // namespace
