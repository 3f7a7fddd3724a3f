/*
 * Passes a list cell's data to the row logic injected into it; until Inject supplies some, SetData
 * does nothing and SetDataWithReturn gives an empty Value.
 */
#include "ui/CellView.h"

#include "platform/core/GameObject.h"

namespace Project {

void CellView::SetActive() { gameObject()->SetActive(true); }

void CellView::SetData(const engine::Value& data, int dataIndex, int cellIndex) {
    if (cellView_) cellView_->SetData(data, dataIndex, cellIndex);
}

void CellView::SetData(const engine::Value& data, int startIndex) {
    if (cellView_) cellView_->SetData(data, startIndex);
}

engine::Value CellView::SetDataWithReturn(const engine::Value& data, int startIndex) {
    return cellView_ ? cellView_->SetDataWithReturn(data, startIndex) : engine::Value();
}

}  // namespace Project
