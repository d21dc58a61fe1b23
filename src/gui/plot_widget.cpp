/*
 * Draws thermodynamic diagrams, generic charts and messages on a QCustomPlot and handles the
 * crosshair, zoom and picture export. A new picture starts in new_axes, which empties the plot,
 * resets shared state and rebuilds a hidden crosshair. For a diagram or chart, lines come next,
 * then the axes are fitted, the layout is settled, line texts are placed by pixel measurements and
 * a replot is queued. Diagram values arrive in SI and are converted through units_, while generic
 * charts use their coordinates as given. Mouse moves redraw just the crosshair layer, and home_
 * keeps the limits that the right button restores.
 */
#include "gui/plot_widget.h"

#include "core/errors.h"
#include "core/pending_file.h"
#include "core/properties.h"
#include "core/units.h"
#include "gui/error_handler.h"
#include "gui/labels.h"
#include "gui/plot/items.h"
#include "gui/plot/line_labels.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace core = kelvaris::core;
using kelvaris::gui::ChartSpec;
using kelvaris::gui::fill_placeholders;
using kelvaris::gui::guarded;
using kelvaris::gui::PlotOptions;
using kelvaris::gui::px;
using kelvaris::gui::RoundedTextItem;

namespace kelvaris::gui {

namespace {

int hex_channel(std::string_view colour, std::size_t at) {
    // The length is tested before the two characters are read, so a short string ends in a
    // ValueError and not in a read past its end. Because both characters are known to be hex
    // digits, from_chars below cannot fail and its result needs no check.
    if (colour.size() < at + 2 || !std::isxdigit(static_cast<unsigned char>(colour[at])) ||
        !std::isxdigit(static_cast<unsigned char>(colour[at + 1])))
        throw core::ValueError("not a colour: " + std::string(colour));
    int value = 0;
    std::from_chars(colour.data() + at, colour.data() + at + 2, value, 16);
    return value;
}

} // namespace

// Mixes the three channels separately. Halfway from "#9cc8ff" to "#1a2a6c", red goes from 156 to
// 26 and gives 91, green from 200 to 42 gives 121, and blue from 255 to 108 gives 181.5, rounded
// to 182: the result is "#5b79b6". A t outside 0 to 1 extrapolates, and the clamp then holds each
// channel within 0 to 255.
std::string blend(std::string_view c1, std::string_view c2, double t) {
    std::string out = "#";
    for (std::size_t at = 1; at <= 5; at += 2) {
        const double a = hex_channel(c1, at);
        const double b = hex_channel(c2, at);
        // nearbyint rounds halves to even in the default rounding mode.
        const int channel = std::clamp(static_cast<int>(std::nearbyint(a + (b - a) * t)), 0, 255);
        char digits[2];
        // to_chars writes no leading zero, so a channel of 10 comes out as "a" and is padded to
        // "0a" below. Two characters are enough because the clamp stops at 255, which is "ff".
        auto end = std::to_chars(digits, digits + 2, channel, 16).ptr;
        if (end - digits == 1)
            out += '0';
        out.append(digits, end);
    }
    return out;
}

} // namespace kelvaris::gui

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QColor colour(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QColor(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

// The value a family has in one of the ordered family tables, or `fallback`.
template <class V>
V family_value(const std::vector<std::pair<std::string_view, V>>& table, const std::string& fam,
               V fallback) {
    // The table is searched from the front, so the first entry wins if a family is listed twice.
    for (const auto& [key, value] : table)
        if (key == fam)
            return value;
    return fallback;
}

QColor family_colour(const std::string& fam, std::string_view fallback) {
    return colour(family_value(kelvaris::gui::FAMILY_COLORS, fam, fallback));
}

double label_position(const std::string& fam) {
    return family_value(kelvaris::gui::LABEL_POSITION, fam, 0.5);
}

// Removes trailing white space, line breaks included. crosshair_text relies on this to drop the
// space left before an empty unit and the line break left before an empty curve label.
QString rstrip(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    text.truncate(end);
    return text;
}

void require_same_length(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size())
        throw std::invalid_argument("x and y of a line differ in length");
}

// The axis limits in the axes' order (reversed axes report upper first).
std::pair<double, double> limits_of(const QCPAxis* axis) {
    const QCPRange r = axis->range();
    return axis->rangeReversed() ? std::pair{r.upper, r.lower} : std::pair{r.lower, r.upper};
}

// The counterpart of limits_of: the order of the pair carries the direction. The pair (10, 2) sets
// the range 2 to 10 and marks the axis reversed, and limits_of then reports (10, 2) again, so
// limits stored in home_ restore a reversed axis too.
void apply_limits(QCPAxis* axis, std::pair<double, double> lim) {
    axis->setRangeReversed(lim.first > lim.second);
    axis->setRange(std::min(lim.first, lim.second), std::max(lim.first, lim.second));
}

bool is_log(const QCPAxis* axis) { return axis->scaleType() == QCPAxis::stLogarithmic; }

// What an axis can draw: samples at or below zero have no place on a logarithmic axis.
bool drawable(double v, bool log) { return std::isfinite(v) && (!log || v > 0); }

// Values that cannot be drawn become NaN rather than being dropped, so the x and y vectors keep
// the same length and each index still names the same sample. fit_axes skips these samples later.
QVector<double> for_axis(const std::vector<double>& v, bool log) {
    QVector<double> out(static_cast<qsizetype>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i)
        out[static_cast<qsizetype>(i)] = drawable(v[i], log) ? v[i] : NaN;
    return out;
}

// Data limits plus `margin` of the span on each side (in decades on a logarithmic axis).
std::optional<std::pair<double, double>> fitted(double lo, double hi, double margin, bool log) {
    // Also true for the start values of fit_axes, plus infinity and minus infinity, when no sample
    // was drawable. The caller then leaves the axis as it is. On a logarithmic axis both limits
    // must be positive, which fit_axes ensures by its drawable test.
    if (!(lo <= hi))
        return std::nullopt;
    if (log) {
        lo = std::log10(lo);
        hi = std::log10(hi);
    }
    double span = hi - lo;
    if (span <= 0) { // a single value: open a small window around it
        // A single value of 200 opens to 190 to 210, and 0 opens to -0.5 to 0.5. On a logarithmic
        // axis the window reaches half a decade each way, so 10 gives about 3.16 to 31.6. The span
        // is set to 0 below so that the margin adds nothing to this.
        const double half = log ? 0.5 : (lo != 0 ? std::abs(lo) * 0.05 : 0.5);
        lo -= half;
        hi += half;
        span = 0;
    }
    // With a margin of 0.05, the limits 0 to 200 become -10 to 210. On a logarithmic axis 1 to 100
    // spans two decades, so a tenth of a decade is added at each end, giving about 0.79 to 126.
    lo -= margin * span;
    hi += margin * span;
    if (log)
        return std::pair{std::pow(10.0, lo), std::pow(10.0, hi)};
    return std::pair{lo, hi};
}

// The shown part of the plot area in axis coordinates.
kelvaris::gui::Window shown_window(const QCustomPlot* plot) {
    const auto [x0, x1] = limits_of(plot->xAxis);
    const auto [y0, y1] = limits_of(plot->yAxis);
    return {x0, x1, y0, y1};
}

// The result holds just for the present axis ranges and axis rect. Callers that place texts must
// therefore have fitted the axes and run lay_out_now before.
std::vector<QPointF> to_pixels(const QCustomPlot* plot, const std::vector<QPointF>& coords) {
    std::vector<QPointF> pixels;
    pixels.reserve(coords.size());
    for (const QPointF& p : coords)
        pixels.emplace_back(plot->xAxis->coordToPixel(p.x()), plot->yAxis->coordToPixel(p.y()));
    return pixels;
}

// A text set along a line: centred on its sample over a half-clear white box.
void style_line_text(RoundedTextItem* text) {
    text->setPositionAlignment(Qt::AlignCenter);
    text->setTextAlignment(Qt::AlignCenter);
    // The margin is a fraction of the font size given here, so the 7 has to match the font the
    // text was created with. Both callers use a font of 7 points.
    text->setBox(kelvaris::gui::with_alpha(Qt::white, 0.8), Qt::NoPen, 0.15, 7);
}

// Room kept between two line texts, so that neighbours do not read as one ("10 5 °C").
constexpr double TEXT_GAP = 3.0; // [px]
// Steps of a curve text along its line when its own place is taken.
constexpr double TEXT_STEP = 4.0; // [px]

// What a line text must not cover besides the texts placed before it: the legend.
std::vector<QRectF> legend_box(const QCustomPlot* plot) {
    // A hidden legend takes no room, so it must not block any text.
    if (!plot->legend->visible())
        return {};
    return {QRectF(plot->legend->outerRect())};
}

// Moves a line text to the first of `anchors` (data coordinates, best first) where its box lies
// inside the plot area clear of `taken`, and takes that box; a text with no free place is
// removed.
void place_clear(QCustomPlot* plot, RoundedTextItem* text, const std::vector<QPointF>& anchors,
                 std::vector<QRectF>& taken) {
    // The size of the box does not depend on where the text stands, so one measurement around the
    // origin can be shifted to each candidate. Text, font, alignment and box margin must be set
    // before this call, otherwise the measured box differs from the drawn one.
    const QRectF box = text->boxCentredAt(QPointF(0, 0)); // measured once, moved to each place
    std::vector<QRectF> boxes;
    boxes.reserve(anchors.size());
    for (const QPointF& pixel : to_pixels(plot, anchors))
        boxes.push_back(box.translated(pixel));
    const auto free =
        kelvaris::gui::first_free(boxes, QRectF(plot->axisRect()->rect()), taken, TEXT_GAP);
    if (!free) {
        // Removing the item also deletes it, so the caller must not use its pointer after
        // place_clear returns.
        plot->removeItem(text);
        return;
    }
    text->position->setCoords(anchors[*free]);
    // The plain box is stored, without the gap. first_free widens the candidate instead, so the
    // gap between two texts is counted once.
    taken.push_back(boxes[*free]);
}

// Empties the plot of its plottables and items. QCustomPlot's own clearing removes the last one
// first, and each removal looks its object up in lists that start with the first: a chart of
// ten thousand points took seconds to clear. Taken from the front, each is found at once.
void clear_from_front(QCustomPlot* plot) {
    while (plot->plottableCount() > 0)
        plot->removePlottable(plot->plottable(0));
    while (plot->itemCount() > 0)
        plot->removeItem(plot->item(0));
}

const QColor TEXT_COLOR(QStringLiteral("#2c3e50"));
const QColor POINT_COLOR(QStringLiteral("#1a2a6c"));

} // namespace

