#include "gui/plot/line_labels.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace kelvaris::gui {

namespace {
// A line shorter than this on screen carries no label: the text would hide it.
constexpr double MIN_LABEL_ARC = 40.0; // [px]
constexpr std::size_t MIN_LABEL_SAMPLES = 3;
constexpr double MIN_TEXT_ARC = 30.0; // [px]
constexpr std::size_t MIN_TEXT_SAMPLES = 2;
// Two coinciding samples must not divide by zero.
constexpr double MIN_PIECE = 1e-9; // [px]
} // namespace

std::vector<QPointF> visible_samples(const std::vector<double>& x, const std::vector<double>& y,
                                     const Window& w) {
    std::vector<QPointF> out;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double xi = x[i], yi = y[i];
        if (std::isfinite(xi) && std::isfinite(yi) && w.x0 < xi && xi < w.x1 && w.y0 < yi &&
            yi < w.y1)
            out.emplace_back(xi, yi);
    }
    return out;
}

std::vector<double> arc_lengths(const std::vector<QPointF>& pixels) {
    std::vector<double> arc(pixels.size(), 0.0);
    for (std::size_t k = 1; k < pixels.size(); ++k)
        arc[k] = arc[k - 1] +
                 std::hypot(pixels[k].x() - pixels[k - 1].x(), pixels[k].y() - pixels[k - 1].y());
    return arc;
}

std::size_t first_at_least(const std::vector<double>& arc, double target) {
    return static_cast<std::size_t>(std::lower_bound(arc.begin(), arc.end(), target) - arc.begin());
}

std::optional<std::size_t> label_sample(const std::vector<QPointF>& pixels, double fraction) {
    if (pixels.size() < MIN_LABEL_SAMPLES)
        return std::nullopt;
    const std::vector<double> arc = arc_lengths(pixels);
    if (!(arc.back() >= MIN_LABEL_ARC))
        return std::nullopt;
    return std::min(first_at_least(arc, fraction * arc.back()), pixels.size() - 1);
}

namespace {

// The point at arc length `target`, interpolated in data coordinates on the visible piece that
// holds it (the first or last piece extended beyond the ends).
QPointF point_at_arc(const std::vector<QPointF>& data, const std::vector<double>& arc,
                     double target) {
    const std::size_t j = std::clamp<std::size_t>(first_at_least(arc, target), 1, arc.size() - 1);
    const double t = (target - arc[j - 1]) / std::max(arc[j] - arc[j - 1], MIN_PIECE);
    return QPointF(data[j - 1].x() + t * (data[j].x() - data[j - 1].x()),
                   data[j - 1].y() + t * (data[j].y() - data[j - 1].y()));
}

// The arc of a curve text's visible samples; none where the curve is too short for one.
std::optional<std::vector<double>> text_arc(const std::vector<QPointF>& data,
                                            const std::vector<QPointF>& pixels) {
    if (pixels.size() < MIN_TEXT_SAMPLES || data.size() != pixels.size())
        return std::nullopt;
    std::vector<double> arc = arc_lengths(pixels);
    if (!(arc.back() >= MIN_TEXT_ARC))
        return std::nullopt;
    return arc;
}

} // namespace

std::optional<QPointF> text_anchor(const std::vector<QPointF>& data,
                                   const std::vector<QPointF>& pixels, double pos) {
    const auto arc = text_arc(data, pixels);
    if (!arc)
        return std::nullopt;
    return point_at_arc(data, *arc, pos * arc->back());
}

std::vector<std::size_t> label_samples(const std::vector<QPointF>& pixels, double fraction) {
    const std::optional<std::size_t> first = label_sample(pixels, fraction);
    if (!first)
        return {};
    const std::vector<double> arc = arc_lengths(pixels);
    std::vector<std::size_t> order(pixels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const double at = arc[*first];
    // The picked sample first, then nearest along the line; on a tie the one further along.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double da = std::abs(arc[a] - at), db = std::abs(arc[b] - at);
        return a == *first ? b != *first : b != *first && (da < db || (da == db && a > b));
    });
    return order;
}

