#include "core/humid_air/chart.h"

#include "core/arrays.h"
#include "core/errors.h"
#include "core/grids.h"
#include "core/units.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace kelvaris::core::humid_air {

using arrays::NaN;
using arrays::take;
using arrays::where;
using detail::ha;

namespace {

constexpr int GRID_POINTS = 400;     // temperatures of the chart's grid
constexpr int ISOTHERM_POINTS = 40;  // points of one isotherm
constexpr int ISENTHALP_POINTS = 25; // points of one Mollier enthalpy line

bool finite(double v) { return std::isfinite(v); }

bool wants(const std::vector<std::string>& families, std::string_view f) {
    return std::find(families.begin(), families.end(), f) != families.end();
}

// The saturated air along the chart's temperature grid, which every line family builds on.
struct SaturationData {
    std::vector<double> Tg; // [K] the grid, Tmin to Tmax
    std::vector<double> Ws; // [kg/kg] humidity ratio of saturated air at each Tg
    std::vector<double> Hs; // [J/kg] its enthalpy
    // The grid temperatures where both are finite, with their saturated W and h (W not cut
    // at Wmax), the enthalpy of dry air there and the linear model h = h0 + dh_dw·W between
    // dry and saturated air, from which the enthalpy, volume and wet-bulb lines are found.
    std::vector<double> Tl, Wl, hsl, h0, dh_dw;
};

// The chart being built: its pressure, upper edge, coordinates and engine.
struct ChartFrame {
    double P;     // [Pa]
    double Wmax;  // [kg/kg]
    double shear; // [J/kg] 0 unless Mollier
    bool mollier;
    bool psychro;
    Engine& engine;

    // Chart coordinates of (T, W) points; h evaluated when not given.
    ChartCurve xy(const std::vector<double>& T, const std::vector<double>& W,
                  const std::vector<double>* H = nullptr) const {
        if (psychro)
            return {T, W};
        std::vector<double> h = H ? *H : ha(HaKey::H, HaKey::T, T, HaKey::W, W, P, engine);
        ChartCurve c{W, std::move(h)};
        for (std::size_t i = 0; i < c.y.size(); ++i)
            c.y[i] -= shear * W[i];
        return c;
    }

    // Over the model's temperatures: the W at which base + slope·W reaches `level`, NaN
    // outside 0 ≤ W ≤ min(Wl, Wmax). Division by zero simply gives ±inf or NaN.
    std::vector<double> w_at(double level, const std::vector<double>& base,
                             const std::vector<double>& slope, const SaturationData& s) const {
        std::vector<double> w(base.size());
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double v = (level - base[i]) / slope[i];
            w[i] = v >= 0.0 && v <= s.Wl[i] && v <= Wmax ? v : NaN;
        }
        return w;
    }

    // Dry air (W = 0) at every temperature of T.
    std::vector<double> dry(HaKey output, const std::vector<double>& T) const {
        const double zero = 0.0;
        return ha(output, HaKey::T, T, HaKey::W, std::span<const double>(&zero, 1), P, engine);
    }
};

// Raises "bad_range" when no grid temperature has saturated air: the families would have no
// data to start from.
SaturationData saturation_data(const ChartFrame& f, double Tmin, double Tmax) {
    SaturationData s;
    s.Tg = linspace(Tmin, Tmax, GRID_POINTS);
    s.Ws = saturation_w(s.Tg, f.P, f.engine);
    s.Hs = ha(HaKey::H, HaKey::T, s.Tg, HaKey::W, s.Ws, f.P, f.engine);
    const auto model =
        where(s.Tg.size(), [&](std::size_t i) { return finite(s.Ws[i]) && finite(s.Hs[i]); });
    if (model.empty())
        throw FluidError("bad_range");
    s.Tl = take(s.Tg, model);
    s.Wl = take(s.Ws, model);
    s.hsl = take(s.Hs, model);
    s.h0 = f.dry(HaKey::H, s.Tl);
    s.dh_dw.resize(s.Tl.size());
    for (std::size_t i = 0; i < s.Tl.size(); ++i)
        s.dh_dw[i] = (s.hsl[i] - s.h0[i]) / s.Wl[i];
    return s;
}

// The saturation line may pass the upper edge by 0.01 %, so it reaches the window's top.
ChartCurve saturation_line(const ChartFrame& f, const SaturationData& s) {
    const auto kept = where(
        s.Tg.size(), [&](std::size_t i) { return finite(s.Ws[i]) && s.Ws[i] <= f.Wmax * 1.0001; });
    const std::vector<double> h = take(s.Hs, kept);
    return f.xy(take(s.Tg, kept), take(s.Ws, kept), &h);
}

