#include "core/humid_air/process.h"

#include "core/arrays.h"
#include "core/errors.h"
#include "core/grids.h"
#include "core/properties.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kelvaris::core::humid_air {

using detail::ha;
using detail::hw_state;
using detail::state_from;
using detail::water_h;

namespace {

double required(const std::optional<double>& v, const char* key) {
    if (!v)
        throw std::invalid_argument(std::string("humid air process: missing ") + key);
    return *v;
}

// An inlet value the process cannot do without; none means the inlet is outside the model.
double inlet_value(const std::optional<double>& v) {
    if (!v)
        throw FluidError("out_of_range");
    return *v;
}

// Dry-air mass flow [kg/s] of a volume flow. Without a flow the volume is never read; a flow
// over an inlet without a usable volume would otherwise give a silent zero balance.
double dry_air_flow(double flow, const std::optional<double>& V) {
    if (flow == 0.0)
        return 0.0;
    if (!V || !(*V > 0.0))
        throw FluidError("out_of_range");
    return flow / *V;
}

// [J/kg] The water or steam a process adds or removes, at a temperature that comes from the
// user or a file: a temperature the library refuses (spray water above the critical point) is
// the process's error, with the library's reason, not a fault of the program.
double water_enthalpy(double T, std::string_view phase, Engine& engine) {
    try {
        return water_h(T, phase, engine);
    } catch (const LibraryError& refusal) {
        throw FluidError("out_of_range", core::detail::refusal_reason(refusal));
    }
}

ProcessResult result_of(HumidAirState s, ProcessBalance balance) {
    return {s.props, s.fog, balance, std::move(s.warnings)};
}

ProcessResult heat(const ProcessRequest& r, double m, Engine& engine) {
    const double T2 = required(r.T2, "T2");
    // Dry air has no dew point; the outlet's own supersaturation test still catches water.
    if (r.in.TDP && T2 < *r.in.TDP)
        throw FluidError("condensation");
    const double W1 = inlet_value(r.in.W);
    const double h1 = inlet_value(r.in.H);
    HumidAirState out = state_from(HaKey::T, T2, HaKey::W, W1, r.P, engine);
    ProcessBalance b;
    b.m_da = m;
    b.Q = m * (*out.props.H - h1);
    b.Q_s = b.Q;
    return result_of(std::move(out), b);
}

constexpr int COIL_POINTS = 201;       // the coil line's sampling, which its interpolation follows
constexpr std::size_t COIL_STRIDE = 8; // 200 steps: 25 coarse ones

// Where on the coil line, straight in (h, W) from the inlet (f = 0) to saturated air at the
// surface (f = 1), the temperature falls to T2: interpolated between the two of its 201
// samples that enclose T2. The temperature falls along the line, so two library calls find
// them: every eighth sample, then the seven between the two of those that enclose T2. Where a
// sample cannot be evaluated, the whole line is evaluated and its finite samples interpolated.
double coil_fraction(double T2, double h1, double W1, double hs, double ws, double p,
                     Engine& engine) {
    const std::vector<double> f = linspace(0.0, 1.0, COIL_POINTS);
    auto temperature = [&](std::size_t first, std::size_t step, std::size_t count) {
        std::vector<double> h, w;
        for (std::size_t i = first; count > 0; i += step, --count) {
            h.push_back(h1 + f[i] * (hs - h1));
            w.push_back(W1 + f[i] * (ws - W1));
        }
        return ha(HaKey::T, HaKey::H, h, HaKey::W, w, p, engine);
    };
    auto all_finite = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    };
    // The first sample at or below T2 (the temperatures fall), none beyond the end.
    auto first_at_or_below = [&](const std::vector<double>& t) {
        return static_cast<std::size_t>(
            std::find_if(t.begin(), t.end(), [&](double x) { return x <= T2; }) - t.begin());
    };
    const std::size_t last = f.size() - 1;
    const std::vector<double> coarse = temperature(0, COIL_STRIDE, last / COIL_STRIDE + 1);
    if (all_finite(coarse)) {
        if (T2 <= coarse.back())
            return f[last];
        if (T2 >= coarse.front())
            return f[0];
        const std::size_t c = first_at_or_below(coarse) * COIL_STRIDE;
        std::vector<double> fine = temperature(c - COIL_STRIDE + 1, 1, COIL_STRIDE - 1);
        fine.insert(fine.begin(), coarse[c / COIL_STRIDE - 1]);
        fine.push_back(coarse[c / COIL_STRIDE]);
        if (all_finite(fine)) { // the segment, and the arithmetic, of the whole line
            const std::size_t a = first_at_or_below(fine);
            const std::size_t i = c - COIL_STRIDE + a;
            return arrays::interp(T2, {fine[a], fine[a - 1]}, {f[i], f[i - 1]});
        }
    }
    const std::vector<double> t = temperature(0, 1, f.size());
    const auto kept = arrays::where(t.size(), [&](std::size_t i) { return std::isfinite(t[i]); });
    if (kept.empty())
        throw FluidError("out_of_range"); // nothing to interpolate on
    // The temperature falls along the line; reversed, both sequences rise.
    std::vector<double> tr = arrays::take(t, kept), fr = arrays::take(f, kept);
    std::reverse(tr.begin(), tr.end());
    std::reverse(fr.begin(), fr.end());
    return arrays::interp(T2, tr, fr);
}

