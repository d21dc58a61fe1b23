#pragma once
// Filling a visible table whose columns size to their contents: such columns are measured
// again, over every row, for each cell that is set (about 50 ms for the 24 × 6 state table).

#include <QHeaderView>

#include <vector>

namespace kelvaris::gui {

// While it lives the header's columns keep their widths; at its end each column takes back its
// own sizing mode, so the columns are measured once.
class ColumnSizingPaused {
public:
    explicit ColumnSizingPaused(QHeaderView* header) : header_(header) {
        for (int c = 0; c < header_->count(); ++c) {
            modes_.push_back(header_->sectionResizeMode(c));
            header_->setSectionResizeMode(c, QHeaderView::Interactive);
        }
    }
    ~ColumnSizingPaused() {
        for (int c = 0; c < int(modes_.size()) && c < header_->count(); ++c)
            header_->setSectionResizeMode(c, modes_[std::size_t(c)]);
    }
    ColumnSizingPaused(const ColumnSizingPaused&) = delete;
    ColumnSizingPaused& operator=(const ColumnSizingPaused&) = delete;

private:
    QHeaderView* header_;
    std::vector<QHeaderView::ResizeMode> modes_;
};

} // namespace kelvaris::gui
