/*
 * Shows a long list with cells for just the rows in view. A reload turns the delegate's cell sizes
 * into cumulative offsets and sizes the content; each refresh finds the rows under the scroll
 * position, recycles cells that left and asks the delegate for the missing ones. Offsets, active
 * cells and the recycle pool are shared by these steps, and nothing is shown until a reload has
 * filled the offsets.
 */
#include "platform/ui/RecyclingScroller.h"

#include <algorithm>

#include "platform/core/Clamp01.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace ui {

IScrollView* RecyclingScroller::scrollView() const { return gameObject()->GetComponent<IScrollView>(); }

void RecyclingScroller::OnEnable() {
    if (IScrollView* view = scrollView()) scrolled_ = view->scrollValueChanged().Subscribe([this](glm::vec2) { Refresh(); });
}

void RecyclingScroller::OnDisable() {
    // The subscribed callback holds this object, so the subscription is dropped while disabled.
    scrolled_.Reset();
}

float RecyclingScroller::viewSize() const {
    const IScrollView* view = scrollView();
    const RectTransform* rect = view ? view->scrollViewRect() : nullptr;
    return rect ? (vertical_ ? rect->rect().height : rect->rect().width) : 0.0f;
}

// The last offset is the content's length: 500 in a view of 200 can scroll 300, while 150 can't
// scroll and gives 0.
float RecyclingScroller::scrollSize() const { return offsets_.empty() ? 0.0f : std::max(0.0f, offsets_.back() - viewSize()); }

float RecyclingScroller::scrollPosition() const {
    const IScrollView* view = scrollView();
    if (!view) return 0.0f;
    // With a scroll size of 300, a vertical position of 1 is offset 0 and 0.25 is offset 225.
    const glm::vec2 n = view->scrollNormalizedPosition();
    // Vertical positions count from the bottom, rows from the top.
    return (vertical_ ? 1.0f - n.y : n.x) * scrollSize();
}

void RecyclingScroller::ReloadData() {
    // Every live cell goes back to the pool, since a refresh would otherwise keep cells whose
    // index is still in range and leave them showing old data.
    for (const auto& cell : active_)
        if (ScrollerCellView* c = cell.get()) Recycle(c);
    active_.clear();
    // Row i spans offsets i to i + 1, so the list holds one entry more than there are rows; a
    // single entry means an empty list.
    offsets_.assign(1, 0.0f);
    const int count = delegate_ ? std::max(0, delegate_->GetNumberOfCells(*this)) : 0;
    // Spacing belongs to the row before it, except after the last. Sizes 50, 30, 40 with spacing
    // 10 give offsets 0, 60, 100, 140.
    for (int i = 0; i < count; ++i)
        offsets_.push_back(offsets_.back() + std::max(0.0f, delegate_->GetCellViewSize(*this, i)) + (i + 1 < count ? spacing_ : 0.0f));
    if (IScrollView* view = scrollView())
        if (RectTransform* content = view->scrollContent()) {
            content->SetSizeWithCurrentAnchors(vertical_ ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                               offsets_.back());
        }
    Refresh();
}

ScrollerCellView* RecyclingScroller::GetCellView(const ScrollerCellView& cellTemplate) {
    // Destroyed cells must go first, because the search below dereferences each entry.
    std::erase_if(recycled_, [](const engine::Ref<ScrollerCellView>& c) { return !c; });
    ScrollerCellView* cell = nullptr;
    const auto it = std::find_if(recycled_.begin(), recycled_.end(), [&](const engine::Ref<ScrollerCellView>& c) {
        return c->cellIdentifier() == cellTemplate.cellIdentifier();
    });
    if (it != recycled_.end()) {
        cell = it->get();
        recycled_.erase(it);
    } else {
        IScrollView* view = scrollView();
        engine::Transform* parent = view && view->scrollContent() ? view->scrollContent()->transform() : transform();
        cell = engine::Object::Instantiate(*cellTemplate.gameObject(), parent)->GetComponent<ScrollerCellView>();
    }
    // Needed for reused cells, which were deactivated when they entered the pool.
    if (cell) cell->gameObject()->SetActive(true);
    return cell;
}

void RecyclingScroller::Recycle(ScrollerCellView* cell) {
    cell->active_ = false;
    // With -1 a pooled cell can't pass for a row's cell.
    cell->dataIndex_ = -1;
    cell->cellIndex_ = -1;
    cell->gameObject()->SetActive(false);
    recycled_.emplace_back(cell);
}