ProcessResult cool_dehum(const ProcessRequest& r, double m, Engine& engine) {
    const double T2 = required(r.T2, "T2");
    const double TS = required(r.TS, "TS");
    const double T1 = inlet_value(r.in.T);
    if (!(TS < T2 && T2 < T1))
        throw FluidError("coil_temperatures");
    const double W1 = inlet_value(r.in.W);
    const double h1 = inlet_value(r.in.H);
    const double p = r.P;
    const double ws = saturation_w(TS, p, engine);
    if (ws >= W1) { // the coil surface stays above the dew point: a dry coil
        ProcessRequest dry = r;
        dry.type = "heat";
        return process(dry, engine);
    }
    const double hs = ha(HaKey::H, HaKey::T, TS, HaKey::W, ws, p, engine);
    const double f2 = coil_fraction(T2, h1, W1, hs, ws, p, engine);
    const double W2 = W1 + f2 * (ws - W1);
    HumidAirState out = state_from(HaKey::T, T2, HaKey::W, W2, p, engine);
    const double h2 = *out.props.H;
    const double m_cond = m * (W1 - W2);
    ProcessBalance b;
    b.m_da = m;
    // The condensate leaves as liquid at the coil surface temperature.
    b.Q = m * (h2 - h1) + m_cond * water_enthalpy(TS, "liquid", engine);
    const double h_dry = ha(HaKey::H, HaKey::T, T2, HaKey::W, W1, p, engine);
    b.Q_s = m * (h_dry - h1);
    b.Q_l = b.Q - b.Q_s;
    b.m_w = -m_cond;
    return result_of(std::move(out), b);
}

ProcessResult mix(const ProcessRequest& r, double m, Engine& engine) {
    if (!r.in2)
        throw std::invalid_argument("humid air process: missing in2");
    const HumidAirProps& b2 = *r.in2;
    const double m2 = dry_air_flow(r.flow2, b2.V);
    if (m + m2 <= 0.0)
        throw FluidError("invalid_input");
    const double h1 = m == 0.0 ? 0.0 : inlet_value(r.in.H);
    const double W1 = m == 0.0 ? 0.0 : inlet_value(r.in.W);
    const double hb = m2 == 0.0 ? 0.0 : inlet_value(b2.H);
    const double Wb = m2 == 0.0 ? 0.0 : inlet_value(b2.W);
    const double H = (m * h1 + m2 * hb) / (m + m2);
    const double W = (m * W1 + m2 * Wb) / (m + m2);
    ProcessBalance b;
    b.m_da = m + m2;
    b.m_da1 = m;
    b.m_da2 = m2;
    return result_of(hw_state(H, W, r.P, engine), b);
}

