#pragma once
// The look of a report (fonts, colours, paragraph styles) and its two tables: the key-value
// table and the data table whose header row repeats on every page it spans.

#include "core/export.h"
#include "core/report/layout.h"
#include "core/report/section.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace kelvaris::core {

inline constexpr const char* FONT = "DejaVuSans";
inline constexpr const char* FONT_BOLD = "DejaVuSans-Bold";
inline const QColor COLOR_TITLE{0x1a, 0x2a, 0x6c};
inline const QColor COLOR_ACCENT{0x29, 0x89, 0xff};
inline const QColor COLOR_HEADER_BG{0xee, 0xf1, 0xf5};
inline const QColor COLOR_GRID{0xc8, 0xd0, 0xda};
inline const QColor COLOR_ALT{0xf7, 0xf9, 0xfc};
inline const QColor COLOR_TEXT{0x2c, 0x3e, 0x50};
inline const QColor COLOR_MUTED{0x6b, 0x77, 0x85};
inline constexpr double MARGIN = 15 * report::MM; // [pt] left and right page margin

// The five paragraph styles of a report.
struct ReportStyles {
    report::ParagraphStyle title, h, p, cell, cell_b;
};
ReportStyles styles();

// The text a table cell shows: numbers by format_number (6 digits, decimal comma; NaN "–"),
// none empty, a boolean "True"/"False", a text unchanged.
QString fmt(const Cell& value);

// Label and value columns of 38 % and 62 % of `width`, a thin rule below every row; splits
// between rows.
report::FlowPtr kv_table(const std::vector<std::pair<QString, Cell>>& rows, const ReportStyles& st,
                         double width, const report::Measurer& m);

// The data table of a "table" section: 8, 7 or 6 pt by column count, header row with units in
// brackets, alternating row backgrounds. Columns share `width` equally unless the section
// gives widths; a column too narrow for its widest text is widened and the rest shared, and a
// table that still does not fit gets a smaller font. None for a section without headers.
report::FlowPtr data_table(const ReportTable& sec, const ReportStyles& st, double width,
                           const report::Measurer& m);

// Column widths for `total`: every column at least its need, the rest shared equally among
// the others; equal shares when every need fits one. None when the needs exceed `total`.
std::optional<std::vector<double>> share_widths(const std::vector<double>& needs, double total);

} // namespace kelvaris::core
