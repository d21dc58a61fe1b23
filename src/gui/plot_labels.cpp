/*
 * Finds where a text sits along a drawn line. visible_samples first drops the samples outside the
 * window. The caller maps the rest to pixels, and arc_lengths sums these into a running length, in
 * which a fraction of the total is found by bisection. label_sample answers with an existing
 * sample, while text_anchor interpolates between two samples in data coordinates. Both give
 * nothing for a line that is too short on screen.
 */
#include "gui/plot_labels.h"

#include <algorithm>
#include <cmath>

namespace kelvaris::gui {

namespace {
// A line shorter than this on screen carries no label: the text would hide it.
constexpr double MIN_LABEL_ARC = 40.0;   // [px]
constexpr std::size_t MIN_LABEL_SAMPLES = 3;
constexpr double MIN_TEXT_ARC = 30.0;    // [px]
constexpr std::size_t MIN_TEXT_SAMPLES = 2;
// Two coinciding samples must not divide by zero.
constexpr double MIN_PIECE = 1e-9;       // [px]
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
        arc[k] = arc[k - 1] + std::hypot(pixels[k].x() - pixels[k - 1].x(),
                                         pixels[k].y() - pixels[k - 1].y());
    return arc;
}

std::size_t first_at_least(const std::vector<double>& arc, double target) {
    return static_cast<std::size_t>(std::lower_bound(arc.begin(), arc.end(), target) -
                                    arc.begin());
}

std::optional<std::size_t> label_sample(const std::vector<QPointF>& pixels, double fraction) {
    if (pixels.size() < MIN_LABEL_SAMPLES)
        return std::nullopt;
    const std::vector<double> arc = arc_lengths(pixels);
    // Written as a negated comparison so that a NaN length, for which each comparison is false,
    // also ends here.
    if (!(arc.back() >= MIN_LABEL_ARC))
        return std::nullopt;
    // With arcs 0, 30, 60 and 100 and a fraction of 0.5, the target 50 gives index 2. A fraction
    // above 1 finds no arc, and the minimum turns that into the last sample.
    return std::min(first_at_least(arc, fraction * arc.back()), pixels.size() - 1);
}

std::optional<QPointF> text_anchor(const std::vector<QPointF>& data,
                                   const std::vector<QPointF>& pixels, double pos) {
    const std::size_t n = pixels.size();
    if (n < MIN_TEXT_SAMPLES || data.size() != n)
        return std::nullopt;
    const std::vector<double> arc = arc_lengths(pixels);
    if (!(arc.back() >= MIN_TEXT_ARC))
        return std::nullopt;
    const double target = pos * arc.back();
    // The lower bound of 1 keeps j - 1 valid when pos is 0 or negative. With arcs 0, 20 and 50 and
    // pos 0.5, the target 25 gives j = 2 and t = 5/30.
    const std::size_t j = std::clamp<std::size_t>(first_at_least(arc, target), 1, n - 1);
    const double t = (target - arc[j - 1]) / std::max(arc[j] - arc[j - 1], MIN_PIECE);
    return QPointF(data[j - 1].x() + t * (data[j].x() - data[j - 1].x()),
                   data[j - 1].y() + t * (data[j].y() - data[j - 1].y()));
}

} // namespace kelvaris::gui
