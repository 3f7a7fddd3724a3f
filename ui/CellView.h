#pragma once

#include <memory>

#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"
#include "platform/ui/ScrollerCellView.h"
#include "ui/ICellView.h"

namespace Project {

// The cell component of every list-row template: forwards its data to the injected row logic,
// which it holds but never replaces or releases.
class CellView : public ui::ScrollerCellView {
public:
    void Inject(std::shared_ptr<ICellView> cellView) { cellView_ = std::move(cellView); }
    [[nodiscard]] ICellView* cellView() const noexcept { return cellView_.get(); }
    // Activates the cell's own object.
    void SetActive();

    void SetData(const engine::Value& data, int dataIndex, int cellIndex);
    void SetData(const engine::Value& data, int startIndex);
    // The row logic's result, or none without row logic.
    [[nodiscard]] engine::Value SetDataWithReturn(const engine::Value& data, int startIndex);

    static void Reflect(engine::TypeBuilder<CellView>& b) {
        b.Name("Project.CellView");
        b.Base<ui::ScrollerCellView>();
    }

private:
    std::shared_ptr<ICellView> cellView_;
};

}  // namespace Project
