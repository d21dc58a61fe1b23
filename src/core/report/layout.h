#pragma once
// A small page-layout engine for paginated PDF documents: flowing elements measured and painted
// on the same device, laid out page by page on portrait or landscape A4 templates in a first
// pass (so the page count is known), then painted with a per-page decoration in a second.
//
// Lengths are points (1/72 inch) measured from the top-left corner; the painter works in the
// writer's device units (1200 dpi), so every position is multiplied by `Measurer::k()` when
// drawn and fonts get their size in points on an unscaled painter.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QImage;
class QPaintDevice;
class QPainter;
class QPdfWriter;

namespace kelvaris::core::report {

struct MarkupRun;

inline constexpr double MM = 72.0 / 25.4; // points per millimetre

enum class Orientation { Portrait, Landscape };

// An A4 page of one orientation and the frame that the flow fills on it: 15 mm from the left,
// 21 mm from the top, 17 mm above the bottom, 15 mm from the right.
struct PageTemplate {
    Orientation orientation;
    QSizeF page;  // [pt]
    QRectF frame; // [pt], from the page's top-left corner
};
PageTemplate page_template(Orientation orientation);

// The named faces that texts may use, bound to the device everything is measured and painted on.
struct FontFace {
    QString name; // the name the markup's font element uses ("DejaVuSans")
    QFont font;   // size is set per use
};

class Measurer {
public:
    Measurer(QPaintDevice& device, FontFace regular, FontFace bold);
    double k() const { return k_; } // device units per point
    QPaintDevice& device() const { return *device_; }
    QFont font(bool bold, double size) const; // size [pt]
    // Whether a face name of the markup is bold; none for a name that is not registered.
    std::optional<bool> is_bold(const QString& name) const;
    // Metrics in device units: divide by k() for points. Made once for bulk measuring.
    QFontMetricsF metrics(const QFont& font) const;
    double width(const QString& text, const QFont& font) const; // [pt]

private:
    QPaintDevice* device_;
    FontFace regular_, bold_;
    double k_;
};

// The painter of one page with the conversions from points.
class Canvas {
public:
    Canvas(QPainter& painter, const Measurer& measurer) : painter_(painter), m_(measurer) {}
    QPainter& painter() const { return painter_; }
    const Measurer& measurer() const { return m_; }
    QPointF device(QPointF pt) const { return pt * m_.k(); }
    QRectF device(const QRectF& pt) const { return {pt.topLeft() * m_.k(), pt.size() * m_.k()}; }
    // One line of plain text with its baseline starting at `baseline`.
    void text(QPointF baseline, const QString& text, const QFont& font, const QColor& color) const;
    void fill(const QRectF& rect, const QColor& color) const;
    // A horizontal rule centred on `y`.
    void rule(double x1, double x2, double y, double width, const QColor& color) const;

private:
    QPainter& painter_;
    const Measurer& m_;
};

class Flowable;
using FlowPtr = std::shared_ptr<const Flowable>;

// One element of the flow. Immutable once built; measurements are cached per width.
class Flowable {
public:
    virtual ~Flowable() = default;
    // Space above (dropped at the top of a frame) and below; between two elements the larger
    // of the two applies.
    virtual double space_before() const { return 0.0; }
    virtual double space_after() const { return 0.0; }
    // The height when laid out `width` wide.
    virtual double wrap(double width) const = 0;
    // Two parts, the first at most `height` tall. With `force` the first part holds at least
    // one line or row whatever its height (for a frame that cannot hold even that). None: this
    // element does not split there.
    virtual std::optional<std::pair<FlowPtr, FlowPtr>> split(double width, double height,
                                                             bool force) const;
    // A smaller version that fits `height` (a picture scaled down, aspect kept); none by default.
    virtual FlowPtr shrink_to(double width, double height) const;
    // The elements laid out one by one when this one does not fit an empty frame (the
    // members of a keep-together group); empty by default.
    virtual std::vector<FlowPtr> unpack() const { return {}; }
    virtual void draw(const Canvas& canvas, QPointF top_left, double width) const = 0;
};

struct ParagraphStyle {
    QString name;
    bool bold = false;
    double size = 9.0;     // [pt]
    double leading = 12.0; // [pt] baseline pitch
    QColor color;
    double space_before = 0.0;               // [pt]
    double space_after = 0.0;                // [pt]
    Qt::AlignmentFlag align = Qt::AlignLeft; // AlignLeft, AlignHCenter or AlignRight
};

// A paragraph of marked-up text, wrapped at word boundaries, lines on a fixed leading pitch;
// splits between lines.
FlowPtr make_paragraph(const Measurer& measurer, const ParagraphStyle& style,
                       const QString& markup);
FlowPtr make_paragraph(const Measurer& measurer, const ParagraphStyle& style,
                       std::vector<MarkupRun> runs);

// Empty space of `height` points.
FlowPtr make_spacer(double height);

// An image drawn at `size` (points), keeping its transparency.
FlowPtr make_picture(std::shared_ptr<const QImage> image, QSizeF size);

// Elements kept on one page: the group starts on the next page when it does not fit the space
// left. A group taller than a whole frame is first shrunk (its pictures), else laid out
// element by element.
FlowPtr make_keep_together(std::vector<FlowPtr> members);

// The rows of a table, measured once. A table splits between body rows; each part repeats the
// header row (when there is one). Subclasses set the heights and paint a range of rows.
class TableRows {
public:
    virtual ~TableRows() = default;
    double header_height() const { return header_height_; }
    std::size_t row_count() const { return bottoms_.size(); }
    // Height of the body rows [begin, end).
    double rows_height(std::size_t begin, std::size_t end) const;
    // The largest end ≤ `limit` such that rows [begin, end) are at most `height` tall.
    std::size_t rows_fitting(std::size_t begin, std::size_t limit, double height) const;
    // Paints the header row and body rows [begin, end) from `top_left`; the part that ends
    // with the table's last row (end == row_count()) also closes the table.
    virtual void draw(const Canvas& canvas, QPointF top_left, std::size_t begin,
                      std::size_t end) const = 0;

protected:
    void set_heights(double header_height, const std::vector<double>& row_heights);

private:
    double header_height_ = 0.0;
    std::vector<double> bottoms_; // running sum of the body rows' heights
};
FlowPtr make_table(std::shared_ptr<const TableRows> rows);

// What the flow holds besides elements: a page break (only a page with content ends) and the
// template of the next page.
struct PageBreak {};
struct NextTemplate {
    Orientation orientation;
};
using FlowItem = std::variant<FlowPtr, PageBreak, NextTemplate>;

struct Placement {
    FlowPtr flowable;
    double y; // [pt] from the frame's top
};
struct Page {
    Orientation orientation;
    std::vector<Placement> placements;
};

// Pass 1: lays the flow out on pages. Always at least one page; never an empty page in the
// middle or at the end; always ends (an element too tall for an empty frame is shrunk, split
// by force or placed overflowing).
std::vector<Page> paginate(const std::vector<FlowItem>& items,
                           Orientation first = Orientation::Portrait);

// Draws the header and footer of page `number` of `total` (counted from 1).
using Decoration = std::function<void(const Canvas&, const PageTemplate&, int number, int total)>;

// Pass 2: paints the pages on `writer` (not yet begun), each with its own page layout, then
// the decoration over the content, and ends the writer. A writer that refuses to begin, to
// start a page or to end raises FileError naming `path`.
void render(QPdfWriter& writer, const Measurer& measurer, const std::vector<Page>& pages,
            const Decoration& decorate, const std::string& path);

} // namespace kelvaris::core::report
