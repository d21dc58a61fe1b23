/*
 * Turns cell values into text, measures them and paints them as the two kinds of report table.
 * Both kinds measure in their constructor and hand the row heights to the base class; drawing then
 * reads these heights for whatever range of rows a page holds. For a data table the order of steps
 * matters: cell texts, widest texts, column widths together with the font size, header, row
 * heights. Sizes are in points, so font metrics, which come in device units, are divided by the
 * measurer's k.
 */
#include "core/report/tables.h"

#include "core/units.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelvaris::core {

using report::Canvas;
using report::FlowPtr;
using report::Measurer;
using report::MM;
using report::ParagraphStyle;

// The entries fill ReportStyles by position, so their order must stay title, h, p, cell, cell_b.
ReportStyles styles() {
    return {
        {"title", true, 16, 20, COLOR_TITLE, 0, 4 * MM, Qt::AlignLeft},
        {"h", true, 11.5, 15, COLOR_ACCENT, 5 * MM, 2 * MM, Qt::AlignLeft},
        {"p", false, 9, 12, COLOR_TEXT, 0, 0, Qt::AlignLeft},
        {"cell", false, 8, 10, COLOR_TEXT, 0, 0, Qt::AlignLeft},
        {"cell_b", true, 8, 10, COLOR_TEXT, 0, 0, Qt::AlignLeft},
    };
}

QString fmt(const Cell& value) {
    // One overload per kind of cell value; an integer goes through double so that it gets the same
    // number format.
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(double v) const { return QString::fromStdString(format_number(v)); }
        QString operator()(std::int64_t v) const {
            return QString::fromStdString(format_number(static_cast<double>(v)));
        }
        QString operator()(bool v) const {
            return v ? QStringLiteral("True") : QStringLiteral("False");
        }
        QString operator()(const std::string& v) const { return QString::fromStdString(v); }
    };
    return std::visit(Visitor{}, value);
}

// Starts with equal shares, fixes the columns whose need exceeds the share and divides what is
// left among the others, until no free column is too narrow. Needs of 60, 25 and 5 in 100: the
// share 33.3 fixes 60, the next share 20 fixes 25, and the last column gets 15. A round either
// fixes a further column or returns, so the loop ends.
std::optional<std::vector<double>> share_widths(const std::vector<double>& needs, double total) {
    const std::size_t n = needs.size();
    std::vector<bool> fixed(n, false);
    for (;;) {
        double rest = total;
        std::size_t free = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (fixed[c])
                rest -= needs[c];
            else
                ++free;
        }
        if (rest < -1e-9)
            return std::nullopt;
        // An empty list leaves here, before the division by the number of free columns.
        if (free == 0)
            return needs;
        const double share = rest / static_cast<double>(free);
        bool grew = false;
        for (std::size_t c = 0; c < n; ++c) {
            if (!fixed[c] && needs[c] > share + 1e-9)
                fixed[c] = grew = true;
        }
        if (!grew) {
            std::vector<double> widths(n);
            for (std::size_t c = 0; c < n; ++c)
                widths[c] = fixed[c] ? needs[c] : share;
            return widths;
        }
    }
}

namespace {

constexpr double kCellPadX = 3.0;     // [pt] data-table cells, left and right
constexpr double kCellPadY = 1.5;     // [pt] data-table cells, top and bottom
constexpr double kBodyLeading = 1.2;  // body line height as a multiple of the font size
constexpr double kKvPadX = 3.0;       // [pt] key-value cells, left and right, as data tables
constexpr double kKvPadY = 2.0;       // [pt] key-value cells, top and bottom
constexpr double kSmallestSize = 4.0; // [pt] a table's font is never lowered below this
constexpr double kSizeStep = 0.25;    // [pt]

// Both the line separator U+2028 and a newline start a new line. An empty text still yields one
// empty line, so a cell has at least one.
QStringList cell_lines(const QString& text) {
    QString t = text;
    t.replace(QChar(0x2028), u'\n');
    return t.split(u'\n');
}

// Baseline of line `index` of a block of `lines` lines `pitch` apart centred in [top, top + h].
double centred_baseline(double top, double h, int lines, int index, double pitch, double ascent,
                        double descent) {
    // Centres the block in the row, then the ascent and descent in the line. With a pitch of 9.6
    // and a row 22.2 high, a single line starts (22.2 - 9.6) / 2 = 6.3 below the top.
    const double block = lines * pitch;
    return top + (h - block) / 2 + index * pitch + (pitch - ascent - descent) / 2 + ascent;
}

// The rows of the key-value table. Label and value are paragraphs that wrap in their columns, so a
// row is as high as the taller of the two plus its padding. The paragraphs keep a reference to the
// measurer, which must outlive the table.
class KvRows final : public report::TableRows {
public:
    KvRows(const std::vector<std::pair<QString, Cell>>& rows, const ReportStyles& st, double width,
           const Measurer& m)
        : label_w_(width * 0.38), value_w_(width * 0.62) {
        std::vector<double> heights;
        for (const auto& [label, value] : rows) {
            Row row{report::make_paragraph(m, st.cell_b, label),
                    report::make_paragraph(m, st.cell, fmt(value))};
            heights.push_back(
                std::max(row.label->wrap(inner(label_w_)), row.value->wrap(inner(value_w_))) +
                2 * kKvPadY);
            rows_.push_back(std::move(row));
        }
        set_heights(0.0, heights);
    }

