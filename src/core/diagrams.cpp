#include "core/diagrams.h"

#include "core/arrays.h"
#include "core/errors.h"
#include "core/grids.h"
#include "core/properties.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

// Every line here is built from whole arrays: one vectorised `evaluate` per segment, so a
// diagram costs a few dozen library calls instead of thousands. NaN carries meaning throughout
// (a state the library cannot compute, a point outside the window, a break in a line), and the
// comparisons rely on NaN comparing false, so this file must never be built with fast-math.

namespace kelvaris::core {

namespace {

using arrays::NaN;

using Vec = std::vector<double>;

const DiagramAxes* find_axes(std::string_view dtype) {
    for (const auto& d : DIAGRAMS)
        if (d.type == dtype)
            return &d;
    return nullptr;
}

std::vector<std::string> default_families_of(std::string_view dtype) {
    for (const auto& d : DEFAULT_FAMILIES)
        if (d.type == dtype)
            return {d.families.begin(), d.families.begin() + d.count};
    return {};
}

bool contains(const std::vector<std::string>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The distinct keys of the axes plus "T" and "P" (the window test needs both), sorted.
std::vector<std::string> axis_keys(std::string_view xk, std::string_view yk) {
    std::set<std::string> keys{std::string(xk), std::string(yk), "T", "P"};
    return {keys.begin(), keys.end()};
}

std::optional<double> tcrit_of(const FluidInfo& info) {
    return info.heos() ? info.heos()->Tcrit : std::nullopt;
}

std::optional<double> pcrit_of(const FluidInfo& info) {
    return info.heos() ? info.heos()->pcrit : std::nullopt;
}

// Evaluates one segment with its own input pair.
PropertyArrays evaluate_segment(const FluidDescriptor& fluid, const detail::IsolineSegment& seg,
                                const std::vector<std::string>& keys, Engine& engine) {
    if (seg.var == "PQ")
        return evaluate(fluid, "P", seg.grid, "Q", seg.grid_q, keys, engine);
    return evaluate(fluid, seg.var, seg.grid, seg.fixed.value(), {seg.fval}, keys, engine);
}

} // namespace

namespace detail {

std::optional<double> given_nonzero(const std::optional<double>& value) {
    if (value && *value != 0.0)
        return value;
    return std::nullopt;
}

std::optional<double> sat_scalar(const FluidDescriptor& fluid, std::string_view var, double value,
                                 double q, std::string_view out_key, Engine& engine) {
    const auto r = evaluate(fluid, var, {value}, "Q", {q}, {std::string(out_key)}, engine);
    const double v = r[out_key].at(0);
    if (std::isfinite(v))
        return v;
    return std::nullopt;
}

DiagramRange default_range(const FluidDescriptor& fluid, const FluidInfo& info, Engine& engine) {
    DiagramRange rng;
    if (is_incompressible(fluid)) {
        rng.Tmin = given_nonzero(info.Tmin).value_or(273.15);
        if (const auto* inc = info.incomp(); inc && inc->T_freeze)
            rng.Tmin = std::max(rng.Tmin, *inc->T_freeze);
        rng.Tmax = given_nonzero(info.Tmax).value_or(rng.Tmin + 100.0);
        rng.Pmin = 100000.0;
        rng.Pmax = 100000.0;
        return rng;
    }
    static const HeosData no_data{};
    const HeosData& heos = info.heos() ? *info.heos() : no_data;
    const auto tc = heos.Tcrit;
    const auto pc = heos.pcrit;

    const double t_tr =
        std::max(given_nonzero(heos.Ttriple).value_or(0.0), given_nonzero(info.Tmin).value_or(0.0));
    // A hair above the lower limit, where the library still computes the boiling state.
    rng.Tmin = t_tr * 1.000001;

    rng.Tmax = 573.15;
    if (tc)
        rng.Tmax = std::max({1.5 * *tc, *tc + 150.0, 573.15});
    if (const auto fluid_tmax = given_nonzero(info.Tmax))
        rng.Tmax = std::min(rng.Tmax, *fluid_tmax);

    const auto p_tr = sat_scalar(fluid, "T", rng.Tmin, 0.0, "P", engine);
    rng.Pmin = p_tr.value_or(0.0);
    if (pc)
        rng.Pmin = std::max(rng.Pmin, 2e-05 * *pc);

    const auto fluid_pmax = given_nonzero(heos.pmax);
    if (pc)
        rng.Pmax = fluid_pmax ? std::min(2.5 * *pc, *fluid_pmax) : 2.5 * *pc;
    else
        rng.Pmax = fluid_pmax.value_or(0.0);
    return rng;
}

// The boiling (q = 0) and dew (q = 1) values of `out_key` at var = value, asked only below the
// critical value `crit`; none above it, without it, or when either cannot be computed.
std::optional<std::pair<double, double>> bubble_and_dew(const FluidDescriptor& fluid,
                                                        std::string_view var, double value,
                                                        std::optional<double> crit,
                                                        std::string_view out_key, Engine& engine) {
    if (!crit || !(value < *crit))
        return std::nullopt;
    const auto bubble = sat_scalar(fluid, var, value, 0.0, out_key, engine);
    const auto dew = sat_scalar(fluid, var, value, 1.0, out_key, engine);
    if (!bubble || !dew)
        return std::nullopt;
    return std::pair{*bubble, *dew};
}

std::pair<std::vector<double>, std::vector<double>>
isotherm_twophase(const FluidDescriptor& fluid, double T, double pL, double pV, int n,
                  int iterations, Engine& engine) {
    const Vec q = linspace(0.0, 1.0, n);
    Vec lo(q.size(), std::min(pL, pV) * 0.9999);
    Vec hi(q.size(), std::max(pL, pV) * 1.0001);
    Vec mid(q.size());
    // The library cannot take (T, Q) of a mixture inside the dome, so each quality's pressure
    // is found from (P, Q) by halving its bracket; all qualities advance together, a fixed
    // number of times (one vectorised call each).
    for (int it = 0; it < iterations; ++it) {
        for (std::size_t i = 0; i < q.size(); ++i)
            mid[i] = 0.5 * (lo[i] + hi[i]);
        const auto t_mid = evaluate(fluid, "P", mid, "Q", q, {"T"}, engine)["T"];
        for (std::size_t i = 0; i < q.size(); ++i) {
            // A temperature that cannot be computed counts as not too hot; an infinite one
            // must not pass for too hot either.
            const bool too_hot = std::isfinite(t_mid[i]) && t_mid[i] > T;
            (too_hot ? hi[i] : lo[i]) = mid[i];
        }
    }
    for (std::size_t i = 0; i < q.size(); ++i)
        mid[i] = 0.5 * (lo[i] + hi[i]);
    return {mid, q};
}

std::vector<IsolineSegment> segments_isotherm(const FluidDescriptor& fluid, double T,
                                              const DiagramRange& rng, std::optional<double> tc,
                                              Engine& engine) {
    const double plo = rng.Pmin;
    const double phi = rng.Pmax;
    const auto sat = bubble_and_dew(fluid, "T", T, tc, "P", engine);
    if (!sat)
        return {{"P", geomspace(phi, plo, 2 * N_SEG), {}, "T", T}};
    const auto [pL, pV] = *sat;

    std::vector<IsolineSegment> segs;
    // The single-phase segments stop just short of the saturation line, where a (P, T) state
    // is ill-defined; the two-phase segment supplies the saturated states themselves.
    if (pL * 1.000001 < phi)
        segs.push_back({"P", geomspace(phi, std::max(pL * 1.000001, plo), N_SEG), {}, "T", T});
    if (pV <= phi && pL >= plo) {
        if (std::abs(pL - pV) <= 1e-6 * pL)
            segs.push_back({"Q", linspace(0.0, 1.0, 41), {}, "T", T});
        else {
            auto [p, q] = isotherm_twophase(fluid, T, pL, pV, 41, 40, engine);
            segs.push_back({"PQ", std::move(p), std::move(q), std::nullopt, NaN});
        }
    }
    if (pV * 0.999999 > plo)
        segs.push_back({"P", geomspace(std::min(pV * 0.999999, phi), plo, N_SEG), {}, "T", T});
    return segs;
}

std::vector<IsolineSegment> segments_isobar(const FluidDescriptor& fluid, double P,
                                            const DiagramRange& rng, std::optional<double> pc,
                                            Engine& engine) {
    const double tlo = rng.Tmin;
    const double thi = rng.Tmax;
    const auto sat = bubble_and_dew(fluid, "P", P, pc, "T", engine);
    if (!sat)
        return {{"T", linspace(tlo, thi, 2 * N_SEG), {}, "P", P}};
    const auto [TL, TV] = *sat;

    std::vector<IsolineSegment> segs;
    // The single-phase segments stop just short of the saturation line, where a (T, P) state
    // is ill-defined; the two-phase segment supplies the saturated states themselves. The
    // margin is a tenth of the isotherm's: along the saturation line ln p changes about ten
    // times as fast as ln T (d ln p / d ln T is 7 to 13 for water, refrigerants and nitrogen
    // between 1 and 10 bar), so both stop about as far from the line.
    if (TL * 0.9999999 > tlo)
        segs.push_back({"T", linspace(tlo, std::min(TL * 0.9999999, thi), N_SEG), {}, "P", P});
    // (Q, P) works for mixtures as well, so isobars need no bisection.
    if (TL <= thi && TV >= tlo)
        segs.push_back({"Q", linspace(0.0, 1.0, 41), {}, "P", P});
    if (TV * 1.0000001 < thi)
        segs.push_back({"T", linspace(std::max(TV * 1.0000001, tlo), thi, N_SEG), {}, "P", P});
    return segs;
}

std::vector<double> quality_line_pressures(double pc, const DiagramRange& rng) {
    Vec out;
    for (double u : linspace(0.0, 1.0, N_SEG)) {
        const double w = 1.0 - u;
        // Crowded towards the critical point, where the quality lines converge.
        const double p = pc - (pc - rng.Pmin) * (w * w * w) * 0.999999 - pc * 1e-6;
        if (p <= rng.Pmax)
            out.push_back(p);
    }
    return out;
}

std::optional<Line> trim_nan(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    auto ok = [&](std::size_t i) { return std::isfinite(x[i]) && std::isfinite(y[i]); };
    std::size_t i0 = 0;
    while (i0 < n && !ok(i0))
        ++i0;
    if (i0 == n)
        return std::nullopt;
    std::size_t i1 = n;
    while (!ok(i1 - 1))
        --i1;
    return Line{Vec(x.data() + i0, x.data() + i1), Vec(y.data() + i0, y.data() + i1)};
}

namespace {

// The library refuses a (P, T) state within 1e-6 of the saturation pressure, and the
// single-phase ends beside the dome lie at or inside that margin (the liquid end of an isotherm
// mostly), so the line would break exactly where it should meet the saturation line. Such an
// end point, when the library gave nothing there, takes the saturated state at the two-phase
// end next to it, which lies within that same hair of it.
void close_saturation_joins(const std::vector<IsolineSegment>& segs, std::vector<Line>& pieces) {
    auto two_phase = [&](std::size_t k) { return segs[k].var == "Q" || segs[k].var == "PQ"; };
    auto fill = [](Line& to, std::size_t i, const Line& from, std::size_t j) {
        const bool missing = !std::isfinite(to.first[i]) || !std::isfinite(to.second[i]);
        if (missing && std::isfinite(from.first[j]) && std::isfinite(from.second[j])) {
            to.first[i] = from.first[j];
            to.second[i] = from.second[j];
        }
    };
    for (std::size_t k = 1; k < segs.size(); ++k) {
        Line& before = pieces[k - 1];
        Line& after = pieces[k];
        if (before.first.empty() || after.first.empty() || two_phase(k - 1) == two_phase(k))
            continue;
        if (two_phase(k))
            fill(before, before.first.size() - 1, after, 0); // liquid end, saturated liquid
        else
            fill(after, 0, before, before.first.size() - 1); // vapour start, saturated vapour
    }
}

} // namespace

std::optional<Line> isoline(const FluidDescriptor& fluid, std::string_view family, double value,
                            std::string_view xk, std::string_view yk, const DiagramRange& rng,
                            const FluidInfo& info, Engine& engine) {
    const auto keys = axis_keys(xk, yk);
    const std::string fam(family);

    std::vector<IsolineSegment> segs;
    if (fam == "T")
        segs = segments_isotherm(fluid, value, rng, tcrit_of(info), engine);
    else if (fam == "P")
        segs = segments_isobar(fluid, value, rng, pcrit_of(info), engine);
    else if (fam == "Q") {
        // Without a critical pressure there is no grid for a quality line.
        const auto pc = pcrit_of(info);
        if (!pc)
            return std::nullopt;
        segs.push_back({"P", quality_line_pressures(*pc, rng), {}, "Q", value});
    } else if (fam == "H" || fam == "S")
        segs.push_back({"P", geomspace(rng.Pmax, rng.Pmin, 2 * N_SEG), {}, fam, value});
    else if (fam == "D")
        segs.push_back({"T", linspace(rng.Tmin, rng.Tmax, 2 * N_SEG), {}, "D", value});
    else
        throw FluidError("unknown_family", fam);

    std::vector<Line> pieces(segs.size());
    for (std::size_t k = 0; k < segs.size(); ++k) {
        if (segs[k].grid.empty())
            continue;
        const auto r = evaluate_segment(fluid, segs[k], keys, engine);
        const auto& T = r["T"];
        const auto& P = r["P"];
        const auto& xs = r[xk];
        const auto& ys = r[yk];
        auto& [x, y] = pieces[k];
        for (std::size_t i = 0; i < T.size(); ++i) {
            // The window is tested on the state's own T and P, not on the axis values; a NaN
            // temperature or pressure fails every comparison and so lies outside.
            const bool inside = T[i] >= rng.Tmin * 0.999999 && T[i] <= rng.Tmax * 1.000001 &&
                                P[i] >= rng.Pmin * 0.999999 && P[i] <= rng.Pmax * 1.000001;
            x.push_back(inside ? xs[i] : NaN);
            y.push_back(inside ? ys[i] : NaN);
        }
    }
    close_saturation_joins(segs, pieces);

    Vec x, y;
    for (const auto& [px, py] : pieces) {
        x.insert(x.end(), px.begin(), px.end());
        y.insert(y.end(), py.begin(), py.end());
    }
    return trim_nan(x, y);
}

std::vector<double> dome_temperatures(double t_lo, double t_c, int n) {
    Vec T = linspace(0.0, 1.0, n);
    for (double& u : T) {
        const double w = 1.0 - u;
        // No point on the critical point itself, where the saturated states are undefined.
        u = t_c - (t_c - t_lo) * (w * w * w) * 0.9999999 - t_c * 1e-07;
    }
    return T;
}

DiagramData prop_t(const FluidDescriptor& fluid, const DiagramRequest& request,
                   const DiagramRange& rng, const FluidInfo& info, Engine& engine) {
    const std::string& prop = request.prop;
    if (std::find(PROP_T_KEYS.begin(), PROP_T_KEYS.end(), prop) == PROP_T_KEYS.end())
        throw FluidError("unknown_property", prop);

    Vec pressures;
    const Vec requested = request.pressures.empty() ? Vec{100000.0} : request.pressures;
    for (double p : requested)
        if (p > 0) // drops zero, negative and NaN (a "none" entry) alike
            pressures.push_back(p);
    if (pressures.empty())
        throw FluidError("bad_range");

    std::optional<double> pc;
    if (!is_incompressible(fluid))
        pc = given_nonzero(pcrit_of(info));

    DiagramData out{"prop_t", "T", prop, false, false, rng, std::nullopt, {}};
    for (double p : pressures) {
        Vec T = linspace(rng.Tmin, rng.Tmax, 3 * N_SEG);
        Vec y = evaluate(fluid, "P", {p}, "T", T, {prop}, engine)[prop];
        if (const auto sat = bubble_and_dew(fluid, "P", p, pc, "T", engine)) {
            const auto [TL, TV] = *sat;
            // Blank the glide of a mixture, and put one NaN point at the bubble temperature
            // so a pure fluid's liquid and vapour branches are not joined.
            for (std::size_t i = 0; i < T.size(); ++i)
                if (TL * 0.999999 < T[i] && T[i] < TV * 1.000001)
                    y[i] = NaN;
            const auto at = std::lower_bound(T.begin(), T.end(), TL) - T.begin();
            T.insert(T.begin() + at, TL);
            y.insert(y.begin() + at, NaN);
        }
        if (auto line = trim_nan(T, y))
            out.isolines.push_back({"P", p, std::move(line->first), std::move(line->second)});
    }
    return out;
}

} // namespace detail

// --- public ------------------------------------------------------------------------------------

std::vector<std::string> types_for(const FluidDescriptor& fluid) {
    if (is_incompressible(fluid))
        return {"prop_t"};
    return {DIAGRAM_TYPES.begin(), DIAGRAM_TYPES.end()};
}

std::vector<std::string> families_for(std::string_view dtype) {
    const DiagramAxes* axes = find_axes(dtype);
    if (!axes)
        return {};
    const bool has_volume = axes->x == "v" || axes->y == "v";
    std::vector<std::string> out;
    for (auto f : FAMILIES) {
        if (f == axes->x || f == axes->y || (has_volume && f == "D"))
            continue;
        out.emplace_back(f);
    }
    return out;
}

DiagramRange default_range(const FluidDescriptor& fluid, Engine& engine) {
    return detail::default_range(fluid, fluid_info(fluid, engine), engine);
}

std::optional<SaturationDome> saturation_dome(const FluidDescriptor& fluid, std::string_view xk,
                                              std::string_view yk, const DiagramRange& rng,
                                              const FluidInfo& info, Engine& engine) {
    const auto tc = tcrit_of(info);
    if (!tc)
        return std::nullopt;
    double t_lo = detail::sat_scalar(fluid, "P", rng.Pmin, 0.0, "T", engine).value_or(rng.Tmin);
    t_lo = std::max(t_lo, rng.Tmin);
    if (t_lo >= *tc)
        return std::nullopt;

    const Vec T = detail::dome_temperatures(t_lo, *tc);
    const auto keys = axis_keys(xk, yk);
    const auto liq = evaluate(fluid, "T", T, "Q", {0.0}, keys, engine);
    const auto vap = evaluate(fluid, "T", T, "Q", {1.0}, keys, engine);

    SaturationDome dome;
    if (const auto rhoc = detail::given_nonzero(info.heos()->rhocrit)) {
        const auto c = evaluate(fluid, "T", {*tc}, "D", {*rhoc}, keys, engine);
        const double cx = c[xk].at(0);
        const double cy = c[yk].at(0);
        if (std::isfinite(cx) && std::isfinite(cy))
            dome.crit = std::pair{cx, cy};
    }

    // One unbroken line: points the library cannot compute are dropped, not left as breaks.
    auto add = [&dome](double px, double py) {
        if (std::isfinite(px) && std::isfinite(py)) {
            dome.x.push_back(px);
            dome.y.push_back(py);
        }
    };
    const auto &lx = liq[xk], &ly = liq[yk];
    for (std::size_t i = 0; i < lx.size(); ++i)
        add(lx[i], ly[i]);
    if (dome.crit)
        add(dome.crit->first, dome.crit->second);
    const auto &vx = vap[xk], &vy = vap[yk];
    for (std::size_t i = vx.size(); i-- > 0;)
        add(vx[i], vy[i]);
    return dome;
}

std::vector<double> auto_values(const FluidDescriptor& fluid, std::string_view family,
                                const DiagramRange& rng, const UnitChoice& units, int n,
                                Engine& engine) {
    if (family == "Q")
        return {QUALITY_VALUES.begin(), QUALITY_VALUES.end()};

    const std::string q = quantity_of(family);
    const std::string& u = units[q];
    // Round in the unit the user reads, returned in SI.
    auto round_values = [&](double lo, double hi, bool logarithmic) {
        const double dlo = from_si(lo, q, u);
        const double dhi = from_si(hi, q, u);
        Vec vals = to_si(logarithmic ? nice_log(dlo, dhi, n) : nice_linear(dlo, dhi, n), q, u);
        for (double& v : vals)
            v += 0.0; // -0.0 (from a rounded-up negative bound) becomes 0
        return vals;
    };
    if (family == "T")
        return round_values(rng.Tmin, rng.Tmax, false);
    if (family == "P")
        return round_values(rng.Pmin, rng.Pmax, true);

    // H, S, D: the span between the cold high-pressure and the hot low-pressure corner.
    const auto corners = evaluate(fluid, "T", {rng.Tmin, rng.Tmax}, "P", {rng.Pmax, rng.Pmin},
                                  {std::string(family)}, engine)[family];
    if (!std::isfinite(corners[0]) || !std::isfinite(corners[1]))
        return {};
    const double lo = std::min(corners[0], corners[1]);
    const double hi = std::max(corners[0], corners[1]);
    return round_values(lo, hi, family == "D");
}

DiagramData compute_diagram(const DiagramRequest& request, Engine& engine) {
    if (request.n_lines > MAX_LINES_PER_FAMILY)
        throw std::invalid_argument(
            "compute_diagram: n_lines = " + std::to_string(request.n_lines) + ", at most " +
            std::to_string(MAX_LINES_PER_FAMILY) + " lines per family");
    const FluidDescriptor& fluid = request.fluid;
    const std::string& dtype = request.type;
    if (!contains(types_for(fluid), dtype))
        throw FluidError("diagram_not_supported", dtype);

    const UnitChoice units = resolve_units(request.units);

    // The fluid's basic data costs a dozen library calls: read it once for the whole diagram.
    const FluidInfo info = fluid_info(fluid, engine);
    DiagramRange rng = detail::default_range(fluid, info, engine);
    if (request.range) {
        const RangeOverrides& o = *request.range;
        rng.Tmin = o.Tmin.value_or(rng.Tmin);
        rng.Tmax = o.Tmax.value_or(rng.Tmax);
        rng.Pmin = o.Pmin.value_or(rng.Pmin);
        rng.Pmax = o.Pmax.value_or(rng.Pmax);
    }
    // Written so that NaN fails each test. An infinite bound would pass the order tests but
    // give grids of inf and NaN, so families would vanish without a word: refuse it too.
    const bool finite = std::isfinite(rng.Tmin) && std::isfinite(rng.Tmax) &&
                        std::isfinite(rng.Pmin) && std::isfinite(rng.Pmax);
    if (!(rng.Tmin > 0) || !(rng.Tmin < rng.Tmax) || !(rng.Pmin > 0) || !(rng.Pmin <= rng.Pmax) ||
        !finite)
        throw FluidError("bad_range");

    if (dtype == "prop_t")
        return detail::prop_t(fluid, request, rng, info, engine);

    if (!(rng.Pmin < rng.Pmax))
        throw FluidError("bad_range");

    const DiagramAxes& axes = *find_axes(dtype);
    DiagramData out{
        dtype, std::string(axes.x), std::string(axes.y), axes.xlog, axes.ylog, rng, std::nullopt,
        {}};
    out.dome = saturation_dome(fluid, axes.x, axes.y, rng, info, engine);

    const auto families = request.families ? *request.families : default_families_of(dtype);
    const auto offered = families_for(dtype);
    for (const auto& family : families) {
        if (!contains(offered, family))
            continue;
        const auto custom = std::find_if(request.values.begin(), request.values.end(),
                                         [&](const auto& e) { return e.first == family; });
        const Vec values = custom != request.values.end() && custom->second
                               ? *custom->second
                               : auto_values(fluid, family, rng, units, request.n_lines, engine);
        for (double value : values) {
            auto line = detail::isoline(fluid, family, value, axes.x, axes.y, rng, info, engine);
            if (!line)
                continue;
            // A logarithmic axis has no place for zero or negative values.
            auto blank_nonpositive = [](Vec& v) {
                for (double& e : v)
                    if (!(e > 0))
                        e = NaN;
            };
            if (axes.xlog)
                blank_nonpositive(line->first);
            if (axes.ylog)
                blank_nonpositive(line->second);
            out.isolines.push_back(
                {family, value, std::move(line->first), std::move(line->second)});
        }
    }
    return out;
}

} // namespace kelvaris::core
