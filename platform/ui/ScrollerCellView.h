#pragma once

#include <string>

#include "platform/core/TypeBuilder.h"
#include "platform/ui/UIBehaviour.h"

namespace ui {

// A row of a recycling scroller ("ui.ScrollerCellView"): the scroller reuses rows of the same
// `cellIdentifier` and may ask a row to refresh. Fields: cellIdentifier.
class ScrollerCellView : public UIBehaviour {
public:
    [[nodiscard]] const std::string& cellIdentifier() const noexcept { return cellIdentifier_; }
    void SetCellIdentifier(std::string id) { cellIdentifier_ = std::move(id); }
    [[nodiscard]] int dataIndex() const noexcept { return dataIndex_; }
    [[nodiscard]] int cellIndex() const noexcept { return cellIndex_; }
    [[nodiscard]] bool active() const noexcept { return active_; }
    // Called by the scroller when it asks visible rows to show their data again.
    virtual void RefreshCellView() {}

    static void Reflect(engine::TypeBuilder<ScrollerCellView>& b) {
        b.Name("ui.ScrollerCellView");
        b.Field("cellIdentifier", &ScrollerCellView::cellIdentifier_);
    }

private:
    friend class RecyclingScroller;
    std::string cellIdentifier_;
    int dataIndex_ = -1;
    int cellIndex_ = -1;
    bool active_ = false;
};

}  // namespace ui
