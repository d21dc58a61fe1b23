#pragma once
// Whole-array helpers shared by the property engine, the diagram geometry and the humid-air
// calculations. NaN marks a value that does not exist: a point the library cannot compute, a
// point outside a window, a break in a line.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kelvaris::core::arrays {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The value itself when finite, else NaN (infinities included).
inline double finite_or_nan(double v) { return std::isfinite(v) ? v : NaN; }

// The elements at `index`, in its order.
template <class T>
std::vector<T> take(const std::vector<T>& values, const std::vector<std::size_t>& index) {
    std::vector<T> out;
    out.reserve(index.size());
    for (std::size_t i : index)
        out.push_back(values[i]);
    return out;
}

// The indices 0 … n−1 that pass `keep`, ascending.
template <class Pred> std::vector<std::size_t> where(std::size_t n, Pred keep) {
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < n; ++i)
        if (keep(i))
            index.push_back(i);
    return index;
}

// The smallest and the largest element that is not NaN; NaN when there is none.
inline double nanmin(std::span<const double> values) {
    double m = NaN;
    for (double v : values)
        if (!std::isnan(v) && (std::isnan(m) || v < m))
            m = v;
    return m;
}

inline double nanmax(std::span<const double> values) {
    double m = NaN;
    for (double v : values)
        if (!std::isnan(v) && (std::isnan(m) || v > m))
            m = v;
    return m;
}

// Two arrays brought to one length: a one-element array is repeated to the other's length.
// Two longer arrays of different lengths cannot be paired: std::invalid_argument.
inline std::pair<std::vector<double>, std::vector<double>> broadcast(std::span<const double> a,
                                                                     std::span<const double> b) {
    if (a.size() == b.size())
        return {{a.begin(), a.end()}, {b.begin(), b.end()}};
    if (a.size() == 1)
        return {std::vector<double>(b.size(), a[0]), {b.begin(), b.end()}};
    if (b.size() == 1)
        return {{a.begin(), a.end()}, std::vector<double>(a.size(), b[0])};
    throw std::invalid_argument("arrays of lengths " + std::to_string(a.size()) + " and " +
                                std::to_string(b.size()) + " cannot be paired");
}

// Piecewise-linear interpolation over ascending `xp`, held at the end values outside them (no
// extrapolation); NaN for a NaN `x`. `xp` and `fp` have equal, non-zero lengths.
inline double interp(double x, const std::vector<double>& xp, const std::vector<double>& fp) {
    if (std::isnan(x))
        return NaN; // it has no place among xp, and the search below would run past the end
    if (x <= xp.front())
        return fp.front();
    if (x >= xp.back())
        return fp.back();
    const auto hi =
        static_cast<std::size_t>(std::upper_bound(xp.begin(), xp.end(), x) - xp.begin());
    const std::size_t lo = hi - 1;
    const double t = (x - xp[lo]) / (xp[hi] - xp[lo]);
    return fp[lo] + t * (fp[hi] - fp[lo]);
}

} // namespace kelvaris::core::arrays