// --- frame ----------------------------------------------------------------------------------

PlotWidget::PlotWidget(QWidget* parent) : QWidget(parent) {
    plot_ = new QCustomPlot(this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(plot_);
    resize(800, 600); // the 8 × 6 inch figure until a layout sizes the widget

    plot_->setBackground(Qt::white);
    plot_->setAutoAddPlottableToLegend(false);
    plot_->setInteractions({}); // zoom and drag are the widget's own
    plot_->setMouseTracking(true);
    plot_->xAxis2->setVisible(false);
    plot_->yAxis2->setVisible(false);
    // This layer lies above the library's overlay layer, so the crosshair is painted over curves,
    // texts and legend alike.
    plot_->addLayer(QStringLiteral("crosshair"), plot_->layer(QStringLiteral("overlay")),
                    QCustomPlot::limAbove);
    crossLayer_ = plot_->layer(QStringLiteral("crosshair"));
    crossLayer_->setMode(QCPLayer::lmBuffered); // replotted alone over the other buffers

    // Exceptions must not leave a slot that Qt calls, so the body of each mouse handler runs
    // inside guarded, together with a name for the event.
    connect(plot_, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* e) { guarded("press", [&] { on_press(e); }); });
    connect(plot_, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent* e) { guarded("move", [&] { on_move(e); }); });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this,
            [this](QMouseEvent* e) { guarded("double click", [&] { on_double_click(e); }); });
    connect(plot_, &QCustomPlot::mouseWheel, this,
            [this](QWheelEvent* e) { guarded("wheel", [&] { on_wheel(e); }); });
    // A full draw leaves a shown crosshair off the picture until the next mouse move.
    connect(plot_, &QCustomPlot::beforeReplot, this, [this] { crossLayer_->setVisible(false); });
    connect(plot_, &QCustomPlot::afterLayout, this,
            [this] { guarded("layout", [&] { place_legend(); }); });
    // From here on the buffers below the crosshair show the current picture, so on_move may draw
    // over them. new_axes takes this back until the next full draw.
    connect(plot_, &QCustomPlot::afterReplot, this, [this] { backgroundValid_ = true; });
    // A pointer that leaves the plot altogether sends no further move, so the Leave event is
    // caught here to take the crosshair off.
    plot_->installEventFilter(this);

    // Leaves a blank canvas and builds the first crosshair, so the handlers find valid pointers in
    // cross_ before a diagram has been plotted.
    show_message(QString());
}

// The plot's own destructor would clear it from the back.
PlotWidget::~PlotWidget() { clear_from_front(plot_); }

bool PlotWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::Leave)
        guarded("leave", [&] { hide_crosshair(); });
    // The Leave event is just observed here and passed on, so the plot still gets it.
    return QWidget::eventFilter(watched, event);
}

void PlotWidget::new_axes() {
    // This deletes the crosshair, the state marker and its text box along with the curves. The
    // pointers kept in cross_, stateItems_ and stateMarker_ are dangling from this point, so they
    // are reset before anything can use them. units_ is not reset here, which is why
    // set_state_point also looks at axesOn_ and generic_.
    clear_from_front(plot_);
    cross_ = {};
    readOutFailed_ = false;
    stateItems_.clear();
    stateMarker_ = nullptr;
    plot_->legend->clearItems();
    plot_->legend->setVisible(false);
    legendBest_ = false;
    if (title_) {
        // remove deletes the title and leaves its row empty. simplify then drops that row, so the
        // axis rect moves back to the top and the next title can insert its row at 0 again.
        plot_->plotLayout()->remove(title_);
        plot_->plotLayout()->simplify();
        title_ = nullptr;
    }
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setVisible(true);
        // set_log_axes can only switch the logarithmic scale on. A linear axis after a logarithmic
        // chart depends on this reset, as do the ticker, the minor ticks and the direction.
        axis->setScaleType(QCPAxis::stLinear);
        axis->setTicker(QSharedPointer<kelvaris::gui::CommaTicker>::create());
        axis->setSubTicks(false);
        axis->setRangeReversed(false);
        axis->setRange(0, 1);
        axis->setLabel(QString());
        axis->grid()->setVisible(true);
        axis->grid()->setSubGridVisible(false);
    }
    linesDisplay_.clear();
    backgroundValid_ = false;
    home_.reset();
    generic_ = false;
    axesOn_ = true;
    margin_ = 0.05;

    // The crosshair: two dashed guides across the plot area and the yellow value box.
    QPen guide(kelvaris::gui::with_alpha(colour(kelvaris::gui::CROSSHAIR_COLOR), 0.8), px(0.8),
               Qt::DashLine);
    // The vertical guide has its x in plot coordinates and its y as a ratio of the axis rect, from
    // 0 to 1, and the horizontal one has it the other way round. Each guide thus spans the whole
    // plot area at any zoom, and a move has to set just one real coordinate.
    auto make_guide = [&](bool vertical) {
        auto* line = new QCPItemLine(plot_);
        line->setLayer(crossLayer_);
        line->setPen(guide);
        for (QCPItemPosition* p : {line->start, line->end}) {
            p->setAxisRect(plot_->axisRect());
            p->setTypeX(vertical ? QCPItemPosition::ptPlotCoords
                                 : QCPItemPosition::ptAxisRectRatio);
            p->setTypeY(vertical ? QCPItemPosition::ptAxisRectRatio
                                 : QCPItemPosition::ptPlotCoords);
        }
        line->start->setCoords(0, 0);
        line->end->setCoords(vertical ? 0 : 1, vertical ? 1 : 0);
        line->setVisible(false);
        return line;
    };
    cross_.v = make_guide(true);
    cross_.h = make_guide(false);
    auto* text = new RoundedTextItem(plot_);
    text->setLayer(crossLayer_);
    text->setFont(kelvaris::gui::plot_font(8.5));
    text->setColor(TEXT_COLOR);
    text->setOffsetPt(12, 12);
    text->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    text->setBox(kelvaris::gui::with_alpha(QColor(QStringLiteral("#fff59d")), 0.92),
                 QPen(kelvaris::gui::with_alpha(QColor(QStringLiteral("#d4c34a")), 0.92), px(1)),
                 0.35, 8.5);
    // The box may reach over the edge of the plot area, so a long read-out near the frame is not
    // cut off there.
    text->setClipToAxisRect(false);
    text->setVisible(false);
    cross_.text = text;
}

