/*
 * Lays out report elements in two passes: pagination gives them a page and an offset in its frame,
 * then rendering paints the finished pages to the PDF writer. Elements answer wrap with their
 * height for a width, and the paginator places, splits, shrinks or unpacks them by that answer, so
 * drawing must keep to the space that wrap reported. Tables are slices over one shared set of row
 * heights. Positions are in points, and the measurer's k converts them to device units. Paragraphs
 * refer to the measurer, so it must outlive them.
 */
#include "core/report_layout.h"

#include "core/errors.h"
#include "core/report_markup.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kelvaris::core::report {

namespace {

// Heights are sums of many rows: a part that fits exactly must not be refused for rounding.
constexpr double kEps = 1e-6;

} // namespace

PageTemplate page_template(Orientation orientation) {
    // From millimetres: the page size in points is rounded to whole points.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter) * MM;
    const QSizeF page = orientation == Orientation::Portrait ? a4 : a4.transposed();
    const double margin = 15 * MM;
    // Besides the margins, 6 mm at the top and 2 mm at the bottom stay outside the frame. Portrait
    // A4 gives a frame of 180 by 259 mm, landscape 267 by 172 mm.
    const QRectF frame(margin, margin + 6 * MM, page.width() - 2 * margin,
                       page.height() - 2 * margin - 8 * MM);
    return {orientation, page, frame};
}

// --- measuring and painting ---------------------------------------------------------------------

Measurer::Measurer(QPaintDevice& device, FontFace regular, FontFace bold)
    : device_(&device), regular_(std::move(regular)), bold_(std::move(bold)),
      k_(device.logicalDpiY() / 72.0) {}

QFont Measurer::font(bool bold, double size) const {
    QFont f = bold ? bold_.font : regular_.font;
    f.setPointSizeF(size);
    return f;
}

// An unknown font name gives no answer, so that the caller can keep the style's own weight.
std::optional<bool> Measurer::is_bold(const QString& name) const {
    if (name == bold_.name)
        return true;
    if (name == regular_.name)
        return false;
    return std::nullopt;
}

QFontMetricsF Measurer::metrics(const QFont& font) const { return QFontMetricsF(font, device_); }

double Measurer::width(const QString& text, const QFont& font) const {
    return metrics(font).horizontalAdvance(text) / k_;
}

void Canvas::text(QPointF baseline, const QString& text, const QFont& font,
                  const QColor& color) const {
    painter_.setFont(font);
    painter_.setPen(color);
    painter_.drawText(device(baseline), text);
}

void Canvas::fill(const QRectF& rect, const QColor& color) const {
    painter_.fillRect(device(rect), color);
}

// The pen width is scaled to device units by hand, and the flat cap keeps the rule from reaching
// beyond x1 and x2.
void Canvas::rule(double x1, double x2, double y, double width, const QColor& color) const {
    QPen pen(color);
    pen.setWidthF(width * m_.k());
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    painter_.drawLine(QLineF(device(QPointF(x1, y)), device(QPointF(x2, y))));
}

// --- elements -----------------------------------------------------------------------------------

std::optional<std::pair<FlowPtr, FlowPtr>> Flowable::split(double, double, bool) const {
    // By default an element is indivisible, and the paginator has to move it as a whole.
    return std::nullopt;
}

FlowPtr Flowable::shrink_to(double, double) const { return nullptr; }

namespace {

// Divides formatted runs at a character position and keeps font and colour on both sides. With
// runs of 5 and 7 characters and a cut at 8, the first run goes to the head whole, and the second
// gives 3 characters to the head and 4 to the tail.
std::pair<std::vector<MarkupRun>, std::vector<MarkupRun>> cut_runs(const std::vector<MarkupRun>& runs,
                                                                   qsizetype at) {
    std::vector<MarkupRun> head, tail;
    qsizetype start = 0;
    for (const MarkupRun& run : runs) {
        const qsizetype end = start + run.text.size();
        if (end <= at) {
            head.push_back(run);
        } else if (start >= at) {
            tail.push_back(run);
        } else {
            head.push_back({run.text.first(at - start), run.font, run.color});
            tail.push_back({run.text.sliced(at - start), run.font, run.color});
        }
        start = end;
    }
    return {std::move(head), std::move(tail)};
}

// Text in one style, with runs that may change font and colour. The layout is built on demand and
// kept with its width and line starts, so calls of wrap, split and draw with one width share one
// layout. The height is the number of lines times the leading, whatever the font's own line
// height.
class Paragraph final : public Flowable {
public:
    Paragraph(const Measurer& m, ParagraphStyle style, std::vector<MarkupRun> runs)
        : m_(m), style_(std::move(style)), runs_(std::move(runs)) {
        for (const MarkupRun& run : runs_)
            text_ += run.text;
    }

