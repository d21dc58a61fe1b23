/*
 * Draws the texts, arrows, messages and titles laid over a QCustomPlot and labels its axes. The
 * setters of the text item only store values, with sizes in points converted to pixels through
 * px(), so they take effect at the next replot. The text and arrow items read their positions in
 * pixels anew in draw(), which lets them follow zooming and resizing. The text item's draw() also
 * leaves its final padded box in lastBox_, and boxCentredAt() measures a box of the same size
 * beforehand. Both tickers take their label text from comma_formatter.
 */
#include "gui/plot/items.h"

#include "gui/plot/line_labels.h"
#include "gui/plot_widget.h"

#include <algorithm>
#include <cmath>

namespace kelvaris::gui {

// The size is set in whole pixels, so Qt does not scale it again by the screen's resolution. Qt
// refuses a pixel size of zero or below, hence the minimum of 1.
QFont plot_font(double pt, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(px(pt)))));
    font.setBold(bold);
    return font;
}

QColor with_alpha(const QColor& color, double alpha) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// Gives the opaque colour that `color` would show at `alpha` on white: a channel of 0.2 at alpha
// 0.5 becomes 0.1 + 0.5 = 0.6. The colour's own alpha is not read.
QColor over_white(const QColor& color, double alpha) {
    const auto blend = [alpha](float part) {
        return static_cast<float>(alpha * part + (1.0 - alpha));
    };
    return QColor::fromRgbF(blend(color.redF()), blend(color.greenF()), blend(color.blueF()));
}

// --- RoundedTextItem ----------------------------------------------------------------------

namespace {

// The flags a text item is measured and drawn with: never clipped, in the item's alignment.
int text_flags(Qt::Alignment alignment) { return static_cast<int>(Qt::TextDontClip | alignment); }

} // namespace

RoundedTextItem::RoundedTextItem(QCustomPlot* plot) : QCPItemText(plot) {
    setPadding(QMargins());
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
}

// Pixel rows count downwards, so the sign of dy_pt flips: a positive value moves the text up.
void RoundedTextItem::setOffsetPt(double dx_pt, double dy_pt) { offset_ = {px(dx_pt), -px(dy_pt)}; }

void RoundedTextItem::setBox(const QColor& fill, const QPen& edge, double pad_fraction,
                             double font_pt) {
    boxed_ = true;
    fill_ = fill;
    edge_ = edge;
    pad_ = px(pad_fraction * font_pt);
}

void RoundedTextItem::setShownWithAnchor() {
    withAnchor_ = true;
    // Clipping trims what spills over the edge of the axes; draw() leaves out the whole text once
    // its point is outside.
    setClipToAxisRect(true);
}

QRectF RoundedTextItem::boxCentredAt(QPointF centre) const {
    // Measured as draw() measures it, so a place tested here is the place drawn.
    const QSize size = QFontMetrics(mFont)
                           .boundingRect(QRect(0, 0, 0, 0), text_flags(mTextAlignment), mText)
                           .size();
    QRectF text(QPointF(0, 0), QSizeF(size));
    text.moveCenter(centre);
    return text.adjusted(-pad_, -pad_, pad_, pad_);
}

void RoundedTextItem::draw(QCPPainter* painter) {
    // Emptied first, so that an early return does not leave the box of a previous draw.
    lastBox_ = QRectF();
    const QPointF point = position->pixelPosition();
    const QPointF anchor = point + offset_;
    if (!std::isfinite(anchor.x()) || !std::isfinite(anchor.y()))
        return;
    const QCPAxisRect* axes = clipAxisRect();
    if ((keptInside_ || withAnchor_) && axes && !QRectF(axes->rect()).contains(point))
        return; // the point is out of view, and a box pinned to an edge would name nothing
    painter->setFont(mFont);
    const QRectF bounds =
        painter->fontMetrics().boundingRect(QRect(0, 0, 0, 0), text_flags(mTextAlignment), mText);
    QRectF text(QPointF(0, 0), bounds.size());
    // The alignment names the edge of the text that lies on the anchor: with the anchor at x = 100
    // and a width of 40, right gives 60 to 100, centre 80 to 120, left 100 to 140.
    if (mPositionAlignment & Qt::AlignRight)
        text.moveRight(anchor.x());
    else if (mPositionAlignment & Qt::AlignHCenter)
        text.moveLeft(anchor.x() - text.width() / 2);
    else
        text.moveLeft(anchor.x());
    if (mPositionAlignment & Qt::AlignBottom)
        text.moveBottom(anchor.y());
    else if (mPositionAlignment & Qt::AlignVCenter)
        text.moveTop(anchor.y() - text.height() / 2);
    else
        text.moveTop(anchor.y());
    lastBox_ = text.adjusted(-pad_, -pad_, pad_, pad_);
    if (keptInside_ && axes) {
        std::vector<QRectF> legend;
        if (mParentPlot->legend && mParentPlot->legend->visible())
            legend.emplace_back(mParentPlot->legend->outerRect());
        const QRectF inside =
            kelvaris::gui::kept_clear(lastBox_, point, QRectF(axes->rect()), legend);
        // kept_clear() was given the padded box, so the text takes over only the shift, which
        // keeps its distance from the box edges.
        text.translate(inside.topLeft() - lastBox_.topLeft());
        lastBox_ = inside;
    }
    if (boxed_) {
        painter->setPen(edge_);
        painter->setBrush(fill_);
        painter->drawRoundedRect(lastBox_, pad_, pad_);
    }
    painter->setPen(QPen(mColor));
    painter->setBrush(Qt::NoBrush);
    painter->drawText(text, text_flags(mTextAlignment), mText);
}