void PlotWidget::style_axes() {
    plot_->axisRect()->setBackground(Qt::white);
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setBasePen(QPen(QColor(QStringLiteral("#a9b4c2")), px(0.8)));
        axis->setTickPen(QPen(TEXT_COLOR, px(0.8)));
        axis->setSubTickPen(QPen(TEXT_COLOR, px(0.6)));
        axis->setTickLabelColor(TEXT_COLOR);
        axis->setTickLabelFont(kelvaris::gui::plot_font(8.5));
        // The first argument is the length inwards, so ticks point outwards alone. Lengths are
        // whole pixels: 3.5 points are 4.86 pixels and become 5, and 2 points are 2.78 pixels and
        // become 3.
        axis->setTickLength(0, static_cast<int>(std::lround(px(3.5))));
        axis->setSubTickLength(0, static_cast<int>(std::lround(px(2))));
        axis->grid()->setPen(QPen(QColor(QStringLiteral("#dde2e8")), px(0.7)));
        axis->grid()->setSubGridPen(QPen(QColor(QStringLiteral("#eef1f5")), px(0.5)));
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
}

void PlotWidget::show_message(const QString& text) {
    new_axes();
    // Must follow new_axes, which sets the flag to true. While it is false there is no crosshair,
    // no wheel zoom, no state marker and no copy to the clipboard.
    axesOn_ = false;
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setVisible(false);
        axis->grid()->setVisible(false);
    }
    if (!text.isEmpty())
        new kelvaris::gui::MessageItem(plot_, text);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWidget::set_info_provider(InfoProvider func) {
    infoProvider_ = std::move(func);
    readOutFailed_ = false;
}

void PlotWidget::hide_crosshair() {
    // The three parts of the crosshair are shown and hidden together, so the vertical guide stands
    // for all of them. Leaving early spares a replot of the layer on each move outside the plot
    // area.
    if (!cross_.v || !cross_.v->visible())
        return;
    cross_.v->setVisible(false);
    cross_.h->setVisible(false);
    cross_.text->setVisible(false);
    // Before the first full draw of a new picture there is nothing valid to lay the emptied layer
    // over, and that draw leaves the crosshair out anyway.
    if (backgroundValid_)
        crossLayer_->replot();
}

// Lays the plot out at the widget's real size now, so that limits, layout and pixel mapping are
// final. Nothing is drawn: the queued replot that follows draws once, after the same layout
// passes (a drawing here would be thrown away, and it costs as much as the final one).
void PlotWidget::lay_out_now() {
    if (layout())
        layout()->activate();
    plot_->setViewport(plot_->rect());
    // What the library's replot does before it draws: the layout's three passes, then the
    // legend seeks its place as after every layout.
    for (const auto phase :
         {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
        plot_->plotLayout()->update(phase);
    place_legend();
}

// Returns the one layer for this z and creates it on first use. zLayers_ stays sorted by z, and it
// outlives the single chart because new_axes does not clear it. With layers for 5 and 9 present, a
// z of 7 stops the search at 9 and puts the new layer just above that of 5, so the painting order
// always follows z.
QCPLayer* PlotWidget::layer_for(double z) {
    auto it = std::lower_bound(zLayers_.begin(), zLayers_.end(), z,
                               [](const auto& entry, double value) { return entry.first < value; });
    if (it != zLayers_.end() && it->first == z)
        return it->second;
    // The lowest z goes directly above the axes layer, which keeps these layers over the axis
    // lines but still under the legend and the crosshair.
    QCPLayer* below =
        it == zLayers_.begin() ? plot_->layer(QStringLiteral("axes")) : std::prev(it)->second;
    char digits[32];
    // to_chars gives the shortest text that reads back as the same number, so two different z
    // values cannot share a layer name. The library refuses a layer whose name is already taken.
    const auto end = std::to_chars(digits, digits + sizeof digits, z).ptr;
    const QString name = QStringLiteral("z") + QString::fromLatin1(digits, end - digits);
    plot_->addLayer(name, below, QCustomPlot::limAbove);
    QCPLayer* layer = plot_->layer(name);
    zLayers_.insert(it, {z, layer});
    return layer;
}

QCPCurve* PlotWidget::add_line(const std::vector<double>& x, const std::vector<double>& y,
                               const QColor& color, double width_pt, double z) {
    require_same_length(x, y);
    // The plot owns the curve from its construction on, and callers just borrow the pointer. It
    // stays on the plot's current layer unless z is positive.
    auto* curve = new QCPCurve(plot_->xAxis, plot_->yAxis);
    if (z > 0)
        curve->setLayer(layer_for(z));
    // Which samples are drawable is decided here from the present scale type. set_log_axes
    // therefore has to run before lines are added, or values at or below zero would stay in the
    // data of a logarithmic axis.
    curve->setData(for_axis(x, is_log(plot_->xAxis)), for_axis(y, is_log(plot_->yAxis)));
    QPen pen(color, px(width_pt));
    pen.setJoinStyle(Qt::RoundJoin);
    curve->setPen(pen);
    return curve;
}

QCPCurve* PlotWidget::add_markers(const std::vector<double>& x, const std::vector<double>& y,
                                  const QColor& face, double size_pt, const QColor& edge,
                                  double edge_pt, double z) {
    // Markers are a curve without a line, not items. That way fit_axes counts them for the
    // automatic limits and place_legend tries to keep the legend off them.
    QCPCurve* curve = add_line(x, y, face, 0, z);
    curve->setLineStyle(QCPCurve::lsNone);
    curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(edge, px(edge_pt)),
                                           QBrush(face), px(size_pt)));
    return curve;
}

RoundedTextItem* PlotWidget::add_text(double x, double y, const QString& text, const QFont& font,
                                      const QColor& color, double z) {
    auto* item = new RoundedTextItem(plot_);
    item->setLayer(layer_for(z));
    item->position->setCoords(x, y);
    item->setText(text);
    item->setFont(font);
    item->setColor(color);
    return item;
}