void RecyclingScroller::Refresh() {
    // The flag stops nested calls, which a scroll event raised during the work could cause, from
    // changing the active list midway.
    if (refreshing_ || !delegate_ || offsets_.size() < 2) return;
    refreshing_ = true;
    const float from = scrollPosition();
    const float to = from + viewSize();
    const int count = static_cast<int>(offsets_.size()) - 1;
    // Rows overlapping [from, to].
    int first = static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end() - 1, from) - offsets_.begin()) - 1;
    // For offsets 0, 60, 100, 140 and a view from 70 to 120, the search lands on index 2, so the
    // first row is 1 and the last becomes 2. The clamp turns a position before the start, which
    // gives -1, into row 0.
    first = std::clamp(first, 0, count - 1);
    int last = first;
    while (last + 1 < count && offsets_[static_cast<std::size_t>(last + 1)] < to) ++last;

    std::vector<engine::Ref<ScrollerCellView>> keep;
    // Recycling happens before new cells are requested, so a cell that just scrolled out can serve
    // a row that came in.
    for (const auto& ref : active_) {
        ScrollerCellView* c = ref.get();
        if (!c) continue;
        if (c->dataIndex_ >= first && c->dataIndex_ <= last) keep.push_back(ref);
        else Recycle(c);
    }
    active_.clear();
    for (int i = first; i <= last; ++i) {
        const auto found = std::find_if(keep.begin(), keep.end(), [i](const engine::Ref<ScrollerCellView>& c) { return c->dataIndex_ == i; });
        // A kept cell isn't requested again and so keeps its contents.
        ScrollerCellView* cell = found != keep.end() ? found->get() : delegate_->GetCellView(*this, i, i - first);
        // A row for which the delegate gives no cell stays empty.
        if (!cell) continue;
        cell->dataIndex_ = i;
        // Set for kept cells too, because their place in the view shifts as the first row changes.
        cell->cellIndex_ = i - first;
        cell->active_ = true;
        if (RectTransform* rect = cell->rectTransform()) {
            const float start = offsets_[static_cast<std::size_t>(i)];
            // Takes the spacing back out of the span: with offsets 0 and 60 and spacing 10 the row
            // is 50 long.
            const float size = offsets_[static_cast<std::size_t>(i + 1)] - start - (i + 1 < count ? spacing_ : 0.0f);
            // Rows hang from the content's top (left) edge, stretched across it.
            if (vertical_) {
                rect->SetAnchorMin({0.0f, 1.0f});
                rect->SetAnchorMax({1.0f, 1.0f});
                rect->SetPivot({0.5f, 1.0f});
                // The anchors span the content's width, so a delta of 0 means full width.
                rect->SetSizeDelta({0.0f, size});
                // Local y grows upward, so rows further down get negative positions.
                rect->SetAnchoredPosition({0.0f, -start});
            } else {
                rect->SetAnchorMin({0.0f, 0.0f});
                rect->SetAnchorMax({0.0f, 1.0f});
                rect->SetPivot({0.0f, 0.5f});
                rect->SetSizeDelta({size, 0.0f});
                rect->SetAnchoredPosition({start, 0.0f});
            }
        }
        active_.emplace_back(cell);
    }
    refreshing_ = false;
}

void RecyclingScroller::JumpToDataIndex(int dataIndex) {
    IScrollView* view = scrollView();
    if (!view || offsets_.size() < 2) return;
    const int count = static_cast<int>(offsets_.size()) - 1;
    const float target = offsets_[static_cast<std::size_t>(std::clamp(dataIndex, 0, count - 1))];
    const float size = scrollSize();
    // Rows near the end can't reach the view's start. With offsets 0, 60, 100, 140 and a view of
    // 50 the scroll size is 90, so row 1 gives 0.67 and row 2 is clamped to 1.
    const float n = size > 0.0f ? engine::Clamp01(target / size) : 0.0f;
    // Leftover motion would carry the view away from the target.
    view->SetScrollVelocity(glm::vec2(0.0f));
    view->SetScrollNormalizedPosition(vertical_ ? 1.0f - n : n, vertical_ ? 1 : 0);
    // Called directly because the scroll subscription exists only while enabled.
    Refresh();
}

std::vector<ScrollerCellView*> RecyclingScroller::activeCellViews() const {
    std::vector<ScrollerCellView*> out;
    for (const auto& c : active_)
        if (c) out.push_back(c.get());
    return out;
}

void RecyclingScroller::RefreshActiveCellViews() {
    // Walks a copy of the list, so a cell's refresh may change the active cells without breaking
    // the loop.
    for (ScrollerCellView* c : activeCellViews()) c->RefreshCellView();
}

void RecyclingScroller::Reflect(engine::TypeBuilder<RecyclingScroller>& b) {
    b.Name("ui.RecyclingScroller");
    b.Field("vertical", &RecyclingScroller::vertical_);
    b.Field("spacing", &RecyclingScroller::spacing_);
}

}  // namespace ui