    double space_before() const override { return style_.space_before; }
    double space_after() const override { return style_.space_after; }

    double wrap(double width) const override {
        layout_for(width);
        return static_cast<double>(line_starts_.size()) * style_.leading;
    }

    std::optional<std::pair<FlowPtr, FlowPtr>> split(double width, double height,
                                                     bool force) const override {
        layout_for(width);
        const auto lines = static_cast<qsizetype>(line_starts_.size());
        // Counts the whole lines that fit: a height of 40 at a leading of 12 gives 3. Force raises
        // zero to one, so that an empty page takes at least a line. There is no split when no line
        // or the entire text fits.
        qsizetype fit = static_cast<qsizetype>(std::floor((height + kEps) / style_.leading));
        if (force)
            fit = std::max<qsizetype>(fit, 1);
        if (fit <= 0 || fit >= lines)
            return std::nullopt;
        // The cut lies at the first character of the first line that does not fit, so the tail
        // begins with that line.
        auto [head, tail] = cut_runs(runs_, line_starts_[static_cast<std::size_t>(fit)]);
        return std::pair<FlowPtr, FlowPtr>{
            std::make_shared<Paragraph>(m_, style_, std::move(head)),
            std::make_shared<Paragraph>(m_, style_, std::move(tail))};
    }

    void draw(const Canvas& canvas, QPointF top_left, double width) const override {
        layout_for(width);
        if (!line_starts_.empty())
            layout_->draw(&canvas.painter(), canvas.device(top_left));
    }

private:
    const Measurer& m_;
    ParagraphStyle style_;
    std::vector<MarkupRun> runs_;
    QString text_;
    mutable std::unique_ptr<QTextLayout> layout_;
    mutable double laid_out_width_ = -1.0;
    mutable std::vector<qsizetype> line_starts_;

    QTextCharFormat format_of(const MarkupRun& run) const {
        // A run overrides the style's weight only with a font name the measurer knows, and its
        // colour only when it has one.
        bool bold = style_.bold;
        if (run.font)
            bold = m_.is_bold(*run.font).value_or(bold);
        QTextCharFormat f;
        f.setFont(m_.font(bold, style_.size));
        f.setForeground(run.color.value_or(style_.color));
        return f;
    }

    void layout_for(double width) const {
        if (layout_ && width == laid_out_width_)
            return;
        laid_out_width_ = width;
        line_starts_.clear();
        layout_ = std::make_unique<QTextLayout>(text_, m_.font(style_.bold, style_.size),
                                                &m_.device());
        if (text_.isEmpty())
            return; // no line at all: an empty paragraph takes no height
        QList<QTextLayout::FormatRange> formats;
        int start = 0;
        for (const MarkupRun& run : runs_) {
            formats.append({start, static_cast<int>(run.text.size()), format_of(run)});
            start += static_cast<int>(run.text.size());
        }
        layout_->setFormats(formats);
        QTextOption option;
        // A word longer than the line breaks inside rather than running over its neighbour.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_->setTextOption(option);
        const double k = m_.k();
        const double pitch = style_.leading * k;
        layout_->beginLayout();
        for (int i = 0;; ++i) {
            QTextLine line = layout_->createLine();
            if (!line.isValid())
                break;
            // The width must be set before the natural width is read, because setting it is what
            // fills the line with text.
            line.setLineWidth(width * k);
            double x = 0.0;
            const double slack = width * k - line.naturalTextWidth();
            if (style_.align == Qt::AlignHCenter)
                x = slack / 2;
            else if (style_.align == Qt::AlignRight)
                x = slack;
            // Baselines on a fixed pitch, each line centred in its leading.
            line.setPosition(QPointF(x, i * pitch + (pitch - line.ascent() - line.descent()) / 2));
            line_starts_.push_back(line.textStart());
        }
        layout_->endLayout();
    }
};

class Spacer final : public Flowable {
public:
    explicit Spacer(double height) : height_(height) {}
    double wrap(double) const override { return height_; }
    void draw(const Canvas&, QPointF, double) const override {}

private:
    double height_;
};

class Picture final : public Flowable {
public:
    Picture(std::shared_ptr<const QImage> image, QSizeF size)
        : image_(std::move(image)), size_(size) {}
    double wrap(double) const override { return size_.height(); }
    // Scales both sides by one factor: 400 by 800 in a height of 700 becomes 350 by 700. A picture
    // that fits already, or a height of zero or less, gives null. The new element shares the
    // image.
    FlowPtr shrink_to(double, double height) const override {
        if (size_.height() <= height || height <= 0)
            return nullptr;
        return std::make_shared<Picture>(image_, size_ * (height / size_.height()));
    }
    void draw(const Canvas& canvas, QPointF top_left, double) const override {
        canvas.painter().drawImage(canvas.device(QRectF(top_left, size_)), *image_);
    }

private:
    std::shared_ptr<const QImage> image_;
    QSizeF size_;
};

// A group placed as one block. It does not split; when it is taller than an empty frame, the
// paginator first asks it to shrink a member and otherwise takes it apart with unpack.
class KeepTogether final : public Flowable {
public:
    explicit KeepTogether(std::vector<FlowPtr> members) : members_(std::move(members)) {}

