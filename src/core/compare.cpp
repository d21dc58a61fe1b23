#include "core/compare.h"

#include "core/arrays.h"
#include "core/errors.h"
#include "core/grids.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace kelvaris::core {
namespace {

using arrays::NaN;

bool any_finite(const std::vector<double>& values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The bubble (q = 0) or dew (q = 1) temperature [K] at p, NaN where there is none.
double saturation_point(const FluidDescriptor& fluid, double p, double q, Engine& engine) {
    return evaluate(fluid, "P", {p}, "Q", {q}, {"T"}, engine)["T"].front();
}

// NaN over the jump between the liquid and the vapour branch of an isobar, so that a drawn
// curve breaks at saturation instead of joining the branches. A zeotropic mixture loses its
// whole glide; a pure fluid the points within 1e-6 of its saturation temperature and, since
// the grid rarely meets that temperature, the first point above it.
void blank_two_phase(const FluidDescriptor& fluid, double p, const std::vector<double>& T,
                     std::vector<double>& y, Engine& engine) {
    if (is_incompressible(fluid))
        return;
    const FluidInfo info = fluid_info(fluid, engine);
    const HeosData* heos = info.heos();
    if (!heos || !heos->pcrit || *heos->pcrit == 0.0 || !(p < *heos->pcrit))
        return;
    const double tl = saturation_point(fluid, p, 0.0, engine);
    const double tv = saturation_point(fluid, p, 1.0, engine);
    if (!std::isfinite(tl) || !std::isfinite(tv))
        return;
    for (std::size_t i = 0; i < T.size(); ++i)
        if (T[i] > 0.999999 * tl && T[i] < 1.000001 * tv)
            y[i] = NaN;
    // Only a point that really follows the bubble temperature on the grid: when tl lies below
    // or above the whole range, the first or last point is a valid vapour or liquid value.
    const auto i = static_cast<std::size_t>(std::lower_bound(T.begin(), T.end(), tl) - T.begin());
    if (i > 0 && i < T.size())
        y[i] = NaN;
}

ComparisonLine isobar_line(const ComparisonRequest& request, const FluidDescriptor& fluid,
                           const std::vector<double>& T, Engine& engine) {
    const double p = request.P;
    std::vector<double> y = evaluate(fluid, "P", {p}, "T", T, {request.prop}, engine)[request.prop];
    blank_two_phase(fluid, p, T, y, engine);
    return {{}, std::move(y), false};
}

ComparisonLine saturation_line(const ComparisonRequest& request, const FluidDescriptor& fluid,
                               const std::vector<double>& T, Engine& engine) {
    if (is_incompressible(fluid))
        return {{}, std::vector<double>(T.size(), NaN), true};
    std::vector<double> y;
    if (request.prop == "R") {
        // The latent heat is the same on both lines.
        const std::vector<double> h_liq = evaluate(fluid, "T", T, "Q", {0.0}, {"H"}, engine)["H"];
        const std::vector<double> h_vap = evaluate(fluid, "T", T, "Q", {1.0}, {"H"}, engine)["H"];
        y.resize(T.size());
        for (std::size_t i = 0; i < T.size(); ++i)
            y[i] = h_vap[i] - h_liq[i];
    } else {
        const double q = request.mode == "sat_liquid" ? 0.0 : 1.0;
        y = evaluate(fluid, "T", T, "Q", {q}, {request.prop}, engine)[request.prop];
    }
    const bool skipped = !any_finite(y);
    return {{}, std::move(y), skipped};
}

} // namespace

std::vector<std::string> props_for(std::string_view mode) {
    if (mode == "sat_liquid" || mode == "sat_vapor")
        return {SAT_KEYS.begin(), SAT_KEYS.end()};
    return {ISOBAR_KEYS.begin(), ISOBAR_KEYS.end()};
}

ComparisonResult compare(const ComparisonRequest& request, Engine& engine) {
    const std::vector<std::string> props = props_for(request.mode);
    const bool known_mode = std::find(MODES.begin(), MODES.end(), request.mode) != MODES.end();
    if (!known_mode || std::find(props.begin(), props.end(), request.prop) == props.end())
        throw FluidError("bad_compare");
    // Written so that a NaN bound fails too; an infinite end would make every step NaN.
    if (!(0.0 < request.Tmin && request.Tmin < request.Tmax && std::isfinite(request.Tmax)))
        throw FluidError("bad_range");
    // A grid needs a point: the blanking indexes it.
    if (request.n < 1)
        throw FluidError("bad_range");
    if (request.n > MAX_COMPARE_POINTS)
        throw std::invalid_argument("comparison: more than " + std::to_string(MAX_COMPARE_POINTS) +
                                    " grid points");

    ComparisonResult result{
        request.mode, request.prop, linspace(request.Tmin, request.Tmax, request.n), {}};
    std::vector<std::string> labels = request.labels;
    if (labels.empty())
        for (const FluidDescriptor& fluid : request.fluids)
            labels.push_back(fluid.name);
    const std::size_t count = std::min(labels.size(), request.fluids.size());
    for (std::size_t k = 0; k < count; ++k) {
        const FluidDescriptor& fluid = request.fluids[k];
        ComparisonLine line = request.mode == "isobar"
                                  ? isobar_line(request, fluid, result.T, engine)
                                  : saturation_line(request, fluid, result.T, engine);
        line.label = labels[k];
        result.lines.push_back(std::move(line));
    }
    return result;
}

} // namespace kelvaris::core
