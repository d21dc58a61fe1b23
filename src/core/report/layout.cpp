#include "core/report/layout.h"

#include "core/errors.h"
#include "core/report/markup.h"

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

void Canvas::rule(double x1, double x2, double y, double width, const QColor& color) const {
    QPen pen(color);
    pen.setWidthF(width * m_.k());
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    painter_.drawLine(QLineF(device(QPointF(x1, y)), device(QPointF(x2, y))));
}

// --- elements -----------------------------------------------------------------------------------

std::optional<std::pair<FlowPtr, FlowPtr>> Flowable::split(double, double, bool) const {
    return std::nullopt;
}

FlowPtr Flowable::shrink_to(double, double) const { return nullptr; }

namespace {

// The runs of the paragraph positions [begin, end).
std::vector<MarkupRun> runs_between(const std::vector<MarkupRun>& runs, qsizetype begin,
                                    qsizetype end) {
    std::vector<MarkupRun> part;
    qsizetype start = 0;
    for (const MarkupRun& run : runs) {
        const qsizetype from = std::max(begin, start), to = std::min(end, start + run.text.size());
        if (from < to)
            part.push_back({run.text.sliced(from - start, to - from), run.font, run.color});
        start += run.text.size();
    }
    return part;
}

// A blank where a line may end; a no-break space joins the word it stands in.
bool breaks_line(QChar c) {
    return c.isSpace() && c != QChar(QChar::Nbsp) && c != QChar(0x202F) && c != QChar(0x2007);
}

// Where the words wider than a line `width` wide are cut into lines, at character boundaries
// and each piece as wide as fits: the indices before which a line ends. The layout itself
// looks through a whole word for a break before it breaks the word anywhere, line after line,
// so a long text without a blank grew quadratic (200,000 characters took over a minute); cut
// ahead, it never sees a piece wider than a line. `advance`: the width of every character in
// its own font, in the unit of `width`.
std::vector<qsizetype> word_cuts(const QString& text, const std::vector<double>& advance,
                                 double width) {
    std::vector<qsizetype> cuts;
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n;) {
        if (breaks_line(text[start])) {
            ++start;
            continue;
        }
        qsizetype end = start;
        double word = 0.0;
        for (; end < n && !breaks_line(text[end]); ++end)
            word += advance[static_cast<std::size_t>(end)];
        if (word > width) {
            double line = 0.0;
            for (qsizetype i = start; i < end; ++i) {
                const double w = advance[static_cast<std::size_t>(i)];
                // Never inside a surrogate pair or before a combining mark.
                if (line > 0.0 && line + w > width && !text[i].isLowSurrogate() &&
                    !text[i].isMark()) {
                    cuts.push_back(i);
                    line = 0.0;
                }
                line += w;
            }
        }
        start = end;
    }
    return cuts;
}

// A paragraph's lines at one width, shared by the parts that splits make of it, so that a
// paragraph over many pages is laid out once rather than once more for every page it leaves.
struct ParagraphLines {
    double width = 0.0; // [pt]
    std::unique_ptr<QTextLayout> layout;
    std::vector<qsizetype> starts; // the paragraph positions where the lines begin
    qsizetype end = 0;             // the paragraph position after the last line
};

class Paragraph final : public Flowable {
public:
    Paragraph(const Measurer& m, ParagraphStyle style, std::vector<MarkupRun> runs)
        : m_(m), style_(std::move(style)) {
        auto source = std::make_shared<Source>();
        source->runs = std::move(runs);
        for (const MarkupRun& run : source->runs)
            source->text += run.text;
        end_ = source->text.size();
        source_ = std::move(source);
    }

    // The part [begin, end) of `whole`, on the lines `whole` was laid out in.
    Paragraph(const Paragraph& whole, qsizetype begin, qsizetype end)
        : m_(whole.m_), style_(whole.style_), source_(whole.source_), begin_(begin), end_(end),
          lines_(whole.lines_) {}

    double space_before() const override { return style_.space_before; }
    double space_after() const override { return style_.space_after; }

    double wrap(double width) const override {
        const auto [first, last] = lines_for(width);
        return static_cast<double>(last - first) * style_.leading;
    }