    double space_before() const override {
        return members_.empty() ? 0.0 : members_.front()->space_before();
    }
    double space_after() const override {
        return members_.empty() ? 0.0 : members_.back()->space_after();
    }

    double wrap(double width) const override {
        double y = 0.0;
        for_each_top(width, [&](const FlowPtr& f, double top) { y = top + f->wrap(width); });
        return y;
    }

    // Shrinks one member (the last that can shrink) so that the whole group fits.
    FlowPtr shrink_to(double width, double height) const override {
        // A member may take what the others leave: in a group of 900 with a picture of 800 and a
        // height of 730, the rest needs 100 and the picture gets 630.
        const double total = wrap(width);
        for (std::size_t i = members_.size(); i-- > 0;) {
            const double own = members_[i]->wrap(width);
            const FlowPtr smaller = members_[i]->shrink_to(width, height - (total - own));
            if (!smaller)
                continue;
            std::vector<FlowPtr> members = members_;
            members[i] = smaller;
            auto group = std::make_shared<KeepTogether>(std::move(members));
            if (group->wrap(width) <= height + kEps)
                return group;
        }
        return nullptr;
    }

    std::vector<FlowPtr> unpack() const override { return members_; }

    void draw(const Canvas& canvas, QPointF top_left, double width) const override {
        for_each_top(width, [&](const FlowPtr& f, double top) {
            f->draw(canvas, top_left + QPointF(0, top), width);
        });
    }

private:
    std::vector<FlowPtr> members_;

    // Visits the members in order with their tops. The gap between two is the larger of the space
    // after one and the space before the next, not the sum: 8 and 14 give 14.
    template <class F> void for_each_top(double width, F&& visit) const {
        double y = 0.0, after = 0.0;
        bool first = true;
        for (const FlowPtr& f : members_) {
            if (!first)
                y += std::max(after, f->space_before());
            visit(f, y);
            y += f->wrap(width);
            after = f->space_after();
            first = false;
        }
    }
};

// A range of rows of a shared table. Splitting makes two slices over the same rows without copying
// them, and each slice counts and draws the header, so it repeats on the next page.
class TableSlice final : public Flowable {
public:
    TableSlice(std::shared_ptr<const TableRows> rows, std::size_t begin, std::size_t end)
        : rows_(std::move(rows)), begin_(begin), end_(end) {}

    double wrap(double) const override {
        return rows_->header_height() + rows_->rows_height(begin_, end_);
    }

    std::optional<std::pair<FlowPtr, FlowPtr>> split(double, double height,
                                                     bool force) const override {
        // The header takes its part of the height first; if it leaves too little for a row, the
        // cut stays at begin_ and nothing is split off unless forced.
        std::size_t cut = rows_->rows_fitting(begin_, end_, height - rows_->header_height());
        if (force && cut == begin_)
            cut = begin_ + 1; // at least one row per page, or pagination would never end
        if (cut <= begin_ || cut >= end_)
            return std::nullopt;
        return std::pair<FlowPtr, FlowPtr>{std::make_shared<TableSlice>(rows_, begin_, cut),
                                           std::make_shared<TableSlice>(rows_, cut, end_)};
    }