// Isotherm values round in the display scale (T + offset), returned in K.
std::vector<double> isotherm_values(const ChartParams& params, double count) {
    const double off = params.units_T_offset;
    const double n = std::max(std::trunc(count), 2.0);
    std::vector<double> t_vals = nice_linear(params.Tmin + off, params.Tmax + off, n);
    for (double& t : t_vals)
        t -= off;
    return t_vals;
}

Isoline line_of(const char* family, double value, ChartCurve c) {
    return {family, value, std::move(c.x), std::move(c.y)};
}

// A line found from a linear model over the grid, where more than one point is inside the
// window.
void add_model_line(std::vector<Isoline>& lines, const char* family, double value,
                    const SaturationData& s, const std::vector<double>& w) {
    const auto idx = where(w.size(), [&](std::size_t i) { return finite(w[i]); });
    if (idx.size() > 1)
        lines.push_back(line_of(family, value, {take(s.Tl, idx), take(w, idx)}));
}

// Relative humidity 10 % … 90 %, over the grid up to the window's top; all nine in one call.
std::vector<Isoline> humidity_lines(const ChartFrame& f, const SaturationData& s) {
    std::vector<double> T, RH;
    for (int k = 1; k <= 9; ++k) {
        T.insert(T.end(), s.Tg.begin(), s.Tg.end());
        RH.insert(RH.end(), s.Tg.size(), k / 10.0);
    }
    const std::vector<double> all = ha(HaKey::W, HaKey::T, T, HaKey::RH, RH, f.P, f.engine);
    std::vector<Isoline> lines;
    for (int k = 1; k <= 9; ++k) {
        const auto from =
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(k - 1) * s.Tg.size());
        const std::vector<double> W(all.begin() + from,
                                    all.begin() + from + static_cast<std::ptrdiff_t>(s.Tg.size()));
        const auto idx =
            where(W.size(), [&](std::size_t i) { return finite(W[i]) && W[i] <= f.Wmax; });
        if (idx.size() > 2)
            lines.push_back(line_of("RH", k / 10.0, f.xy(take(s.Tg, idx), take(W, idx))));
    }
    return lines;
}

// From dry air up to saturation or the window's top; all isotherms in one call per value.
std::vector<Isoline> isotherms(const ChartFrame& f, const std::vector<double>& t_vals) {
    const std::vector<double> ws = saturation_w(t_vals, f.P, f.engine);
    std::vector<double> T, W;
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < t_vals.size(); ++i) {
        if (!finite(ws[i]))
            continue;
        drawn.push_back(i);
        const std::vector<double> w = linspace(0.0, std::min(ws[i], f.Wmax), ISOTHERM_POINTS);
        W.insert(W.end(), w.begin(), w.end());
        T.insert(T.end(), w.size(), t_vals[i]);
    }
    const ChartCurve all = f.xy(T, W);
    std::vector<Isoline> lines;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const auto from = static_cast<std::ptrdiff_t>(k * ISOTHERM_POINTS);
        const auto to = from + ISOTHERM_POINTS;
        lines.push_back(line_of("T", t_vals[drawn[k]],
                                {{all.x.begin() + from, all.x.begin() + to},
                                 {all.y.begin() + from, all.y.begin() + to}}));
    }
    return lines;
}

// In Mollier coordinates a line of constant h is straight: from the axis W = 0 (or, too hot
// for it, from the highest isotherm) to saturation or the window's top.
std::optional<Isoline> mollier_isenthalp(const ChartFrame& f, const SaturationData& s, double h) {
    const std::size_t last = s.Tl.size() - 1;
    if (h < s.hsl[0])
        return std::nullopt; // it would meet saturation below the window
    const double w_end = h <= s.hsl[last] ? arrays::interp(h, s.hsl, s.Wl) : s.Wl[last];
    const double w0 = h <= s.h0[last] ? 0.0 : f.w_at(h, s.h0, s.dh_dw, s)[last];
    if (!finite(w0) || w0 >= w_end)
        return std::nullopt;
    ChartCurve c{linspace(w0, std::min(w_end, f.Wmax), ISENTHALP_POINTS), {}};
    for (double w : c.x)
        c.y.push_back(h - f.shear * w);
    return line_of("H", h, std::move(c));
}