    std::optional<std::pair<FlowPtr, FlowPtr>> split(double width, double height,
                                                     bool force) const override {
        const auto [first, last] = lines_for(width);
        std::size_t fit =
            static_cast<std::size_t>(std::max(0.0, std::floor((height + kEps) / style_.leading)));
        if (force)
            fit = std::max<std::size_t>(fit, 1);
        if (fit == 0 || fit >= last - first)
            return std::nullopt;
        const qsizetype at = lines_->starts[first + fit];
        return std::pair<FlowPtr, FlowPtr>{std::make_shared<Paragraph>(*this, begin_, at),
                                           std::make_shared<Paragraph>(*this, at, end_)};
    }

    void draw(const Canvas& canvas, QPointF top_left, double width) const override {
        const auto [first, last] = lines_for(width);
        // Each line sits at its own index's pitch in the shared layout.
        const QPointF origin =
            canvas.device(top_left) - QPointF(0, static_cast<double>(first) * pitch());
        for (std::size_t i = first; i < last; ++i)
            lines_->layout->lineAt(static_cast<int>(i)).draw(&canvas.painter(), origin);
    }

private:
    struct Source {
        std::vector<MarkupRun> runs;
        QString text;
    };

    const Measurer& m_;
    ParagraphStyle style_;
    std::shared_ptr<const Source> source_;
    qsizetype begin_ = 0, end_ = 0; // this part's paragraph positions
    mutable std::shared_ptr<const ParagraphLines> lines_;

    double pitch() const { return style_.leading * m_.k(); } // [device units]

    QTextCharFormat format_of(const MarkupRun& run) const {
        bool bold = style_.bold;
        if (run.font)
            bold = m_.is_bold(*run.font).value_or(bold);
        QTextCharFormat f;
        f.setFont(m_.font(bold, style_.size));
        f.setForeground(run.color.value_or(style_.color));
        return f;
    }

    // The indices [first, last) of this part's lines in lines_, which are laid out anew from
    // this part's beginning unless they were made at this width with a line beginning here.
    std::pair<std::size_t, std::size_t> lines_for(double width) const {
        auto line_at = [&](qsizetype at) {
            return static_cast<std::size_t>(
                std::lower_bound(lines_->starts.begin(), lines_->starts.end(), at) -
                lines_->starts.begin());
        };
        auto begins_a_line = [&](qsizetype at) {
            const std::size_t i = line_at(at);
            return at == lines_->end || (i < lines_->starts.size() && lines_->starts[i] == at);
        };
        if (!lines_ || lines_->width != width || !begins_a_line(begin_) || !begins_a_line(end_))
            lines_ = lay_out(width);
        return {line_at(begin_), line_at(end_)};
    }

    // [device units] The width of every character of `runs` in its run's font.
    std::vector<double> advances(const std::vector<MarkupRun>& runs) const {
        std::vector<double> out;
        for (const MarkupRun& run : runs) {
            const QFontMetricsF metrics = m_.metrics(format_of(run).font());
            for (QChar c : run.text)
                out.push_back(metrics.horizontalAdvance(c));
        }
        return out;
    }