    void draw(const Canvas& canvas, QPointF top_left, std::size_t begin,
              std::size_t end) const override {
        double y = top_left.y();
        const double x = top_left.x();
        for (std::size_t i = begin; i < end; ++i) {
            const Row& row = rows_[i];
            row.label->draw(canvas, QPointF(x + kKvPadX, y + kKvPadY), inner(label_w_));
            row.value->draw(canvas, QPointF(x + label_w_ + kKvPadX, y + kKvPadY), inner(value_w_));
            // The height is read back from the base class, so drawing advances by the same amounts
            // as pagination.
            y += rows_height(i, i + 1);
            canvas.rule(x, x + label_w_ + value_w_, y, 0.4, COLOR_GRID);
        }
    }

private:
    struct Row {
        FlowPtr label, value;
    };
    double label_w_, value_w_;
    std::vector<Row> rows_;
    // Keeps a wrapping width of at least 1 pt when the column is narrower than its padding.
    static double inner(double w) { return std::max(w - 2 * kKvPadX, 1.0); }
};

// The widest texts of one column, measured at the table's first font size, so that a smaller
// size is tried by measuring these few again rather than every cell.
struct ColumnNeed {
    QString body;   // widest body line
    QString header; // widest header word (bold)
    QString unit;   // the "[unit]" line
};

// The rows of a data table. Body cells are drawn as ready-made lines without wrapping, so column
// widths and font size are chosen together to hold the widest line where possible; header cells
// are paragraphs and may wrap between words.
class DataRows final : public report::TableRows {
public:
    DataRows(const ReportTable& sec, const ReportStyles& st, double width, const Measurer& m)
        : m_(m) {
        const std::size_t n = sec.headers.size();
        // The starting size; fit_columns may lower it, so line height, header and row heights are
        // computed after that call.
        size_ = n <= 8 ? 8.0 : n <= 12 ? 7.0 : 6.0;
        left_.assign(n, false);
        for (int c : sec.text_cols) {
            if (c >= 0 && static_cast<std::size_t>(c) < n)
                left_[static_cast<std::size_t>(c)] = true;
        }
        read_body(sec, n);
        const std::vector<ColumnNeed> needs = widest_texts(sec, n);
        // Given widths count only when there is one per column and each is finite and positive;
        // otherwise the columns start equal and may be widened.
        const bool given = sec.col_widths && sec.col_widths->size() == n &&
                           std::all_of(sec.col_widths->begin(), sec.col_widths->end(),
                                       [](double w) { return std::isfinite(w) && w > 0; });
        fit_columns(
            needs, given ? *sec.col_widths : std::vector<double>(n, width / static_cast<double>(n)),
            !given, width);
        // At 8 pt the line is 9.6 pt high, and a row of two lines takes 2 * 9.6 + 3 = 22.2 pt.
        line_ = kBodyLeading * size_;
        build_header(sec, st, n);
        std::vector<double> heights;
        heights.reserve(cells_.size());
        for (const auto& row : cells_) {
            int lines = 1;
            for (const QStringList& cell : row)
                lines = std::max(lines, static_cast<int>(cell.size()));
            heights.push_back(lines * line_ + 2 * kCellPadY);
        }
        set_heights(header_h_, heights);
    }