// About 14 lines stepped in kJ/kg, from dry air at the coldest temperature to the highest
// enthalpy of the window's upper boundary.
std::vector<Isoline> enthalpy_lines(const ChartFrame& f, const SaturationData& s) {
    std::vector<double> top(s.Tl.size()); // enthalpy along the chart's upper boundary
    for (std::size_t i = 0; i < top.size(); ++i)
        top[i] = s.h0[i] + std::min(s.Wl[i], f.Wmax) * s.dh_dw[i];
    std::vector<double> values = nice_linear(s.h0[0] / 1000.0, arrays::nanmax(top) / 1000.0, 14);
    std::vector<Isoline> lines;
    for (double v : values) {
        const double h = v * 1000.0;
        if (!f.mollier)
            add_model_line(lines, "H", h, s, f.w_at(h, s.h0, s.dh_dw, s));
        else if (auto line = mollier_isenthalp(f, s, h))
            lines.push_back(std::move(*line));
    }
    return lines;
}

// Psychrometric chart only: specific volume, linear in W between dry and saturated air.
std::vector<Isoline> volume_lines(const ChartFrame& f, const SaturationData& s) {
    const std::vector<double> vd = f.dry(HaKey::V, s.Tl);
    const std::vector<double> vs = ha(HaKey::V, HaKey::T, s.Tl, HaKey::W, s.Wl, f.P, f.engine);
    std::vector<double> dv_dw(vd.size()), top(vd.size());
    for (std::size_t i = 0; i < vd.size(); ++i) {
        dv_dw[i] = (vs[i] - vd[i]) / s.Wl[i];
        top[i] = vd[i] + std::min(s.Wl[i], f.Wmax) * dv_dw[i];
    }
    std::vector<Isoline> lines;
    for (double v : nice_linear(arrays::nanmin(vd), arrays::nanmax(top), 8))
        add_model_line(lines, "V", v, s, f.w_at(v, vd, dv_dw, s));
    return lines;
}

// Psychrometric chart only: the wet bulb at each isotherm value, from the linear model of
// h(T, W) + (ws_tw − W)·hw = hs_tw; no line reaches below its own temperature.
std::vector<Isoline> wet_bulb_lines(const ChartFrame& f, const SaturationData& s,
                                    const std::vector<double>& t_vals) {
    const std::vector<double> ws = saturation_w(t_vals, f.P, f.engine);
    const auto kept =
        where(ws.size(), [&](std::size_t i) { return finite(ws[i]) && ws[i] <= f.Wmax; });
    const std::vector<double> tw = take(t_vals, kept), ws_tw = take(ws, kept);
    const std::vector<double> hs_tw = ha(HaKey::H, HaKey::T, tw, HaKey::W, ws_tw, f.P, f.engine);
    std::vector<Isoline> lines;
    for (std::size_t k = 0; k < tw.size(); ++k) {
        const double hw = detail::water_h(tw[k], "liquid", f.engine);
        std::vector<double> slope(s.dh_dw.size());
        for (std::size_t i = 0; i < slope.size(); ++i)
            slope[i] = s.dh_dw[i] - hw;
        std::vector<double> w = f.w_at(hs_tw[k] - ws_tw[k] * hw, s.h0, slope, s);
        for (std::size_t i = 0; i < w.size(); ++i)
            if (s.Tl[i] < tw[k])
                w[i] = NaN; // the air is never colder than its wet bulb
        add_model_line(lines, "TWB", tw[k], s, w);
    }
    return lines;
}

// Mollier chart: where each isotherm meets the axis W = 0, for its label on the left axis.
std::vector<std::pair<double, double>> temperature_ticks(const ChartFrame& f,
                                                         const std::vector<double>& t_vals) {
    const std::vector<double> hy = f.dry(HaKey::H, t_vals);
    std::vector<std::pair<double, double>> ticks;
    for (std::size_t i = 0; i < t_vals.size(); ++i)
        if (finite(hy[i]))
            ticks.emplace_back(hy[i], t_vals[i]);
    return ticks;
}

// The isotherms are not level in Mollier coordinates (y rises with W above 0 °C and falls below
// it), so each end temperature is taken at dry air and at its top inside the window.
std::optional<std::pair<double, double>> mollier_y_range(const ChartFrame& f, double Tmin,
                                                         double Tmax) {
    std::vector<double> T, W;
    for (double t : {Tmin, Tmax}) {
        const double ws = saturation_w(t, f.P, f.engine);
        T.insert(T.end(), {t, t});
        W.insert(W.end(), {0.0, finite(ws) ? std::min(ws, f.Wmax) : 0.0});
    }
    const std::vector<double> y = f.xy(T, W).y;
    if (!std::all_of(y.begin(), y.end(), finite))
        return std::nullopt;
    return std::pair{std::min(y[0], y[1]), std::max(y[2], y[3])};
}