void PlotWidget::set_log_axes(bool xlog, bool ylog) {
    // An axis whose flag is false is skipped, not set to linear, so this expects axes fresh from
    // new_axes.
    for (auto [axis, log] : {std::pair{plot_->xAxis, xlog}, std::pair{plot_->yAxis, ylog}}) {
        if (!log)
            continue;
        auto ticker = QSharedPointer<kelvaris::gui::CommaLogTicker>::create();
        ticker->setLogBase(10);
        // Eight minor ticks between two powers of ten: 2 to 9 times the lower one.
        ticker->setSubTickCount(8);
        axis->setScaleType(QCPAxis::stLogarithmic);
        axis->setTicker(ticker);
        axis->setSubTicks(true);
        axis->grid()->setSubGridVisible(true);
        // The range 0 to 1 left by new_axes has no place on a logarithmic scale because of its
        // zero. This one stands until fit_axes finds something to fit, and remains if it finds
        // nothing.
        axis->setRange(1, 10);
    }
}

void PlotWidget::set_title_and_labels(const QString& title, const QString& x_label,
                                      const QString& y_label) {
    for (auto [axis, label] :
         {std::pair{plot_->xAxis, &x_label}, std::pair{plot_->yAxis, &y_label}}) {
        axis->setLabel(*label);
        axis->setLabelFont(kelvaris::gui::plot_font(9.5));
        axis->setLabelColor(TEXT_COLOR);
    }
    if (title.isEmpty())
        return;
    // Pushes the axis rect down to the second row. Without a title no row is added, and title_
    // stays null, which tells new_axes that there is none to remove.
    plot_->plotLayout()->insertRow(0);
    title_ = new kelvaris::gui::TitleElement(plot_, title, kelvaris::gui::plot_font(11, true));
    title_->setTextColor(POINT_COLOR);
    plot_->plotLayout()->addElement(0, 0, title_);
}

// The library has no autoscale: fit the chosen axes to everything plotted, with margins.
void PlotWidget::fit_axes(bool fit_x, bool fit_y) {
    const bool xlog = is_log(plot_->xAxis), ylog = is_log(plot_->yAxis);
    constexpr double inf = std::numeric_limits<double>::infinity();
    double xlo = inf, xhi = -inf, ylo = inf, yhi = -inf;
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        auto* curve = qobject_cast<QCPCurve*>(plot_->plottable(i));
        if (!curve)
            continue;
        for (const QCPCurveData& d : *curve->data()) {
            // A sample counts for both axes or for neither. On a logarithmic y axis the point
            // (500, -1) is not drawn, so its 500 must not stretch the x axis either.
            if (!drawable(d.key, xlog) || !drawable(d.value, ylog))
                continue;
            xlo = std::min(xlo, d.key);
            xhi = std::max(xhi, d.key);
            ylo = std::min(ylo, d.value);
            yhi = std::max(yhi, d.value);
        }
    }
    // An axis with limits given by the caller is left alone, but the samples are not filtered by
    // those limits: with a fixed x range, y is still fitted to the whole curves.
    if (fit_x)
        if (auto r = fitted(xlo, xhi, margin_, xlog))
            apply_limits(plot_->xAxis, *r);
    if (fit_y)
        if (auto r = fitted(ylo, yhi, margin_, ylog))
            apply_limits(plot_->yAxis, *r);
}

void PlotWidget::show_legend(double font_pt, bool framed, std::optional<Qt::Alignment> fixed) {
    QCPLegend* legend = plot_->legend;
    if (legend->itemCount() == 0)
        return; // an empty legend would be an empty box
    legend->setVisible(true);
    legend->setFont(kelvaris::gui::plot_font(font_pt));
    legend->setTextColor(TEXT_COLOR);
    // Both sizes are cut to whole pixels: 27.78 becomes 27 and 9.72 becomes 9.
    legend->setIconSize(static_cast<int>(px(20)), static_cast<int>(px(7)));
    // An entry clips its text to its own rectangle, one line of the font high, and the
    // underscore of "t_vt" lies below that line: room for it below every entry.
    const int below = static_cast<int>(std::ceil(px(2)));
    for (int i = 0; i < legend->itemCount(); ++i)
        legend->item(i)->setMargins(QMargins(0, 0, 0, below));
    if (framed) {
        legend->setBorderPen(
            QPen(kelvaris::gui::with_alpha(QColor(QStringLiteral("#dde2e8")), 0.9), px(0.8)));
        legend->setBrush(kelvaris::gui::with_alpha(Qt::white, 0.9));
    } else {
        legend->setBorderPen(Qt::NoPen);
        legend->setBrush(Qt::NoBrush);
    }
    // Without a fixed place, place_legend searches one after each layout, and the top right corner
    // below is just the start. With a fixed place, the alignment set here stays.
    legendBest_ = !fixed;
    plot_->axisRect()->insetLayout()->setInsetAlignment(
        0, fixed.value_or(Qt::AlignTop | Qt::AlignRight));
}

// The best legend position: of the corner, side and centre positions in a fixed order, the one
// covering the fewest curve vertices (the first on a tie).
void PlotWidget::place_legend() {
    // Runs after each layout, also the one in lay_out_now, so an automatic legend may change its
    // place when the view is zoomed. It must come after the layout passes because it needs the
    // final axis rect and the size of the legend.
    if (!legendBest_ || !plot_->legend->visible())
        return;
    const QRect area = plot_->axisRect()->rect();
    const QSize size = plot_->legend->outerRect().size();
    std::vector<QPointF> vertices;
    for (int i = 0; i < plot_->plottableCount(); ++i)
        if (auto* curve = qobject_cast<QCPCurve*>(plot_->plottable(i)))
            for (const QCPCurveData& d : *curve->data()) {
                const QPointF p(plot_->xAxis->coordToPixel(d.key),
                                plot_->yAxis->coordToPixel(d.value));
                // Samples blanked by for_axis have no pixel position, and converting one to a
                // whole point below would have no defined result.
                if (std::isfinite(p.x()) && std::isfinite(p.y()))
                    vertices.push_back(p);
            }
    // clang-format off
    static const Qt::Alignment order[] = {
        Qt::AlignTop | Qt::AlignRight,     Qt::AlignTop | Qt::AlignLeft,
        Qt::AlignBottom | Qt::AlignLeft,   Qt::AlignBottom | Qt::AlignRight,
        Qt::AlignVCenter | Qt::AlignRight, Qt::AlignVCenter | Qt::AlignLeft,
        Qt::AlignBottom | Qt::AlignHCenter, Qt::AlignTop | Qt::AlignHCenter,
        Qt::AlignCenter};
    // clang-format on
    Qt::Alignment best = order[0];
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (Qt::Alignment al : order) {
        QRect r(QPoint(0, 0), size);
        // An alignment with neither a left nor a right flag is centred: an area 400 pixels wide
        // and a legend of 100 leave 150 on each side. The vertical flags below work the same way.
        if (al & Qt::AlignLeft)
            r.moveLeft(area.left());
        else if (al & Qt::AlignRight)
            r.moveRight(area.right());
        else
            r.moveLeft(area.left() + (area.width() - size.width()) / 2);
        if (al & Qt::AlignTop)
            r.moveTop(area.top());
        else if (al & Qt::AlignBottom)
            r.moveBottom(area.bottom());
        else
            r.moveTop(area.top() + (area.height() - size.height()) / 2);
        // Only vertices are counted, not the segments between them. A long straight piece may
        // therefore run behind the legend without counting against that place.
        const auto covered = static_cast<std::size_t>(
            std::count_if(vertices.begin(), vertices.end(),
                          [&](const QPointF& p) { return r.contains(p.toPoint()); }));
        if (covered < fewest) {
            fewest = covered;
            best = al;
        }
    }
    QCPLayoutInset* inset = plot_->axisRect()->insetLayout();
    // The layout passes are already over when this runs, so a new alignment needs its own update
    // to show in the coming draw. When the place is unchanged, nothing is done.
    if (inset->insetAlignment(0) != best) {
        inset->setInsetAlignment(0, best);
        inset->update(QCPLayoutElement::upLayout);
    }
}

