#include "core/grids.h"

#include <cmath>
#include <cstddef>

namespace kelvaris::core {

std::vector<double> linspace(double a, double b, int n) {
    if (n <= 0)
        return {};
    std::vector<double> out(static_cast<std::size_t>(n));
    if (n == 1) {
        out[0] = a;
        return out;
    }
    const double step = (b - a) / (n - 1);
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = a + i * step;
    // Exact ends matter: a quality grid must end on exactly 1, a dome formula on u = 1.
    out.back() = b;
    return out;
}

std::vector<double> geomspace(double a, double b, int n) {
    std::vector<double> out = linspace(std::log(a), std::log(b), n);
    for (double& v : out)
        v = std::exp(v);
    if (!out.empty()) {
        out.front() = a;
        out.back() = b;
    }
    return out;
}

} // namespace kelvaris::core
