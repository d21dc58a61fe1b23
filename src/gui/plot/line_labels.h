#pragma once
// Where a text goes along a drawn line: the visible samples, their running arc length on
// screen and the search for a fraction of it. Shared by the isoline labels and the curve texts
// of generic charts; private to the diagram widget.

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <optional>
#include <vector>

namespace kelvaris::gui {

// The axis limits as the axes report them (lower first unless the caller gave them reversed).
struct Window {
    double x0, x1, y0, y1;
};

// Samples with both coordinates finite and strictly inside the window, in sample order.
std::vector<QPointF> visible_samples(const std::vector<double>& x, const std::vector<double>& y,
                                     const Window& window);

// Running arc length: 0 at the first point, then the straight distance to each next one.
std::vector<double> arc_lengths(const std::vector<QPointF>& pixels);

// The first index whose arc is at least `target` (arc.size() when there is none).
std::size_t first_at_least(const std::vector<double>& arc, double target);

// Isoline label: the visible sample at `fraction` of the arc, or none for fewer than 3 samples
// or an arc below 40 pixels. Returns the index into `pixels`.
std::optional<std::size_t> label_sample(const std::vector<QPointF>& pixels, double fraction);

// Curve text: the point at `pos` of the arc (pos not clamped), interpolated in data
// coordinates between two visible samples; none for fewer than 2 samples or an arc below 30
// pixels.
std::optional<QPointF> text_anchor(const std::vector<QPointF>& data,
                                   const std::vector<QPointF>& pixels, double pos);

// Where a text may go when its own place is taken, best first. An isoline label tries the
// sample label_sample picks, then the other visible samples by their distance along the line
// from it; a curve text the point text_anchor gives, then points `step` pixels apart along the
// visible curve, alternately further along and back. Empty where the first function gives none.
std::vector<std::size_t> label_samples(const std::vector<QPointF>& pixels, double fraction);
std::vector<QPointF> text_anchors(const std::vector<QPointF>& data,
                                  const std::vector<QPointF>& pixels, double pos, double step);

// The first of `boxes` (best first) that lies wholly inside `area` and at least `gap` pixels
// clear of every one of `taken`; none when every place is blocked.
std::optional<std::size_t> first_free(const std::vector<QRectF>& boxes, const QRectF& area,
                                      const std::vector<QRectF>& taken, double gap = 0);

// A box beside `point` moved into `area`: mirrored to the other side of the point across an
// edge it crosses, when it fits there, and otherwise pushed inside at that edge.
QRectF kept_inside(const QRectF& box, QPointF point, const QRectF& area);

// kept_inside, and clear of every one of `avoid` (the legend): the box goes to the first side of
// the point where it is, trying the box as given, then mirrored across the point sideways,
// upwards, and both; where every side meets one of them, just past an edge of one, nearest to
// the point; where nothing is clear, as kept_inside puts it.
QRectF kept_clear(const QRectF& box, QPointF point, const QRectF& area,
                  const std::vector<QRectF>& avoid);

} // namespace kelvaris::gui