void append(std::vector<Isoline>& lines, std::vector<Isoline> more) {
    lines.insert(lines.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
}

// The families a chart draws: those asked for, else the isotherms, humidity and enthalpy lines.
std::vector<std::string> families_of(const ChartParams& params) {
    return params.families.value_or(std::vector<std::string>{"T", "RH", "H"});
}

} // namespace

double mollier_shear(double p, Engine& engine) {
    const double T = 273.15;
    const double w[] = {0.0, 0.001};
    const std::vector<double> h =
        ha(HaKey::H, HaKey::T, std::span<const double>(&T, 1), HaKey::W, w, p, engine);
    return (h[1] - h[0]) / 0.001;
}

ChartData chart(const ChartParams& params, Engine& engine) {
    const double P = params.P;
    if (!(params.Tmin < params.Tmax && params.Wmax > 0.0 && P > 0.0))
        throw FluidError("bad_range");
    // The isotherm count; a zero or NaN step, or one so small that the count is no sensible
    // number of lines, has none.
    const double count = (params.Tmax - params.Tmin) / params.temp_step;
    if (!finite(count) || count > NICE_MAX_COUNT)
        throw FluidError("bad_range");
    const std::vector<std::string> families = families_of(params);
    const bool mollier = params.type == "mollier";
    const bool psychro = params.type == "psychro";

    const double shear = mollier ? mollier_shear(P, engine) : 0.0;
    if (!finite(shear))
        throw FluidError("bad_range"); // every Mollier y would be NaN: a silently empty chart
    const ChartFrame frame{P, params.Wmax, shear, mollier, psychro, engine};
    const SaturationData sat = saturation_data(frame, params.Tmin, params.Tmax);
    const std::vector<double> t_vals = isotherm_values(params, count);

    ChartData data;
    data.type = params.type;
    data.P = P;
    data.shear = shear;
    data.range = {params.Tmin, params.Tmax, params.Wmax};
    data.sat = saturation_line(frame, sat);
    if (wants(families, "RH"))
        append(data.lines, humidity_lines(frame, sat));
    if (wants(families, "T"))
        append(data.lines, isotherms(frame, t_vals));
    if (wants(families, "H"))
        append(data.lines, enthalpy_lines(frame, sat));
    if (psychro && wants(families, "V"))
        append(data.lines, volume_lines(frame, sat));
    if (psychro && wants(families, "TWB"))
        append(data.lines, wet_bulb_lines(frame, sat, t_vals));
    if (mollier) {
        data.Tticks = temperature_ticks(frame, t_vals);
        data.yrange = mollier_y_range(frame, params.Tmin, params.Tmax);
    }
    return data;
}

// ---- Kept charts ------------------------------------------------------------------------

namespace {

constexpr std::size_t KEPT_CHARTS = 8;

bool same_window(const ChartParams& a, const ChartParams& b) {
    return a.type == b.type && a.P == b.P && a.Tmin == b.Tmin && a.Tmax == b.Tmax &&
           a.Wmax == b.Wmax && a.temp_step == b.temp_step && a.units_T_offset == b.units_T_offset;
}

bool includes(const std::vector<std::string>& have, const std::vector<std::string>& wanted) {
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](const std::string& f) { return wants(have, f); });
}

// A kept chart with only the lines of the families asked for; every family's lines are
// computed apart from the others, so leaving some out changes nothing of the rest.
ChartData with_families(ChartData data, const std::vector<std::string>& families) {
    std::erase_if(data.lines, [&](const Isoline& line) { return !wants(families, line.family); });
    return data;
}

} // namespace

ChartData ChartMemo::chart(const ChartParams& params, Engine& engine) {
    const std::vector<std::string> families = families_of(params);
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
        if (same_window(it->first, params) && includes(families_of(it->first), families))
            return with_families(it->second, families);
    ChartData data = humid_air::chart(params, engine);
    if (kept_.size() == KEPT_CHARTS)
        kept_.erase(kept_.begin());
    kept_.emplace_back(params, data);
    return data;
}

// ---- Chart coordinates ------------------------------------------------------------------

std::pair<double, double> to_chart_xy(const HumidAirProps& props, const ChartData& chart_data) {
    const double T = props.T.value_or(NaN);
    const double W = props.W.value_or(NaN);
    if (chart_data.type == "psychro")
        return {T, W};
    const double H = props.H.value_or(NaN);
    return {W, H - chart_data.shear * W};
}

ChartInput from_chart_xy(double x, double y, const ChartData& chart_data) {
    if (chart_data.type == "psychro")
        return {"T_W", {{HaKey::T, x}, {HaKey::W, y}}};
    return {"H_W", {{HaKey::H, y + chart_data.shear * x}, {HaKey::W, x}}};
}

} // namespace kelvaris::core::humid_air