// --- export ----------------------------------------------------------------------------------

void PlotWidget::save(const QString& path, int dpi) {
    // The export paints the visible layers, so a crosshair left on would end up in the picture.
    hide_crosshair();
    // Lower case makes "PNG" and "png" equal. The format is refused here, before render_to opens
    // any file.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") &&
        suffix != QLatin1String("pdf"))
        throw core::FileError(
            path.toStdString(),
            QCoreApplication::translate("PlotWidget", "Nepodržana vrsta slike (PNG, SVG ili PDF).")
                .toStdString());
    render_to(path, suffix, dpi);
}

void PlotWidget::render_to(const QString& path, const QString& suffix, int dpi) {
    // Settles a pending change of the widget's size first, since the size read next becomes the
    // size of the picture.
    if (layout())
        layout()->activate();
    const int w = plot_->width(), h = plot_->height();
    // The same path rules as every other writer: links written through, a loop, a folder, no
    // regular file or a protected file refused, the old file kept until the new one is
    // complete and on the disk, and the system's reason in every error.
    core::PendingFile file(path.toStdString());
    QIODevice& device = file.device();
    const std::string drawing_failed =
        QCoreApplication::translate("PlotWidget", "Crtanje slike nije uspjelo.").toStdString();
    if (suffix == QLatin1String("png")) {
        // The canvas counts 100 logical pixels per inch, so dpi / 100 is the scale: at 300 dpi a
        // plot of 800 × 600 gives an image of 2400 × 1800. Fonts and line widths grow with it, so
        // the layout looks the same at any resolution.
        QImage image = plot_->toPixmap(w, h, dpi / 100.0).toImage();
        // The image stores its resolution in dots per metre, and an inch is 0.0254 m: 300 dpi
        // become 11811. With it, programs that honour the value show the picture at its size in
        // inches.
        const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        QImageWriter writer(&device, "png");
        if (!writer.write(image))
            file.fail(writer.errorString().toStdString());
    } else {
        // Both vector formats paint the logical canvas; the PDF page is w/100 × h/100 inches.
        QSvgGenerator svg;
        std::optional<QPdfWriter> pdf;
        QPaintDevice* canvas = &svg;
        if (suffix == QLatin1String("svg")) {
            svg.setOutputDevice(&device);
            svg.setSize(QSize(w, h));
            svg.setViewBox(QRect(0, 0, w, h));
            svg.setResolution(100);
        } else {
            // The writer counts in dots of the chosen resolution, so at 300 dpi a page 8 inches
            // wide has 2400 units. The painter is scaled by dpi / 100 below, here 3, so that the
            // 800 logical pixels of the plot fill it exactly. Page margins must be zero for this
            // to hold.
            pdf.emplace(&device);
            pdf->setResolution(dpi);
            pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf->setPageSize(QPageSize(QSizeF(w / 100.0, h / 100.0), QPageSize::Inch, QString(),
                                       QPageSize::ExactMatch));
            pdf->setCreator(QStringLiteral("Kelvaris"));
            canvas = &*pdf;
        }
        // Declared after both generators so that it is destroyed before them, also when an error
        // leaves this block early. A painter must not outlive the device it paints on.
        QCPPainter painter;
        if (!painter.begin(canvas))
            file.fail(drawing_failed);
        // The modes add up: the first asks for drawing suited to vector output, and the second
        // keeps cached pixmaps, such as those of tick texts, out of the file.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        if (pdf)
            painter.scale(dpi / 100.0, dpi / 100.0);
        plot_->toPainter(&painter, w, h);
        // The generators write through the device as they go and report no failed write of
        // their own: the device keeps it, and the commit raises it with the system's reason.
        if (!painter.end())
            file.fail(drawing_failed);
    }
    // Must stay after the block above: ending the painter is what writes the closing part of an
    // SVG or PDF, so an earlier commit would put an incomplete file in place.
    file.commit();
}

