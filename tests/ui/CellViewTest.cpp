/*
 * Checks that a list cell hands its data to separately injected row logic, and that such cells
 * work inside the recycling scroller. The cell is the scene object and the row holds the
 * behaviour; the data source joins the two once per new cell, then sends data on every request.
 * Reused cells therefore keep their row and receive a new index.
 */
#include "platform/ui/UiTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RecyclingScroller.h"
#include "ui/CellView.h"
#include "ui/ScrollRectFixed.h"

namespace Project {
namespace {

class Row : public ICellView {
public:
    std::vector<std::string> shown;
    void SetData(const engine::Value& data, int dataIndex, int cellIndex) override {
        // Joins data and both indexes into one string, so "a" at data index 3 in cell 1 is
        // recorded as "a@3/1".
        shown.push_back(data.AsString() + "@" + std::to_string(dataIndex) + "/" + std::to_string(cellIndex));
    }
    engine::Value SetDataWithReturn(const engine::Value& data, int startIndex) override {
        return engine::Value(data.AsString() + std::to_string(startIndex));
    }
};

class CellViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
    }
};

TEST_F(CellViewTest, ACellForwardsToItsInjectedRowOrIgnoresTheCall) {
    auto* cell = engine::GameObject::Create("Cell")->AddComponent<CellView>();
    // With no row injected, both forms of SetData do nothing and the returning form gives an
    // absent value.
    cell->SetData(engine::Value("x"), 0, 0);
    cell->SetData(engine::Value("x"), 0);
    EXPECT_TRUE(cell->SetDataWithReturn(engine::Value("x"), 0).IsAbsent());

    auto row = std::make_shared<Row>();
    // This direction tells the row which scene object it belongs to and returns the row itself for
    // chaining. The cell learns of its row only through cell->Inject below.
    ICellView& chained = row->Inject(cell->gameObject()).SetDatabase(engine::Value(7));
    EXPECT_EQ(&chained, row.get());
    EXPECT_EQ(row->sceneObject.get(), cell->gameObject());
    EXPECT_EQ(row->database.AsInt(), 7);

    cell->Inject(row);
    cell->SetData(engine::Value("a"), 3, 1);
    EXPECT_EQ(row->shown, std::vector<std::string>{"a@3/1"});
    EXPECT_EQ(cell->SetDataWithReturn(engine::Value("b"), 4).AsString(), "b4");
    cell->gameObject()->SetActive(false);
    cell->SetActive();
    EXPECT_TRUE(cell->gameObject()->activeSelf());
}

// Ten 30-pixel rows in a 100-pixel view; each row shows its index through its row logic.
class Rows : public ui::IScrollerDataSource {
public:
    CellView* cellTemplate = nullptr;
    // Holds one row per cell created, in order of creation, so the front one belongs to the first
    // cell.
    std::vector<std::shared_ptr<Row>> logic;
    int GetNumberOfCells(ui::RecyclingScroller&) override { return 10; }
    float GetCellViewSize(ui::RecyclingScroller&, int) override { return 30.0f; }
    ui::ScrollerCellView* GetCellView(ui::RecyclingScroller& scroller, int dataIndex, int cellIndex) override {
        auto* cell = static_cast<CellView*>(scroller.GetCellView(*cellTemplate));
        // A recycled cell already carries its row. Injecting again would create a row per request
        // and split the recorded history.
        if (!cell->cellView()) {
            logic.push_back(std::make_shared<Row>());
            cell->Inject(logic.back());
        }
        // Runs for reused cells as well, since they still show the data of their previous index.
        cell->SetData(engine::Value("row"), dataIndex, cellIndex);
        return cell;
    }
};

TEST_F(CellViewTest, TheRecyclingScrollerRunsOnTheFixedScrollView) {
    engine::Application::SetIsPlaying(true);
    ui::RectTransform* view = MakeRect("List");
    view->SetSizeDelta({100, 100});
    // Kept inactive until content and scroll view are set, so the scroller finds the fixed scroll
    // view when it wakes.
    view->gameObject()->SetActive(false);
    ui::RectTransform* content = MakeRect("Content", view->transform());
    // Anchors and pivot sit at the top edge, so the content grows downward as rows add height.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    auto* scroll = view->gameObject()->AddComponent<ScrollRectFixed>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    auto* scroller = view->gameObject()->AddComponent<ui::RecyclingScroller>();
    view->gameObject()->SetActive(true);

    auto* rowTemplate = MakeRect("Row");
    rowTemplate->gameObject()->SetActive(false);
    Rows rows;
    rows.cellTemplate = rowTemplate->gameObject()->AddComponent<CellView>();
    scroller->SetDelegate(&rows);
    ASSERT_EQ(scroller->scrollView(), scroll);
    scroller->ReloadData();
    // Ten rows of 30 with no spacing or padding.
    EXPECT_FLOAT_EQ(content->rect().height, 300.0f);
    // A 100-pixel window can touch at most five 30-pixel rows, for example rows 0 to 4 at offset
    // 25, so most of the ten must have no cell.
    EXPECT_LE(scroller->activeCellViews().size(), 5u);
    ASSERT_FALSE(rows.logic.empty());
    EXPECT_EQ(rows.logic.front()->shown.front(), "row@0/0");

    scroll->SetVerticalNormalizedPosition(0.0f);  // the bottom
    // The scroller exchanges its cells by the end of this frame. At the bottom the view covers 200
    // to 300, which is rows 6 to 9.
    engine::Application::RunFrame(1.0f / 60.0f);
    const auto active = scroller->activeCellViews();
    ASSERT_FALSE(active.empty());
    EXPECT_EQ(active.back()->dataIndex(), 9);
}

}  // namespace
}  // namespace Project
