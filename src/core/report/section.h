#pragma once
// The sections of a PDF report, as the tabs write them and the report builder lays them out in
// list order. Texts are the builder's inline markup: line breaks as "<br/>".

#include "core/export.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace kelvaris::core {

// A heading paragraph.
struct ReportHeading {
    QString text;
};

// A body paragraph.
struct ReportParagraph {
    QString text;
};

// A two-column table of labels and values across the frame (38 % and 62 % of its width).
struct ReportKeyValue {
    std::vector<std::pair<QString, Cell>> rows;
};

// A data table whose header row repeats on every page it spans; more than 10 columns put it on
// landscape pages.
struct ReportTable {
    QString heading;              // empty: none
    std::vector<QString> headers; // one per column
    std::vector<QString> units;   // one per column, or empty: no units
    std::vector<std::vector<Cell>> rows;
    std::optional<std::vector<double>> col_widths; // [pt] none or empty: the frame shared equally
    std::vector<int> text_cols;                    // left-aligned columns, counted from 0
};

// A picture scaled to `width_mm` but never wider than the frame, kept on one page with its
// heading; skipped when the file does not exist.
struct ReportImage {
    QString path;
    double width_mm = 180.0; // [mm]
    QString heading;         // empty: none
};

// A page break.
struct ReportPageBreak {};

using ReportSection = std::variant<ReportHeading, ReportParagraph, ReportKeyValue, ReportTable,
                                   ReportImage, ReportPageBreak>;

} // namespace kelvaris::core