std::vector<QPointF> text_anchors(const std::vector<QPointF>& data,
                                  const std::vector<QPointF>& pixels, double pos, double step) {
    const auto arc = text_arc(data, pixels);
    if (!arc)
        return {};
    const double total = arc->back(), wanted = pos * total;
    std::vector<QPointF> out{point_at_arc(data, *arc, wanted)};
    // A wanted place beyond an end (pos outside 0..1) falls back onto the visible curve.
    const double from = std::clamp(wanted, 0.0, total);
    for (int k = 1;; ++k) {
        const double ahead = from + k * step, back = from - k * step;
        if (ahead > total && back < 0)
            break;
        if (ahead <= total)
            out.push_back(point_at_arc(data, *arc, ahead));
        if (back >= 0)
            out.push_back(point_at_arc(data, *arc, back));
    }
    return out;
}

std::optional<std::size_t> first_free(const std::vector<QRectF>& boxes, const QRectF& area,
                                      const std::vector<QRectF>& taken, double gap) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QRectF wide = boxes[i].adjusted(-gap, -gap, gap, gap);
        if (area.contains(boxes[i]) &&
            std::none_of(taken.begin(), taken.end(),
                         [&](const QRectF& t) { return t.intersects(wide); }))
            return i;
    }
    return std::nullopt;
}

namespace {

// The box on the other side of `point`, at the same distance from it.
QRectF mirrored_sideways(QRectF box, QPointF point) {
    box.moveRight(2 * point.x() - box.left());
    return box;
}
QRectF mirrored_upwards(QRectF box, QPointF point) {
    box.moveBottom(2 * point.y() - box.top());
    return box;
}

} // namespace

QRectF kept_inside(const QRectF& box, QPointF point, const QRectF& area) {
    QRectF out = box;
    if (out.left() < area.left() || out.right() > area.right()) {
        const QRectF mirrored = mirrored_sideways(out, point);
        if (mirrored.left() >= area.left() && mirrored.right() <= area.right())
            out = mirrored;
    }
    if (out.top() < area.top() || out.bottom() > area.bottom()) {
        const QRectF mirrored = mirrored_upwards(out, point);
        if (mirrored.top() >= area.top() && mirrored.bottom() <= area.bottom())
            out = mirrored;
    }
    // Neither side has room: the box goes as far inside as it can, its start edge first.
    if (out.right() > area.right())
        out.moveRight(area.right());
    if (out.left() < area.left())
        out.moveLeft(area.left());
    if (out.bottom() > area.bottom())
        out.moveBottom(area.bottom());
    if (out.top() < area.top())
        out.moveTop(area.top());
    return out;
}

QRectF kept_clear(const QRectF& box, QPointF point, const QRectF& area,
                  const std::vector<QRectF>& avoid) {
    const auto clear = [&](const QRectF& placed) {
        return std::none_of(avoid.begin(), avoid.end(),
                            [&](const QRectF& other) { return placed.intersects(other); });
    };
    const QRectF sides[] = {box, mirrored_sideways(box, point), mirrored_upwards(box, point),
                            mirrored_upwards(mirrored_sideways(box, point), point)};
    for (const QRectF& side : sides)
        if (const QRectF placed = kept_inside(side, point, area); clear(placed))
            return placed;
    // The legend reaches past the point on every side: the box goes just past one of its
    // edges, as near to the point as that allows.
    constexpr double GAP = 2; // [px]
    std::optional<QRectF> nearest;
    const auto distance = [&](const QRectF& r) { return QLineF(r.center(), point).length(); };
    for (const QRectF& side : sides)
        for (const QRectF& other : avoid) {
            QRectF moved[] = {side, side, side, side};
            moved[0].moveRight(other.left() - GAP);
            moved[1].moveLeft(other.right() + GAP);
            moved[2].moveBottom(other.top() - GAP);
            moved[3].moveTop(other.bottom() + GAP);
            for (const QRectF& m : moved)
                if (const QRectF placed = kept_inside(m, point, area);
                    clear(placed) && (!nearest || distance(placed) < distance(*nearest)))
                    nearest = placed;
        }
    return nearest.value_or(kept_inside(box, point, area));
}

} // namespace kelvaris::gui