    void draw(const Canvas& canvas, QPointF top_left, std::size_t begin,
              std::size_t end) const override {
        const double x0 = top_left.x();
        const double total = std::accumulate(widths_.begin(), widths_.end(), 0.0);
        double y = top_left.y();
        // The header is painted for whatever range is drawn, which is how it repeats on each page.
        canvas.fill(QRectF(x0, y, total, header_h_), COLOR_HEADER_BG);
        double x = x0;
        for (std::size_t c = 0; c < widths_.size(); ++c) {
            const double inner = cell_inner(c);
            const double h = header_[c]->wrap(inner);
            header_[c]->draw(canvas, QPointF(x + kCellPadX, y + (header_h_ - h) / 2), inner);
            x += widths_[c];
        }
        y += header_h_;

        const QFont font = m_.font(false, size_);
        const QFontMetricsF metrics = m_.metrics(font);
        const double k = m_.k();
        const double ascent = metrics.ascent() / k, descent = metrics.descent() / k;
        for (std::size_t r = begin; r < end; ++r) {
            const double h = rows_height(r, r + 1);
            if (r % 2 == 1) // backgrounds by the row's place in the whole table, white first
                canvas.fill(QRectF(x0, y, total, h), COLOR_ALT);
            x = x0;
            for (std::size_t c = 0; c < widths_.size(); ++c) {
                const QStringList& lines = cells_[r][c];
                for (int j = 0; j < lines.size(); ++j) {
                    const double text_w = metrics.horizontalAdvance(lines[j]) / k;
                    const double tx =
                        left_[c] ? x + kCellPadX : x + widths_[c] - kCellPadX - text_w;
                    const double base = centred_baseline(y, h, static_cast<int>(lines.size()), j,
                                                         line_, ascent, descent);
                    canvas.text(QPointF(tx, base), lines[j], font, COLOR_TEXT);
                }
                x += widths_[c];
            }
            y += h;
        }
        // The rules come last so that the backgrounds do not cover them.
        canvas.rule(x0, x0 + total, top_left.y() + header_h_, 0.8, COLOR_GRID);
        // The closing rule belongs to the table's last row; a slice that continues on another page
        // ends without it.
        if (end == row_count())
            canvas.rule(x0, x0 + total, y, 0.6, COLOR_GRID);
    }

private:
    const Measurer& m_;
    double size_;     // [pt] the table's font size
    double line_ = 0; // [pt] body line height
    double header_h_ = 0;
    std::vector<double> widths_;
    std::vector<bool> left_;
    std::vector<FlowPtr> header_;
    std::vector<std::vector<QStringList>> cells_; // rows × columns × lines

    double cell_inner(std::size_t c) const { return std::max(widths_[c] - 2 * kCellPadX, 1.0); }

    // Makes the grid rectangular: a short row is filled with empty cells, and values beyond the
    // last header are dropped.
    void read_body(const ReportTable& sec, std::size_t n) {
        cells_.reserve(sec.rows.size());
        for (const auto& row : sec.rows) {
            std::vector<QStringList> texts(n);
            for (std::size_t c = 0; c < n; ++c)
                texts[c] = c < row.size() ? cell_lines(fmt(row[c])) : QStringList{QString()};
            cells_.push_back(std::move(texts));
        }
    }

    static QString unit_of(const ReportTable& sec, std::size_t c) {
        return c < sec.units.size() ? sec.units[c] : QString();
    }

    // Body lines are compared whole because they do not wrap, header texts by word because they
    // do. The unit is measured with its brackets, as build_header prints it.
    std::vector<ColumnNeed> widest_texts(const ReportTable& sec, std::size_t n) const {
        const QFontMetricsF regular = m_.metrics(m_.font(false, size_));
        const QFontMetricsF bold = m_.metrics(m_.font(true, size_));
        std::vector<ColumnNeed> needs(n);
        for (std::size_t c = 0; c < n; ++c) {
            double widest = -1;
            for (const auto& row : cells_) {
                for (const QString& line : row[c]) {
                    if (const double w = regular.horizontalAdvance(line); w > widest) {
                        widest = w;
                        needs[c].body = line;
                    }
                }
            }
            widest = -1;
            for (const QString& word : sec.headers[c].split(u' ', Qt::SkipEmptyParts)) {
                if (const double w = bold.horizontalAdvance(word); w > widest) {
                    widest = w;
                    needs[c].header = word;
                }
            }
            if (const QString unit = unit_of(sec, c); !unit.isEmpty())
                needs[c].unit = u'[' + unit + u']';
        }
        return needs;
    }

