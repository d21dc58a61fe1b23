#pragma once
// Private drawing pieces of the diagram widget on top of QCustomPlot: texts in rounded boxes at
// an offset in points, arrows pulled in at both ends, the wrapped message, the left-aligned
// title and the tick texts. Only the widget's own files include this header.

#define QCUSTOMPLOT_USE_LIBRARY // the library is linked as a shared object
#include <qcustomplot.h>

#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>

namespace kelvaris::gui {

// Sizes are given in points on a canvas of 100 logical pixels per inch.
inline double px(double pt) { return pt * 100.0 / 72.0; }

// The widget's font at `pt` points.
QFont plot_font(double pt, bool bold = false);

// "#rrggbb" with an opacity from 0 to 1.
QColor with_alpha(const QColor& color, double alpha);
// The opaque colour that `color` at `alpha` gives over white, the plot's background: a pen of it
// draws a line as the see-through one does where it crosses nothing, at a fraction of the
// painter's cost for the many lines of a chart.
QColor over_white(const QColor& color, double alpha);

// A text whose box (text bounds aligned by positionAlignment) sits at an offset in points from
// its data anchor, optionally drawn in a rounded box. Serves labels, names and read-outs.
class RoundedTextItem : public QCPItemText {
public:
    explicit RoundedTextItem(QCustomPlot* plot);
    // Offset from the anchor in points: dx to the right, dy upwards.
    void setOffsetPt(double dx_pt, double dy_pt);
    // A rounded box with `fill`, `edge` (Qt::NoPen for none) and an inner margin of
    // `pad_fraction` of the font size.
    void setBox(const QColor& fill, const QPen& edge, double pad_fraction, double font_pt);
    // At every draw the box stays inside the axis rect and clear of the legend, on the side of
    // its anchor that has room (kept_clear); nothing is drawn while the anchor itself lies
    // outside the axis rect.
    void setKeptInside(bool kept) { keptInside_ = kept; }
    // Drawn only while the anchor lies in the axis rect, and clipped to it like the marker it
    // names: a name beside a point out of view would read like a tick text.
    void setShownWithAnchor();
    // The box, in pixels, that the text would have centred on `centre`.
    QRectF boxCentredAt(QPointF centre) const;
    QRectF lastBox() const { return lastBox_; } // pixels, after the last draw; null if none

protected:
    void draw(QCPPainter* painter) override;

private:
    QPointF offset_; // pixels, y downwards
    bool boxed_ = false;
    QColor fill_;
    QPen edge_ = Qt::NoPen;
    double pad_ = 0; // pixels
    bool keptInside_ = false;
    bool withAnchor_ = false;
    QRectF lastBox_;
};

// A straight arrow with a filled head whose two ends are pulled in by a fixed pixel distance
// at every draw, so it never covers the markers at its ends at any zoom.
class ShrunkArrowItem : public QCPItemLine {
public:
    ShrunkArrowItem(QCustomPlot* plot, double shrink_px);

protected:
    void draw(QCPPainter* painter) override;

private:
    double shrink_;
};

// A message centred in the whole canvas and wrapped at its edges (no library element wraps).
class MessageItem : public QCPAbstractItem {
public:
    MessageItem(QCustomPlot* plot, const QString& text);
    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }

protected:
    void draw(QCPPainter* painter) override;

private:
    QString text_;
};

// The title row's text, drawn from the left edge of the axis rect rather than of the row.
class TitleElement : public QCPTextElement {
public:
    TitleElement(QCustomPlot* plot, const QString& text, const QFont& font);

protected:
    void draw(QCPPainter* painter) override;
};

// Tick texts through the program's short number rule.
class CommaTicker : public QCPAxisTicker {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override;
};

// Minor ticks sit at 2…9 times each power of ten, also where the library falls back to evenly
// spaced major ticks on a range of less than about 1.6 decades (splitting those steps evenly
// would put the minor grid at 11,1, 12,2, …).
class CommaLogTicker : public QCPAxisTickerLog {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override;
    QVector<double> createSubTickVector(int subTickCount, const QVector<double>& ticks) override;
};

} // namespace kelvaris::gui