    std::shared_ptr<const ParagraphLines> lay_out(double width) const {
        auto lines = std::make_shared<ParagraphLines>();
        lines->width = width;
        lines->end = end_;
        const std::vector<MarkupRun> runs = runs_between(source_->runs, begin_, end_);
        const QString text = QStringView(source_->text).sliced(begin_, end_ - begin_).toString();
        const double k = m_.k();
        // The text laid out holds a line separator at every cut of a word wider than the line;
        // its positions are mapped back to the paragraph's, so that splits cut where lines
        // begin.
        const std::vector<qsizetype> cuts = word_cuts(text, advances(runs), width * k);
        QString laid_out;
        laid_out.reserve(text.size() + static_cast<qsizetype>(cuts.size()));
        std::vector<qsizetype> separators; // their positions in the text laid out
        qsizetype from = 0;
        for (qsizetype cut : cuts) {
            laid_out += QStringView(text).sliced(from, cut - from);
            separators.push_back(laid_out.size());
            laid_out += QChar(QChar::LineSeparator);
            from = cut;
        }
        laid_out += QStringView(text).sliced(from);
        auto laid_out_at = [&](qsizetype i) {
            return i + (std::upper_bound(cuts.begin(), cuts.end(), i) - cuts.begin());
        };
        lines->layout = std::make_unique<QTextLayout>(laid_out, m_.font(style_.bold, style_.size),
                                                      &m_.device());
        if (text.isEmpty())
            return lines; // no line at all: an empty paragraph takes no height
        QList<QTextLayout::FormatRange> formats;
        qsizetype start = 0;
        for (const MarkupRun& run : runs) {
            const qsizetype first = laid_out_at(start), last = laid_out_at(start + run.text.size());
            formats.append(
                {static_cast<int>(first), static_cast<int>(last - first), format_of(run)});
            start += run.text.size();
        }
        lines->layout->setFormats(formats);
        QTextOption option;
        // A word longer than the line breaks inside rather than running over its neighbour.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        lines->layout->setTextOption(option);
        lines->layout->beginLayout();
        for (int i = 0;; ++i) {
            QTextLine line = lines->layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width * k);
            double x = 0.0;
            const double slack = width * k - line.naturalTextWidth();
            if (style_.align == Qt::AlignHCenter)
                x = slack / 2;
            else if (style_.align == Qt::AlignRight)
                x = slack;
            // Baselines on a fixed pitch, each line centred in its leading.
            line.setPosition(
                QPointF(x, i * pitch() + (pitch() - line.ascent() - line.descent()) / 2));
            const qsizetype at = line.textStart();
            lines->starts.push_back(
                begin_ + at -
                (std::lower_bound(separators.begin(), separators.end(), at) - separators.begin()));
        }
        lines->layout->endLayout();
        return lines;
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

class TableSlice final : public Flowable {
public:
    TableSlice(std::shared_ptr<const TableRows> rows, std::size_t begin, std::size_t end)
        : rows_(std::move(rows)), begin_(begin), end_(end) {}

    double wrap(double) const override {
        return rows_->header_height() + rows_->rows_height(begin_, end_);
    }

    std::optional<std::pair<FlowPtr, FlowPtr>> split(double, double height,
                                                     bool force) const override {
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
    header_height_ = header_height;
    bottoms_.clear();
    bottoms_.reserve(row_heights.size());
    double y = 0.0;
    for (double h : row_heights)
        bottoms_.push_back(y += h);
}

double TableRows::rows_height(std::size_t begin, std::size_t end) const {
    if (end <= begin)
        return 0.0;
    return bottoms_[end - 1] - (begin ? bottoms_[begin - 1] : 0.0);
}

std::size_t TableRows::rows_fitting(std::size_t begin, std::size_t limit, double height) const {
    const double base = begin ? bottoms_[begin - 1] : 0.0;
    const auto first = bottoms_.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = bottoms_.begin() + static_cast<std::ptrdiff_t>(limit);
    return static_cast<std::size_t>(std::upper_bound(first, last, base + height + kEps) -
                                    bottoms_.begin());
}

FlowPtr make_table(std::shared_ptr<const TableRows> rows) {
    const std::size_t n = rows->row_count();
    return std::make_shared<TableSlice>(std::move(rows), 0, n);
}

// --- pass 1: pages ------------------------------------------------------------------------------

namespace {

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

    void place(const FlowPtr& f, double gap, double height) {
        page_.placements.push_back({f, used_ + gap});
        used_ += gap + height;
        after_ = f->space_after();
    }

    void flow(const FlowPtr& element) {
        std::vector<FlowPtr> work{element}; // still to place, next one last
        while (!work.empty()) {
            const FlowPtr f = work.back();
            work.pop_back();
            const QRectF frame = page_template(page_.orientation).frame;
            const double width = frame.width();
            const double gap = empty() ? 0.0 : std::max(after_, f->space_before());
            const double room = frame.height() - used_ - gap;
            const double height = f->wrap(width);
            if (height <= room + kEps) {
                place(f, gap, height);
                continue;
            }
            if (auto parts = f->split(width, room, false)) {
                place(parts->first, gap, parts->first->wrap(width));
                work.push_back(parts->second);
                new_page();
                continue;
            }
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

QPageLayout a4_layout(Orientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                            : QPageLayout::Landscape,
                       QMarginsF());
}

} // namespace

void render(QPdfWriter& writer, const Measurer& measurer, const std::vector<Page>& pages,
            const Decoration& decorate, const std::string& path) {
    const int total = static_cast<int>(pages.size());
    QPainter painter;
    for (int i = 0; i < total; ++i) {
        const Page& page = pages[static_cast<std::size_t>(i)];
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
    if (!painter.end())
        throw FileError(path, "the PDF writer could not finish the document");
}

} // namespace kelvaris::core::report