// [kg/kg] Where the relative humidity `rh` (rising with w, at most 2) reaches RH2 on
// W1..W1 + 0.2, the inlet at W1 having RH1 < RH2. Regula falsi with the Illinois weighting,
// halving whenever two steps did not halve the bracket, to a bracket of 1e-15 of w: the point a
// bisection to double resolution finds, in about a tenth of its library calls. FluidError
// "rh_target" when even W1 + 0.2 stays below the target.
template <class Rh> double outlet_humidity(const Rh& rh, double W1, double RH1, double RH2) {
    double lo = W1, hi = W1 + 0.2;
    double f_lo = RH1 - RH2, f_hi = rh(hi) - RH2;
    if (f_hi < 0.0)
        throw FluidError("rh_target");
    int side = 0, slow = 0;
    bool halve = false;
    // 200 steps are never reached: at least every third step halves the bracket.
    for (int step = 0; step < 200 && hi - lo > 1e-15 * hi; ++step) {
        const double secant = (lo * f_hi - hi * f_lo) / (f_hi - f_lo);
        // A target of saturation sits where the curve ends (it is flat or jumps there): halved.
        const bool bisect = halve || RH2 >= 1.0 || !(secant > lo && secant < hi);
        const double w = bisect ? 0.5 * (lo + hi) : secant;
        const double f = rh(w) - RH2;
        const double width = hi - lo;
        halve = false;
        if (f < 0.0) {
            lo = w;
            f_lo = f;
            if (side < 0)
                f_hi *= 0.5;
            side = -1;
        } else {
            hi = w;
            f_hi = f;
            if (side > 0)
                f_lo *= 0.5;
            side = 1;
        }
        slow = hi - lo > 0.5 * width ? slow + 1 : 0;
        if (slow >= 2) {
            halve = true;
            slow = 0;
        }
    }
    return 0.5 * (lo + hi);
}

ProcessResult humidify(const ProcessRequest& r, double m, Engine& engine) {
    const double RH2 = required(r.RH2, "RH2");
    const double RH1 = inlet_value(r.in.RH);
    if (!(RH1 < RH2 && RH2 <= 1.0))
        throw FluidError("rh_target");
    const double W1 = inlet_value(r.in.W);
    const double h1 = inlet_value(r.in.H);
    const double p = r.P;
    double h_add = 0.0; // [J/kg] enthalpy of the water or steam added
    if (r.type == "adiabatic") {
        const double Tw = r.TW && *r.TW != 0.0 ? *r.TW : inlet_value(r.in.TWB);
        h_add = water_enthalpy(Tw, "liquid", engine);
    } else {
        h_add = water_enthalpy(r.TSTEAM.value_or(373.15), "vapor", engine);
    }
    // The operating line h(w) = h1 + (w − W1)·h_add; a point the model cannot evaluate lies
    // beyond every admissible target.
    auto rh = [&](double w) {
        const double v = ha(HaKey::RH, HaKey::H, h1 + (w - W1) * h_add, HaKey::W, w, p, engine);
        return std::isfinite(v) ? v : 2.0;
    };
    const double W2 = outlet_humidity(rh, W1, RH1, RH2);
    HumidAirState out = hw_state(h1 + (W2 - W1) * h_add, W2, p, engine);
    ProcessBalance b;
    b.m_da = m;
    b.m_w = m * (W2 - W1);
    b.Q = b.m_w * h_add;
    const double h_dry = ha(HaKey::H, HaKey::T, *out.props.T, HaKey::W, W1, p, engine);
    b.Q_s = m * (h_dry - h1);
    b.Q_l = b.Q - b.Q_s;
    return result_of(std::move(out), b);
}

} // namespace

ProcessResult process(const ProcessRequest& params, Engine& engine) {
    const double m = dry_air_flow(params.flow, params.in.V);
    const std::string& type = params.type;
    if (type == "heat")
        return heat(params, m, engine);
    if (type == "cool_dehum")
        return cool_dehum(params, m, engine);
    if (type == "mix")
        return mix(params, m, engine);
    if (type == "adiabatic" || type == "steam")
        return humidify(params, m, engine);
    throw FluidError("unknown_process", type);
}

} // namespace kelvaris::core::humid_air