    void draw(const Canvas& canvas, QPointF top_left, double) const override {
        rows_->draw(canvas, top_left, begin_, end_);
    }

private:
    std::shared_ptr<const TableRows> rows_;
    std::size_t begin_, end_;
};

} // namespace

FlowPtr make_paragraph(const Measurer& measurer, const ParagraphStyle& style,
                       const QString& markup) {
    return make_paragraph(measurer, style, read_markup(markup));
}

FlowPtr make_paragraph(const Measurer& measurer, const ParagraphStyle& style,
                       std::vector<MarkupRun> runs) {
    return std::make_shared<Paragraph>(measurer, style, std::move(runs));
}

FlowPtr make_spacer(double height) { return std::make_shared<Spacer>(height); }

FlowPtr make_picture(std::shared_ptr<const QImage> image, QSizeF size) {
    return std::make_shared<Picture>(std::move(image), size);
}

FlowPtr make_keep_together(std::vector<FlowPtr> members) {
    return std::make_shared<KeepTogether>(std::move(members));
}

// --- tables -------------------------------------------------------------------------------------

void TableRows::set_heights(double header_height, const std::vector<double>& row_heights) {
    // Heights are stored as running sums: rows of 10, 12 and 8 become bottoms of 10, 22 and 30.
    header_height_ = header_height;
    bottoms_.clear();
    bottoms_.reserve(row_heights.size());
    double y = 0.0;
    for (double h : row_heights)
        bottoms_.push_back(y += h);
}

// Covers the rows from begin up to, but not including, end; with bottoms 10, 22 and 30, the range
// 1 to 3 takes 30 - 10 = 20.
double TableRows::rows_height(std::size_t begin, std::size_t end) const {
    if (end <= begin)
        return 0.0;
    return bottoms_[end - 1] - (begin ? bottoms_[begin - 1] : 0.0);
}

// Returns the end of the longest range from begin that fits, at most limit, and begin itself when
// no row fits, as with a negative height. The binary search needs rising bottoms, so row heights
// must not be negative. With bottoms 10, 22 and 30, begin 1 and height 12, the search stops after
// 22 and returns 2.
std::size_t TableRows::rows_fitting(std::size_t begin, std::size_t limit, double height) const {
    const double base = begin ? bottoms_[begin - 1] : 0.0;
    const auto first = bottoms_.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = bottoms_.begin() + static_cast<std::ptrdiff_t>(limit);
    return static_cast<std::size_t>(std::upper_bound(first, last, base + height + kEps) -
                                    bottoms_.begin());
}

FlowPtr make_table(std::shared_ptr<const TableRows> rows) {
    // Read before the call, because the order in which arguments are evaluated is not fixed and
    // one of them moves the pointer away.
    const std::size_t n = rows->row_count();
    return std::make_shared<TableSlice>(std::move(rows), 0, n);
}

// --- pass 1: pages ------------------------------------------------------------------------------

namespace {

// Fills pages from top to bottom. The current page stays in page_ until new_page moves it to the
// list; used_ and after_ describe that page and return to zero with the next.
class Paginator {
public:
    explicit Paginator(Orientation first) : page_{first, {}} {}

    std::vector<Page> run(const std::vector<FlowItem>& items) {
        for (const FlowItem& item : items) {
            if (const auto* f = std::get_if<FlowPtr>(&item))
                flow(*f);
            else if (std::holds_alternative<PageBreak>(item))
                page_break();
            else
                pending_ = std::get<NextTemplate>(item).orientation;
        }
        // A last page without content is dropped unless it is the sole one, so the result holds at
        // least one page.
        if (!page_.placements.empty() || pages_.empty())
            pages_.push_back(std::move(page_));
        return std::move(pages_);
    }

private:
    std::vector<Page> pages_;
    Page page_;
    std::optional<Orientation> pending_; // the template of the next page
    double used_ = 0.0;                  // [pt] from the frame's top
    double after_ = 0.0;                 // space after the last placed element

    bool empty() const { return page_.placements.empty(); }

    void new_page() {
        const Orientation next = pending_.value_or(page_.orientation);
        pages_.push_back(std::move(page_));
        page_ = Page{next, {}};
        pending_.reset();
        used_ = after_ = 0.0;
    }