bool PlotWidget::copy_to_clipboard(int dpi) {
    // A message is not copied. The caller learns from the result that the clipboard was left
    // alone.
    if (!axesOn_)
        return false;
    hide_crosshair();
    if (layout())
        layout()->activate();
    // Same scale and resolution as the PNG in render_to, so a pasted picture matches a saved one.
    QImage image = plot_->toPixmap(plot_->width(), plot_->height(), dpi / 100.0).toImage();
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

// --- thermodynamic diagrams -------------------------------------------------------------------

std::vector<double> PlotWidget::to_x(const std::vector<double>& si) const {
    // units_ must be set here. plot_diagram fills it before the first line is converted.
    return core::from_si(si, units_->x_quantity, units_->x_unit);
}

std::vector<double> PlotWidget::to_y(const std::vector<double>& si) const {
    return core::from_si(si, units_->y_quantity, units_->y_unit);
}

void PlotWidget::plot_diagram(const core::DiagramData& diagram, const core::UnitChoice& units,
                              const PlotOptions& opts) {
    new_axes();
    style_axes();
    const std::string xq = core::quantity_of(diagram.x);
    const std::string yq = core::quantity_of(diagram.y);
    const std::string& xu = units[xq];
    const std::string& yu = units[yq];
    // Has to come before the lines, points and state marker below, all of which convert their SI
    // values through units_.
    units_ = Units{xq, xu, yq, yu};
    unitText_ = {QString::fromStdString(xu), QString::fromStdString(yu)};
    // Decides two things: which of the two drawing paths runs below, and whether the crosshair
    // jumps to the nearest curve or follows the mouse.
    snap_ = diagram.type == "prop_t";
    axisText_ = {opts.x_symbol, opts.y_symbol};
    // Texts go in before the measuring layout, so labels are placed in the final layout.
    set_title_and_labels(opts.title, opts.x_label, opts.y_label);
    if (snap_)
        plot_prop_t(diagram, units, opts);
    else
        plot_isolines(diagram, opts);
    draw_points(opts);
    // No redraw is asked for, as the replot at the end covers it. The marker goes in before
    // fit_axes, so the limits make room for a state that lies outside the curves.
    if (opts.state)
        set_state_point(opts.state->first, opts.state->second, opts.state_text, false);
    fit_axes(true, true);
    // Labels go last: measured in the final view, with the legend in its place.
    if (!snap_ && opts.labels) {
        // Labels are chosen by distances in pixels, which depend on the axis limits and on the
        // size left for the axis rect. Both must be final at this point.
        lay_out_now();
        label_isolines(diagram.isolines, units);
    }
    // Taken after the fit, so a reset returns to the view as first shown.
    home_ = Limits{limits_of(plot_->xAxis), limits_of(plot_->yAxis)};
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWidget::plot_prop_t(const core::DiagramData& diagram, const core::UnitChoice& units,
                             const PlotOptions& opts) {
    const std::size_t n = diagram.isolines.size();
    const std::string& pressure_unit = units["pressure"];
    set_log_axes(false, opts.ylog);
    margin_ = 0.05;
    for (std::size_t i = 0; i < n; ++i) {
        const core::Isoline& line = diagram.isolines[i];
        // Without given colours the lines run from light to dark blue: five lines get t = 0, 0.25,
        // 0.5, 0.75 and 1. The divisor is at least 1, so a single line gets t = 0 and not a
        // division by zero. Given colours are reused from the start when there are more lines than
        // colours.
        const QColor color = opts.colors.empty()
                                 ? colour(kelvaris::gui::blend(
                                       "#9cc8ff", "#1a2a6c",
                                       static_cast<double>(i) /
                                           static_cast<double>(std::max<std::size_t>(n - 1, 1))))
                                 : opts.colors[i % opts.colors.size()];
        // Without given labels the text is made from the pressure of the line in the chosen unit.
        // Given labels must cover each line, since at() throws for a missing one, but an empty
        // label is allowed and keeps its line out of the legend.
        const QString legend =
            opts.legend_labels.empty()
                ? fill_placeholders(
                      opts.legend_pressure,
                      {core::compact(core::from_si(line.value, "pressure", pressure_unit)),
                       QString::fromStdString(pressure_unit)})
                : opts.legend_labels.at(i);
        require_same_length(line.x, line.y);
        std::vector<double> x = to_x(line.x), y = to_y(line.y);
        QCPCurve* curve = add_line(x, y, color, 1.8, 0);
        if (!legend.isEmpty()) {
            curve->setName(legend);
            curve->addToLegend();
        }
        // Keeps the converted values for the snapping in crosshair_text. The vectors are moved, so
        // this has to stay after add_line, which has copied them into the curve.
        linesDisplay_.push_back({std::move(x), std::move(y), legend});
    }
    if (n >= 1)
        show_legend(8.5, false, std::nullopt);
}

void PlotWidget::plot_isolines(const core::DiagramData& diagram, const PlotOptions& opts) {
    set_log_axes(diagram.xlog, diagram.ylog);
    margin_ = 0.01;
    std::vector<std::string> drawn;
    for (const core::Isoline& line : diagram.isolines) {
        const QColor color = kelvaris::gui::with_alpha(family_colour(line.family, "#888888"), 0.9);
        require_same_length(line.x, line.y);
        QCPCurve* curve =
            add_line(to_x(line.x), to_y(line.y), color, line.family == "Q" ? 0.6 : 0.85, 0);
        // Just the first line of a family may enter the legend, so ten lines of one family give
        // one entry. The family is noted even when it has no name, which saves the lookup for its
        // other lines.
        if (std::find(drawn.begin(), drawn.end(), line.family) == drawn.end()) {
            drawn.push_back(line.family);
            auto name = opts.family_names.find(line.family);
            if (name != opts.family_names.end() && !name->second.isEmpty()) {
                curve->setName(name->second);
                curve->addToLegend();
            }
        }
    }
    if (diagram.dome && !diagram.dome->x.empty()) {
        const QColor dome = colour(kelvaris::gui::DOME_COLOR);
        // Its z of 5 puts the dome over the isolines, which have 0, and under the labels at 7 and
        // the points at 9. The critical point at 6 covers the line it sits on.
        QCPCurve* curve = add_line(to_x(diagram.dome->x), to_y(diagram.dome->y), dome, 2.0, 5);
        if (opts.dome_label && !opts.dome_label->isEmpty()) {
            curve->setName(*opts.dome_label);
            curve->addToLegend();
        }
        if (diagram.dome->crit)
            add_markers(to_x({diagram.dome->crit->first}), to_y({diagram.dome->crit->second}), dome,
                        5, dome, 1.0, 6);
    }
    if (!drawn.empty() || diagram.dome)
        show_legend(8, true, std::nullopt);
}

// A label whose place is taken by an earlier one or by the legend moves along its line, over
// its visible samples, or is left out.
void PlotWidget::label_isolines(const std::vector<core::Isoline>& lines,
                                const core::UnitChoice& units) {
    const kelvaris::gui::Window window = shown_window(plot_);
    // The list starts with the legend and grows with each label placed, so lines that come earlier
    // in the diagram have first choice.
    std::vector<QRectF> taken = legend_box(plot_);
    for (const core::Isoline& line : lines) {
        const std::vector<QPointF> visible =
            kelvaris::gui::visible_samples(to_x(line.x), to_y(line.y), window);
        // label_samples gives nothing for fewer than three samples either, and leaving here spares
        // the mapping to pixels.
        if (visible.size() < 3)
            continue;
        const std::vector<std::size_t> order =
            kelvaris::gui::label_samples(to_pixels(plot_, visible), label_position(line.family));
        if (order.empty())
            continue;
        // The order holds indices into the visible samples, best first. Turned into data
        // coordinates, the places let the label stay on its line when the view is zoomed.
        std::vector<QPointF> anchors;
        anchors.reserve(order.size());
        for (std::size_t i : order)
            anchors.push_back(visible[i]);
        // Created at the best place before it is known to fit, because the box can be measured
        // only on an item that has its text and font. place_clear then moves or removes it.
        RoundedTextItem* label =
            add_text(anchors[0].x(), anchors[0].y(), value_text(line.family, line.value, units),
                     kelvaris::gui::plot_font(7), family_colour(line.family, "#555555"), 7);
        style_line_text(label);
        place_clear(plot_, label, anchors, taken);
    }
}

QString PlotWidget::value_text(const std::string& fam, double value,
                               const core::UnitChoice& units) {
    // This family is written as it is, without unit conversion. The others are converted to the
    // chosen unit, but just T and P show it, and the rest give the bare number.
    if (fam == "Q")
        return core::compact(value, 2);
    const std::string quantity = core::quantity_of(fam);
    const std::string& unit = units[quantity];
    QString number = core::compact(core::from_si(value, quantity, unit), 4);
    if (fam == "T" || fam == "P")
        return number + u' ' + QString::fromStdString(unit);
    return number;
}

void PlotWidget::draw_points(const PlotOptions& opts) {
    if (opts.points.empty())
        return;
    std::vector<double> xs, ys;
    for (const kelvaris::gui::PlotPoint& p : opts.points) {
        xs.push_back(core::from_si(p.x, units_->x_quantity, units_->x_unit));
        ys.push_back(core::from_si(p.y, units_->y_quantity, units_->y_unit));
    }
    // A single point has nothing to connect. The dashed line lies at z 8, so the markers at 9
    // cover its ends.
    if (opts.connect && xs.size() >= 2) {
        QCPCurve* line = add_line(
            xs, ys, kelvaris::gui::with_alpha(colour(kelvaris::gui::STATE_COLOR), 0.85), 1.3, 8);
        QPen pen = line->pen();
        pen.setStyle(Qt::DashLine);
        line->setPen(pen);
    }
    add_markers(xs, ys, POINT_COLOR, 7, Qt::white, 1.2, 9);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // The names share the layer of the markers but are added later, so they are painted over
        // them. The offset of 5 points is about 7 pixels to the right and upwards.
        RoundedTextItem* name = add_text(xs[i], ys[i], opts.points[i].name,
                                         kelvaris::gui::plot_font(9, true), POINT_COLOR, 9);
        name->setOffsetPt(5, 5);
        name->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        name->setShownWithAnchor();
    }
}

// --- state marker ----------------------------------------------------------------------------

void PlotWidget::set_state_point(std::optional<double> x_si, std::optional<double> y_si,
                                 const QString& text, bool redraw) {
    // The old marker and its box go first, before the checks, so a call with an empty coordinate
    // simply clears the state point.
    bool removed = false;
    for (QCPAbstractItem* item : stateItems_)
        removed |= plot_->removeItem(item);
    // removeItem has deleted these items, so their pointers must not be kept.
    stateItems_.clear();
    if (stateMarker_) {
        removed |= plot_->removePlottable(stateMarker_);
        stateMarker_ = nullptr;
    }
    // A removed marker must leave the screen too, even when nothing new is drawn.
    auto done = [&] {
        if (removed && redraw)
            plot_->replot(QCustomPlot::rpQueuedReplot);
    };
    // Only a shown diagram has the axes these coordinates belong to.
    if (!units_ || !x_si || !y_si || !axesOn_ || generic_)
        return done();
    const double x = core::from_si(*x_si, units_->x_quantity, units_->x_unit);
    const double y = core::from_si(*y_si, units_->y_quantity, units_->y_unit);
    // Tested after the conversion, so it catches an input that was not finite as well as a result
    // that is not.
    if (!std::isfinite(x) || !std::isfinite(y))
        return done();
    // The limits are not fitted here. A state set later on a shown diagram leaves the user's view
    // alone and may lie outside it.
    stateMarker_ = add_markers({x}, {y}, colour(kelvaris::gui::STATE_COLOR), 9, Qt::white, 1.5, 10);
    if (!text.isEmpty()) {
        RoundedTextItem* box = add_text(x, y, text, kelvaris::gui::plot_font(8), TEXT_COLOR, 11);
        // The box hangs below and to the right of the marker, which suits a place in the middle.
        // Near an edge or the legend, setKeptInside lets it change sides at each draw.
        box->setOffsetPt(12, -12);
        box->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setTextAlignment(Qt::AlignLeft); // its lines start at the anchored left edge
        box->setBox(
            kelvaris::gui::with_alpha(Qt::white, 0.95),
            QPen(kelvaris::gui::with_alpha(colour(kelvaris::gui::STATE_COLOR), 0.95), px(0.8)), 0.4,
            8);
        box->setClipToAxisRect(false);
        box->setKeptInside(true);
        // Remembered so that the next call can remove exactly this box.
        stateItems_.push_back(box);
    }
    if (redraw)
        plot_->replot(QCustomPlot::rpQueuedReplot);
}

// --- generic charts --------------------------------------------------------------------------

void PlotWidget::plot_generic(const ChartSpec& chart) {
    new_axes();
    style_axes();
    snap_ = false;
    // Must follow new_axes, which clears the flag. It keeps set_state_point from drawing a
    // diagram's state on a chart with other axes, and makes crosshair_text leave the whole
    // read-out to the provider.
    generic_ = true;
    margin_ = 0.05;
    // Filled in the order of chart.curves without skipping any, so the same index finds a curve
    // and its drawing when the legend is built below.
    std::vector<QCPCurve*> drawn;
    for (const ChartSpec::Curve& c : chart.curves) {
        const QColor color = c.color.value_or(QColor(QStringLiteral("#888888")));
        drawn.push_back(
            add_line(c.x, c.y, kelvaris::gui::over_white(color, c.alpha), c.lw, c.zorder));
    }
    if (chart.xlim)
        apply_limits(plot_->xAxis, *chart.xlim);
    if (chart.ylim)
        apply_limits(plot_->yAxis, *chart.ylim);
    if (!chart.yticks.empty()) {
        auto ticker = QSharedPointer<QCPAxisTickerText>::create();
        // Replaces the number ticker of new_axes, so the y axis shows these texts at their
        // positions and no numbers.
        for (const auto& [position, text] : chart.yticks)
            ticker->addTick(position, text);
        plot_->yAxis->setTicker(ticker);
    }
    set_title_and_labels(chart.title, chart.x_label, chart.y_label);
    fit_axes(!chart.xlim, !chart.ylim);
    // The legend is laid out by the measuring layout, so the curve texts can keep clear of it.
    for (std::size_t i = 0; i < chart.curves.size(); ++i)
        if (!chart.curves[i].legend.isEmpty()) {
            drawn[i]->setName(chart.curves[i].legend);
            drawn[i]->addToLegend();
        }
    show_legend(8, true, Qt::AlignTop | Qt::AlignLeft);
    // The limits and the legend must be set by now: the curve texts below are measured on screen
    // and have to avoid the legend where it really stands.
    lay_out_now();
    place_curve_texts(chart.curves);

    const QColor state = colour(kelvaris::gui::STATE_COLOR);
    for (const ChartSpec::Segment& s : chart.segments) {
        // The arrow is an item and not a curve, so fit_axes does not see it. Both ends are pulled
        // in by 6 points, about 8.3 pixels, to leave the point markers free.
        auto* arrow = new kelvaris::gui::ShrunkArrowItem(plot_, px(6));
        arrow->setLayer(layer_for(9));
        arrow->start->setCoords(s.x.first, s.y.first);
        arrow->end->setCoords(s.x.second, s.y.second);
        arrow->setPen(QPen(state, px(1.6)));
        arrow->setHead(QCPLineEnding(QCPLineEnding::esFlatArrow, px(7), px(9)));
    }
    for (const ChartSpec::Point& p : chart.points) {
        // Drawn at z 10, over the arrows at 9, with the name at 11 on top.
        add_markers({p.x}, {p.y}, state, 8, Qt::white, 1.4, 10);
        RoundedTextItem* name =
            add_text(p.x, p.y, p.name, kelvaris::gui::plot_font(9, true), POINT_COLOR, 11);
        name->setOffsetPt(6, 6);
        name->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        name->setShownWithAnchor();
    }
    // Named points may widen automatic limits; the curve texts keep their places.
    fit_axes(!chart.xlim, !chart.ylim);
    home_ = Limits{limits_of(plot_->xAxis), limits_of(plot_->yAxis)};
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// A text whose place is taken by an earlier one or by the legend moves along its curve in small
// steps, or is left out.
void PlotWidget::place_curve_texts(const std::vector<ChartSpec::Curve>& curves) {
    const kelvaris::gui::Window window = shown_window(plot_);
    std::vector<QRectF> taken = legend_box(plot_);
    for (const ChartSpec::Curve& c : curves) {
        if (c.text.isEmpty())
            continue;
        const std::vector<QPointF> visible = kelvaris::gui::visible_samples(c.x, c.y, window);
        // Covers curves with no visible sample as well: the lists are then empty, and text_anchors
        // gives no place for fewer than two samples.
        const std::vector<QPointF> anchors =
            kelvaris::gui::text_anchors(visible, to_pixels(plot_, visible), c.pos, TEXT_STEP);
        if (anchors.empty())
            continue;
        RoundedTextItem* text =
            add_text(anchors[0].x(), anchors[0].y(), c.text, kelvaris::gui::plot_font(7),
                     c.color.value_or(QColor(QStringLiteral("#555555"))), 7);
        style_line_text(text);
        place_clear(plot_, text, anchors, taken);
    }
}

// --- crosshair -------------------------------------------------------------------------------

bool PlotWidget::over_axes(const QPointF& pos) const {
    return plot_->axisRect()->rect().contains(pos.toPoint());
}

PlotWidget::ReadOut PlotWidget::crosshair_text(double x, double y) const {
    if (generic_) {
        // A generic chart has no symbols or units of its own, so the provider's text is the whole
        // read-out. A dash stands in when there is none, so the box is not empty.
        QString text = infoProvider_ ? infoProvider_(x, y) : QString();
        if (text.isEmpty())
            text = QStringLiteral("–");
        return {x, y, text};
    }
    const auto& [sx, sy] = axisText_;
    // A dash stands for a quantity without a unit and is not shown. The space that line() then
    // leaves at the end is removed by rstrip where the text ends there.
    auto unit = [](const QString& u) { return u == QStringLiteral("–") ? QString() : u; };
    const QString ux = unit(unitText_.first), uy = unit(unitText_.second);
    auto line = [](const QString& symbol, double v, const QString& u) {
        return symbol + QStringLiteral(" = ") + core::compact(v, 5) + u' ' + u;
    };
    if (snap_ && !linesDisplay_.empty()) {
        const bool xlog = is_log(plot_->xAxis), ylog = is_log(plot_->yAxis);
        // Curves are compared by their distance in pixels, so the choice agrees with what the eye
        // sees, also on a logarithmic axis, where equal steps in value are not equal on screen.
        const double cursor = plot_->yAxis->coordToPixel(y);
        const SnapCurve* best = nullptr;
        std::size_t bestIndex = 0;
        double bestDistance = 0;
        for (const SnapCurve& curve : linesDisplay_) {
            std::optional<std::size_t> nearest;
            double nearestGap = 0;
            // Finds this curve's sample nearest to the mouse in x. With samples at 10, 20 and 30
            // and the mouse at 21, it is the one at 20. The curves then compete by the height of
            // this sample alone, and an earlier sample or curve wins a tie.
            for (std::size_t i = 0; i < curve.x.size(); ++i) {
                if (!drawable(curve.y[i], ylog) || !drawable(curve.x[i], xlog))
                    continue;
                const double gap = std::abs(curve.x[i] - x);
                if (!nearest || gap < nearestGap) {
                    nearest = i;
                    nearestGap = gap;
                }
            }
            if (!nearest)
                continue;
            const double distance =
                std::abs(plot_->yAxis->coordToPixel(curve.y[*nearest]) - cursor);
            if (!best || distance < bestDistance) {
                best = &curve;
                bestIndex = *nearest;
                bestDistance = distance;
            }
        }
        if (best) {
            // The sample replaces the mouse position in the result, so the guides jump onto the
            // curve. The info provider is not asked in this case. If no curve has a drawable
            // sample, the plain read-out below is used.
            const double bx = best->x[bestIndex], by = best->y[bestIndex];
            return {bx, by,
                    rstrip(line(sx, bx, ux) + u'\n' + line(sy, by, uy) + u'\n' + best->label)};
        }
    }
    QString text = rstrip(line(sx, x, ux)) + u'\n' + rstrip(line(sy, y, uy));
    if (infoProvider_) {
        const QString extra = infoProvider_(x, y);
        if (!extra.isEmpty())
            text += u'\n' + extra;
    }
    return {x, y, text};
}

void PlotWidget::on_move(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (!over_axes(pos)) {
        hide_crosshair(); // leaving the plot area takes the crosshair off silently
        emit cursorMoved(QString());
        return;
    }
    // Under a message there is nothing to read. After new_axes the screen still shows the old
    // picture until the next full draw, and values of the new axes must not be shown over it.
    if (!axesOn_ || !backgroundValid_) {
        emit cursorMoved(QString());
        return;
    }
    const double cx = plot_->xAxis->pixelToCoord(pos.x());
    const double cy = plot_->yAxis->pixelToCoord(pos.y());
    ReadOut r;
    try {
        r = crosshair_text(cx, cy);
    } catch (...) {
        // The crosshair stays as last drawn. A provider that fails does so on every move, so
        // only its first failure goes to the error handler (one log entry, one box); the next
        // provider or the next drawing is reported afresh.
        if (!readOutFailed_) {
            readOutFailed_ = true;
            kelvaris::gui::report(std::current_exception(),
                                  QStringLiteral("PlotWidget crosshair read-out"));
        }
        return;
    }
    // The second value is a ratio of the axis rect, not a coordinate, so the guide keeps its full
    // length. The horizontal guide below has the ratio first.
    cross_.v->start->setCoords(r.x, 0);
    cross_.v->end->setCoords(r.x, 1);
    cross_.h->start->setCoords(0, r.y);
    cross_.h->end->setCoords(1, r.y);
    cross_.text->position->setCoords(r.x, r.y);
    cross_.text->setText(r.text);

    // The box side follows the cursor, not the snapped point.
    const QRect area = plot_->axisRect()->rect();
    // Positions run from 0 at the left and bottom to 1 at the right and top. With a plot area 500
    // pixels wide and the mouse 350 from its left edge, fx is 0.7, so the box goes to the left of
    // the point, where it has more room.
    const double fx = (pos.x() - area.left()) / area.width();
    const double fy = (area.bottom() - pos.y()) / area.height();
    const bool right = fx > 0.6, top = fy > 0.6;
    cross_.text->setOffsetPt(right ? -12 : 12, top ? -12 : 12);
    const Qt::Alignment h = right ? Qt::AlignRight : Qt::AlignLeft;
    cross_.text->setPositionAlignment(h | (top ? Qt::AlignTop : Qt::AlignBottom));
    cross_.text->setTextAlignment(h);

    cross_.v->setVisible(true);
    cross_.h->setVisible(true);
    cross_.text->setVisible(true);
    // Each full draw hides the whole layer, so showing the three parts alone would leave them
    // invisible.
    crossLayer_->setVisible(true);
    crossLayer_->replot();
    emit cursorMoved(QString(r.text).replace(u'\n', QStringLiteral("    ")));
}

// --- zoom, reset, double click ---------------------------------------------------------------

void PlotWidget::reset_view() {
    // Empty after new_axes and so under a message, where there is no view to return to.
    if (!home_)
        return;
    apply_limits(plot_->xAxis, home_->x);
    apply_limits(plot_->yAxis, home_->y);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void PlotWidget::on_press(QMouseEvent* event) {
    if (over_axes(event->position()) && event->button() == Qt::RightButton)
        reset_view();
}

// Qt delivers the second press of a double click here, not as a press.
void PlotWidget::on_double_click(QMouseEvent* event) {
    if (!over_axes(event->position()))
        return;
    if (event->button() == Qt::RightButton) {
        reset_view();
    } else if (event->button() == Qt::LeftButton && has_plot()) {
        // Coordinates under a message mean nothing, so only a shown plot reports them.
        emit pointDoubleClicked(plot_->xAxis->pixelToCoord(event->position().x()),
                                plot_->yAxis->pixelToCoord(event->position().y()));
    }
}

void PlotWidget::on_wheel(QWheelEvent* event) {
    const QPointF pos = event->position();
    if (!over_axes(pos) || !axesOn_ || !home_)
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return; // a sideways turn is no step
    // The two factors are inverse, so one step up and one step down at the same place lead back to
    // the same view, apart from rounding.
    const double f = delta > 0 ? ZOOM_STEP : 1.0 / ZOOM_STEP;
    for (auto [axis, pixel] :
         {std::pair{plot_->xAxis, pos.x()}, std::pair{plot_->yAxis, pos.y()}}) {
        double c = axis->pixelToCoord(pixel);
        // Lower and upper are read without regard to the direction. setRange leaves the reversed
        // flag alone, so a reversed axis stays reversed through the zoom.
        double lo = axis->range().lower, hi = axis->range().upper;
        const bool log = is_log(axis);
        if (log) {
            // Such values have no logarithm. This axis then keeps its range while the other one
            // may still zoom.
            if (!(c > 0) || !(lo > 0))
                continue;
            c = std::log10(c);
            lo = std::log10(lo);
            hi = std::log10(hi);
        }
        // Scales the distances from the mouse to both ends by the same factor, which keeps the
        // point under the mouse in place. With c = 30, a range of 0 to 100 and a factor of 0.8,
        // the new range is 6 to 86, and 30 still lies at 30 percent of it. On a logarithmic axis
        // the same sum is done in decades.
        double nlo = c - (c - lo) * f, nhi = c + (hi - c) * f;
        if (log) {
            nlo = std::pow(10.0, nlo);
            nhi = std::pow(10.0, nhi);
        }
        // The library refuses ranges it cannot represent; never hand it NaN or infinity.
        if (std::isfinite(nlo) && std::isfinite(nhi))
            axis->setRange(nlo, nhi);
    }
    // The crosshair belongs to the old view, and the next move brings it back at the right
    // coordinates.
    hide_crosshair();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}