// --- ShrunkArrowItem ----------------------------------------------------------------------

ShrunkArrowItem::ShrunkArrowItem(QCustomPlot* plot, double shrink_px)
    : QCPItemLine(plot), shrink_(shrink_px) {}

void ShrunkArrowItem::draw(QCPPainter* painter) {
    const QCPVector2D a(start->pixelPosition());
    const QCPVector2D b(end->pixelPosition());
    const QCPVector2D d = b - a;
    const double length = d.length();
    // A shrink of 4 leaves 12 of a 20-pixel arrow and nothing of one 8 pixels long. Coincident
    // ends stop here too, before the division by the length.
    if (!std::isfinite(length) || length <= 2 * shrink_)
        return; // nothing is left once both ends are pulled in
    const QCPVector2D unit = d / length;
    const QCPVector2D from = a + unit * shrink_;
    const QCPVector2D to = b - unit * shrink_;
    painter->setPen(mainPen());
    painter->drawLine(from.toPointF(), to.toPointF());
    mHead.draw(painter, to, unit);
}

// --- MessageItem --------------------------------------------------------------------------

MessageItem::MessageItem(QCustomPlot* plot, const QString& text)
    : QCPAbstractItem(plot), text_(text) {
    // The message spans the whole viewport, beyond the axes.
    setClipToAxisRect(false);
}

void MessageItem::draw(QCPPainter* painter) {
    painter->setFont(plot_font(11));
    painter->setPen(QColor(QStringLiteral("#6b7785")));
    painter->drawText(QRectF(mParentPlot->viewport()), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

// --- TitleElement -------------------------------------------------------------------------

TitleElement::TitleElement(QCustomPlot* plot, const QString& text, const QFont& font)
    : QCPTextElement(plot, text, font) {
    setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
}

void TitleElement::draw(QCPPainter* painter) {
    QRect row = mRect;
    if (QCPAxisRect* rect = mParentPlot->axisRect())
        row.setLeft(rect->left());
    painter->setFont(mainFont());
    painter->setPen(QPen(mainTextColor()));
    // The drawn bounds are stored because QCPTextElement tests clicks against mTextBoundingRect.
    painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, mText, &mTextBoundingRect);
}

// --- tickers ------------------------------------------------------------------------------

QString CommaTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    return core::comma_formatter(tick);
}

QString CommaLogTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    return core::comma_formatter(tick);
}

// Sub-ticks are normally the multiples 1 to 9 of each power of ten strictly between the bounds,
// less the major ticks: 1, 10, 100 gives 2 to 9 and 20 to 90.
QVector<double> CommaLogTicker::createSubTickVector(int, const QVector<double>& ticks) {
    QVector<double> out;
    // The ticks hold one beyond each end of the range; evenly spaced ones may reach zero or
    // below there, so start a decade under the first positive tick (the caller trims the rest).
    const auto positive = std::find_if(ticks.begin(), ticks.end(), [](double t) { return t > 0; });
    if (ticks.size() < 2 || positive == ticks.end() || !std::isfinite(ticks.back()) ||
        !(ticks.back() > *positive))
        return out;
    const double lo = positive == ticks.begin() ? *positive : *positive / 10, hi = ticks.back();
    const int first = static_cast<int>(std::floor(std::log10(lo)));
    const int last = static_cast<int>(std::ceil(std::log10(hi)));
    // Over many decades only the powers of ten themselves, or the grid turns grey.
    const int top_multiple = last - first > 10 ? 1 : 9;
    // Compared with a relative tolerance, since pow() and the ticker may round the same tick
    // differently.
    auto is_major = [&](double v) {
        return std::any_of(ticks.begin(), ticks.end(),
                           [&](double t) { return std::abs(t - v) <= 1e-9 * v; });
    };
    for (int e = first; e <= last; ++e) {
        const double decade = std::pow(10.0, e);
        for (int k = 1; k <= top_multiple; ++k) {
            const double v = k * decade;
            if (v > lo && v < hi && !is_major(v))
                out.push_back(v);
        }
    }
    return out;
}

} // namespace kelvaris::gui