    // Only a page with content ends; an empty page takes the pending template instead, so a
    // break before a template switch leaves no blank page.
    void page_break() {
        if (!empty()) {
            new_page();
        } else if (pending_) {
            page_.orientation = *pending_;
            pending_.reset();
        }
    }

    // The space after the element stays out of used_, because the gap also depends on the element
    // that follows.
    void place(const FlowPtr& f, double gap, double height) {
        page_.placements.push_back({f, used_ + gap});
        used_ += gap + height;
        after_ = f->space_after();
    }

    void flow(const FlowPtr& element) {
        // A stack, so that the rest of a split element or the members of a group come before
        // whatever follows in the report.
        std::vector<FlowPtr> work{element}; // still to place, next one last
        while (!work.empty()) {
            const FlowPtr f = work.back();
            work.pop_back();
            const QRectF frame = page_template(page_.orientation).frame;
            const double width = frame.width();
            // At the top of a page the space before an element is dropped.
            const double gap = empty() ? 0.0 : std::max(after_, f->space_before());
            const double room = frame.height() - used_ - gap;
            const double height = f->wrap(width);
            if (height <= room + kEps) {
                place(f, gap, height);
                continue;
            }
            // Splitting comes before a page change so that the room left on this page is used; the
            // remainder goes through the same steps on the new page.
            if (auto parts = f->split(width, room, false)) {
                place(parts->first, gap, parts->first->wrap(width));
                work.push_back(parts->second);
                new_page();
                continue;
            }
            // Neither the element nor a part of it fits here, so it is tried again on a new page.
            // This cannot repeat, as the next round finds the page empty.
            if (!empty()) {
                new_page();
                work.push_back(f);
                continue;
            }
            // Taller than an empty frame: shrink it, lay its members out one by one, or split
            // it by force; as a last resort it runs over the frame's end.
            if (FlowPtr smaller = f->shrink_to(width, frame.height())) {
                place(smaller, 0.0, smaller->wrap(width));
            } else if (auto members = f->unpack(); !members.empty()) {
                // Pushed in reverse, so that the first member is the next one taken.
                work.insert(work.end(), members.rbegin(), members.rend());
            } else if (auto forced = f->split(width, room, true)) {
                place(forced->first, 0.0, forced->first->wrap(width));
                work.push_back(forced->second);
                new_page();
            } else {
                place(f, 0.0, height);
            }
        }
    }
};

} // namespace

std::vector<Page> paginate(const std::vector<FlowItem>& items, Orientation first) {
    return Paginator(first).run(items);
}

// --- pass 2: painting ---------------------------------------------------------------------------

namespace {

// No margins on the writer's side, because the frame already contains them.
QPageLayout a4_layout(Orientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                            : QPageLayout::Landscape,
                       QMarginsF());
}

} // namespace

// Paints the pages in order. Pagination is complete by now, so the decoration gets the total
// number of pages along with the current one. A step the writer refuses ends in a FileError, the
// only use of path.
void render(QPdfWriter& writer, const Measurer& measurer, const std::vector<Page>& pages,
            const Decoration& decorate, const std::string& path) {
    const int total = static_cast<int>(pages.size());
    QPainter painter;
    for (int i = 0; i < total; ++i) {
        const Page& page = pages[static_cast<std::size_t>(i)];
        // The layout is set before the page is started because it applies to pages begun
        // afterwards; the first is started by begin, the others by newPage.
        if (!writer.setPageLayout(a4_layout(page.orientation)))
            throw FileError(path, "the PDF writer refused the page layout");
        if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
            throw FileError(path, "the PDF writer could not start a page");
        const PageTemplate tmpl = page_template(page.orientation);
        const Canvas canvas(painter, measurer);
        for (const Placement& p : page.placements)
            p.flowable->draw(canvas, tmpl.frame.topLeft() + QPointF(0, p.y), tmpl.frame.width());
        // The header and footer lie over the content; their pens and fonts stay on this page.
        painter.save();
        decorate(canvas, tmpl, i + 1, total);
        painter.restore();
    }
    // Ending the painter finishes the document, so a failure here is reported like the earlier
    // ones.
    if (!painter.end())
        throw FileError(path, "the PDF writer could not finish the document");
}

} // namespace kelvaris::core::report