    std::vector<double> needs_at(const std::vector<ColumnNeed>& texts, double size) const {
        const QFontMetricsF regular = m_.metrics(m_.font(false, size));
        const QFontMetricsF bold = m_.metrics(m_.font(true, size));
        std::vector<double> needs;
        for (const ColumnNeed& t : texts) {
            const double w =
                std::max({regular.horizontalAdvance(t.body), bold.horizontalAdvance(t.header),
                          regular.horizontalAdvance(t.unit)});
            // Half a point of slack, so that the text measured here never wraps in its cell.
            needs.push_back(w / m_.k() + 2 * kCellPadX + 0.5);
        }
        return needs;
    }

    // Keeps the widths when every column holds its widest text; otherwise widens the narrow
    // columns (only when the widths were not given), then lowers the font until the table fits.
    void fit_columns(const std::vector<ColumnNeed>& texts, std::vector<double> widths,
                     bool may_widen, double total) {
        // From 8 pt this tries up to 17 sizes, down to 4 pt. At each size the starting widths are
        // tested first, then shared ones if allowed, so the largest font that works wins.
        for (double size = size_; size >= kSmallestSize - 1e-9; size -= kSizeStep) {
            const std::vector<double> needs = needs_at(texts, size);
            bool fits = true;
            for (std::size_t c = 0; c < widths.size(); ++c)
                fits = fits && needs[c] <= widths[c] + 1e-9;
            if (fits) {
                widths_ = std::move(widths);
                size_ = size;
                return;
            }
            if (may_widen) {
                if (auto shared = share_widths(needs, total)) {
                    widths_ = std::move(*shared);
                    size_ = size;
                    return;
                }
            }
        }
        // Not even the smallest font fits: keep it, with the widths in proportion to the needs.
        size_ = kSmallestSize;
        // Proportional widths add up to the total: with needs of 600 in a width of 500, a need of
        // 120 becomes 100. Given widths stay as they are.
        const std::vector<double> needs = needs_at(texts, size_);
        if (may_widen) {
            const double sum = std::accumulate(needs.begin(), needs.end(), 0.0);
            for (std::size_t c = 0; c < widths.size(); ++c)
                widths[c] = total * needs[c] / sum;
        }
        widths_ = std::move(widths);
    }

    void build_header(const ReportTable& sec, const ReportStyles& st, std::size_t n) {
        ParagraphStyle hd = st.cell_b;
        hd.name = "hd";
        hd.size = size_;
        hd.leading = size_ + 2;
        hd.align = Qt::AlignHCenter;
        double tallest = 0;
        for (std::size_t c = 0; c < n; ++c) {
            QString markup = sec.headers[c];
            // The unit goes on its own line below the header text, in a muted colour; naming FONT
            // turns bold off when the measurer knows it as its regular face.
            if (const QString unit = unit_of(sec, c); !unit.isEmpty()) {
                markup += QStringLiteral("<br/><font name='") + FONT + QStringLiteral("' color='") +
                          COLOR_MUTED.name() + QStringLiteral("'>[") + unit +
                          QStringLiteral("]</font>");
            }
            header_.push_back(report::make_paragraph(m_, hd, markup));
            tallest = std::max(tallest, header_.back()->wrap(cell_inner(c)));
        }
        header_h_ = tallest + 2 * kCellPadY;
    }
};

} // namespace

// The rows sit behind a shared pointer because the slices of a split table refer to the same ones.
FlowPtr kv_table(const std::vector<std::pair<QString, Cell>>& rows, const ReportStyles& st,
                 double width, const Measurer& m) {
    return report::make_table(std::make_shared<KvRows>(rows, st, width, m));
}

FlowPtr data_table(const ReportTable& sec, const ReportStyles& st, double width,
                   const Measurer& m) {
    // Without a column there is nothing to draw, and the equal share of the width would divide by
    // zero.
    if (sec.headers.empty())
        return nullptr;
    return report::make_table(std::make_shared<DataRows>(sec, st, width, m));
}

} // namespace kelvaris::core
