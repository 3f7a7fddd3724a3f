/*
 * Drives a recycling list through a fake scroll view and a data source of equal rows, and checks
 * which rows are shown and how many cell objects exist. Setting the normalized position raises the
 * move event, the scroller works out the rows in view, and it asks the data source for those not
 * yet shown. The source in turn takes its cells from the scroller, which hands back ones that have
 * left the view. Both fakes are wired up before the first ReloadData.
 */
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollerCellView.h"
#include "platform/ui/UIBehaviour.h"

namespace {

using uitest::ExpectNear;
using uitest::UiTest;

// A scroll view that only holds its position and raises a move when the position is set.
class FakeScrollView : public ui::UIBehaviour, public ui::IScrollView {
public:
    ui::RectTransform* content = nullptr;
    ui::RectTransform* viewport = nullptr;
    // Vertical 1 is the top of the content and 0 the end.
    glm::vec2 position{0.0f, 1.0f};
    glm::vec2 velocity{0.0f};
    ui::UiEvent<glm::vec2> moved;

    ui::UiEvent<glm::vec2>& scrollValueChanged() override { return moved; }
    ui::RectTransform* scrollContent() const override { return content; }
    ui::RectTransform* scrollViewRect() const override { return viewport; }
    glm::vec2 scrollVelocity() const override { return velocity; }
    void SetScrollVelocity(const glm::vec2& v) override { velocity = v; }
    glm::vec2 scrollNormalizedPosition() const override { return position; }
    // The position is stored before the event is raised, so listeners that read it back see the
    // new value. Values are not clamped here.
    void SetScrollNormalizedPosition(float value, int axis) override {
        position[axis] = value;
        moved.Invoke(position);
    }
    void SetScrollbars(ui::Scrollbar*, ui::Scrollbar*) override {}
};

// Rows of 100 pixels; records the rows it was asked for.
class Rows : public ui::IScrollerDataSource {
public:
    int count = 10;
    ui::ScrollerCellView* cellTemplate = nullptr;
    std::vector<int> asked;
    int GetNumberOfCells(ui::RecyclingScroller&) override { return count; }
    float GetCellViewSize(ui::RecyclingScroller&, int) override { return 100.0f; }
    // Noting the index first lets a test tell rows that were asked for again from rows that were
    // kept.
    ui::ScrollerCellView* GetCellView(ui::RecyclingScroller& scroller, int dataIndex, int) override {
        asked.push_back(dataIndex);
        return scroller.GetCellView(*cellTemplate);
    }
};

class RecyclingScrollerTest : public UiTest {
protected:
    // The content and viewport are assigned before the scroller is added to the same object, and
    // the spacing and data source are set before the frame runs and the rows are loaded.
    void SetUp() override {
        UiTest::SetUp();
        ui::RectTransform* viewRect = MakeRect("List");
        viewRect->SetSizeDelta({300.0f, 250.0f});
        ui::RectTransform* content = MakeRect("Content", viewRect->transform());
        content->SetAnchorMin({0.0f, 1.0f});
        content->SetAnchorMax({1.0f, 1.0f});
        // Anchored and pivoted at the top, the content grows downwards, which makes the row
        // positions negative in y.
        content->SetPivot({0.5f, 1.0f});
        view = viewRect->gameObject()->AddComponent<FakeScrollView>();
        view->content = content;
        view->viewport = viewRect;
        ui::RectTransform* cell = MakeRect("Row");
        rows.cellTemplate = cell->gameObject()->AddComponent<ui::ScrollerCellView>();
        rows.cellTemplate->SetCellIdentifier("row");
        scroller = viewRect->gameObject()->AddComponent<ui::RecyclingScroller>();
        scroller->SetSpacing(10.0f);
        scroller->SetDelegate(&rows);
        engine::Application::RunFrame(0.016f);
        scroller->ReloadData();
    }
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (ui::ScrollerCellView* c : scroller->activeCellViews()) out.push_back(c->dataIndex());
        return out;
    }
    FakeScrollView* view = nullptr;
    ui::RecyclingScroller* scroller = nullptr;
    // The scroller is given this member's address; as part of the fixture it outlives the test
    // body.
    Rows rows;
};

TEST_F(RecyclingScrollerTest, ShowsTheRowsInViewAndReusesTheOnesThatLeft) {
    // Ten rows of 100 with 10 between: 1090 high, 840 to scroll.
    EXPECT_EQ(view->content->rect().height, 1090.0f);
    EXPECT_EQ(scroller->scrollSize(), 840.0f);
    // The view covers 0 to 250 and rows start every 110, so those at 0, 110 and 220 are in it.
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(view->content->transform()->childCount(), 3);

    // 500 pixels down: rows starting at 440, 550 and 660 overlap 500..750.
    view->SetScrollNormalizedPosition(1.0f - 500.0f / 840.0f, 1);
    EXPECT_EQ(Visible(), (std::vector<int>{4, 5, 6}));
    // None of the three rows is the same as before, but no fourth object was made.
    EXPECT_EQ(view->content->transform()->childCount(), 3);
    ui::ScrollerCellView* row4 = scroller->activeCellViews()[0];
    // The cell index is 0 although the data index is 4; the two are separate numbers.
    EXPECT_EQ(row4->cellIndex(), 0);
    ExpectNear(row4->rectTransform()->anchoredPosition(), glm::vec2(0.0f, -440.0f));
    ExpectNear(row4->rectTransform()->sizeDelta(), glm::vec2(0.0f, 100.0f));

    // A row staying in view is kept, not asked for again.
    rows.asked.clear();
    view->SetScrollNormalizedPosition(1.0f - 560.0f / 840.0f, 1);
    EXPECT_EQ(Visible(), (std::vector<int>{5, 6, 7}));
    // At 560 the view reaches 810. Row 4 ended at 540 and is gone, and row 7 starts at 770 and is
    // new.
    EXPECT_EQ(rows.asked, (std::vector<int>{7}));
}

TEST_F(RecyclingScrollerTest, JumpClampsToTheEndAndReloadHidesRowsNoLongerThere) {
    // Row 9 starts at 990, past the scroll range, so the jump stops at 840. A negative index ends
    // up at the start.
    scroller->JumpToDataIndex(9);
    EXPECT_EQ(view->position.y, 0.0f);
    EXPECT_EQ(scroller->scrollPosition(), 840.0f);
    EXPECT_EQ(Visible(), (std::vector<int>{7, 8, 9}));
    scroller->JumpToDataIndex(-4);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2}));

    rows.count = 2;
    scroller->ReloadData();
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1}));
    // Two rows are 210 high, less than the view's 250, and the scroll size stops at 0 instead of
    // turning negative.
    EXPECT_EQ(scroller->scrollSize(), 0.0f);
    int hidden = 0;
    for (int i = 0; i < view->content->transform()->childCount(); ++i)
        if (!view->content->transform()->GetChild(i)->gameObject()->activeSelf()) ++hidden;
    // The third cell object is switched off and stays under the content.
    EXPECT_EQ(hidden, 1);

    rows.count = 0;
    scroller->ReloadData();
    EXPECT_TRUE(Visible().empty());
    // With no rows there is no spacing to subtract either, so the height is 0 and not -10.
    EXPECT_EQ(view->content->rect().height, 0.0f);
}

}  // namespace
