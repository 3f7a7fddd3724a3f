#pragma once

#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/ScrollerCellView.h"
#include "platform/ui/UIBehaviour.h"

namespace ui {

class IScrollView;
class RecyclingScroller;

// Where a recycling scroller gets its rows.
class IScrollerDataSource {
public:
    virtual ~IScrollerDataSource() = default;
    [[nodiscard]] virtual int GetNumberOfCells(RecyclingScroller& scroller) = 0;
    [[nodiscard]] virtual float GetCellViewSize(RecyclingScroller& scroller, int dataIndex) = 0;
    // A row for the data index, usually from scroller.GetCellView(template).
    virtual ScrollerCellView* GetCellView(RecyclingScroller& scroller, int dataIndex, int cellIndex) = 0;
};

// A list that keeps only its visible rows alive ("ui.RecyclingScroller"). It runs on the
// IScrollView component of its object: it sizes the view's content to the rows (laid out from
// the top, or the left, with `spacing` between them), and whenever the view reports a move it
// recycles the rows that left the view and asks the data source for the rows that came in.
// Fields: vertical (true), spacing (0).
class RecyclingScroller : public UIBehaviour {
public:
    [[nodiscard]] IScrollView* scrollView() const;
    void SetDelegate(IScrollerDataSource* source) { delegate_ = source; }
    [[nodiscard]] bool vertical() const noexcept { return vertical_; }
    void SetVertical(bool vertical) { vertical_ = vertical; }
    [[nodiscard]] float spacing() const noexcept { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }

    // Asks the data source again for everything and shows the rows at the current position.
    void ReloadData();
    // A recycled row of the template's identifier, or a new copy of the template under the
    // content; active either way.
    ScrollerCellView* GetCellView(const ScrollerCellView& cellTemplate);
    // Scrolls so that the row of the data index starts at the view's top (or left).
    void JumpToDataIndex(int dataIndex);
    // The pixels scrolled from the top (or left).
    [[nodiscard]] float scrollPosition() const;
    [[nodiscard]] float scrollSize() const;
    // Visible rows in data order.
    [[nodiscard]] std::vector<ScrollerCellView*> activeCellViews() const;
    void RefreshActiveCellViews();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<RecyclingScroller>& b);

private:
    void Refresh();
    void Recycle(ScrollerCellView* cell);
    [[nodiscard]] float viewSize() const;

    IScrollerDataSource* delegate_ = nullptr;
    bool vertical_ = true;
    float spacing_ = 0.0f;
    std::vector<float> offsets_;  // start of each row, then the total length
    std::vector<engine::Ref<ScrollerCellView>> active_;
    std::vector<engine::Ref<ScrollerCellView>> recycled_;
    engine::Subscription scrolled_;
    bool refreshing_ = false;
};

}  // namespace ui
