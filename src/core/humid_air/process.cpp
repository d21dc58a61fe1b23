#include "core/humid_air/process.h"

#include "core/arrays.h"
#include "core/errors.h"
#include "core/grids.h"
#include "core/properties.h"

#include <algorithm>
#include <array>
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

} // namespace

ProcessResult detail::heating(const ProcessRequest& r, double m, Engine& engine) {
    const double T2 = r.params.T2.value();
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

namespace {

constexpr int COIL_POINTS = 201; // the coil line's sampling, which its interpolation follows
// Every 40th sample, then every 8th, then each one, within the step that encloses T2.
constexpr auto COIL_STRIDES = std::to_array<std::size_t>({40, 8, 1});

// The coil line: straight in (h, W) from the inlet (f = 0) to saturated air at the surface
// (f = 1), sampled at COIL_POINTS fractions.
struct CoilLine {
    double T1, h1, W1; // the inlet
    double TS, hs, ws; // saturated air at the surface
    std::vector<double> f = linspace(0.0, 1.0, COIL_POINTS);

    // The library's temperatures of `count` samples, from `first` on, `step` apart.
    std::vector<double> temperatures(std::size_t first, std::size_t step, std::size_t count,
                                     double p, Engine& engine) const {
        std::vector<double> h, w;
        for (std::size_t i = first; count > 0; i += step, --count) {
            h.push_back(h1 + f[i] * (hs - h1));
            w.push_back(W1 + f[i] * (ws - W1));
        }
        return ha(HaKey::T, HaKey::H, h, HaKey::W, w, p, engine);
    }
};

// The samples lo < hi = lo + 1 whose temperatures enclose T2: t_lo > T2 ≥ t_hi.
struct CoilStep {
    std::size_t lo, hi;
    double t_lo, t_hi;
};

bool all_finite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// [K] Dry-bulb temperature of humid air from the textbook enthalpy
// h = 1006·t + W·(2 501 000 + 1860·t), t in °C: within a fraction of a kelvin of the model.
double textbook_temperature(double h, double W) {
    return 273.15 + (h - 2501e3 * W) / (1006.0 + 1860.0 * W);
}

// The first sample at which the textbook temperature, shifted to meet the inlet's and the
// surface's temperatures at the ends of the line, falls to T2 or below.
std::size_t guessed_sample(const CoilLine& line, double T2) {
    const double at_inlet = line.T1 - textbook_temperature(line.h1, line.W1);
    const double at_surface = line.TS - textbook_temperature(line.hs, line.ws);
    std::size_t k = 0;
    for (; k < line.f.size(); ++k) {
        const double f = line.f[k];
        const double t = textbook_temperature(line.h1 + f * (line.hs - line.h1),
                                              line.W1 + f * (line.ws - line.W1)) +
                         at_inlet + f * (at_surface - at_inlet);
        if (t <= T2)
            break;
    }
    return k;
}

// The step that encloses T2 among the few samples around the guessed one, in one library
// call; none when the guess misses, a sample cannot be evaluated, or T2 lies at an end of the
// line (the strided search decides those).
std::optional<CoilStep> guessed_step(const CoilLine& line, double T2, double p, Engine& engine) {
    const std::size_t k = guessed_sample(line, T2);
    const std::size_t last = line.f.size() - 1;
    const std::size_t first = k >= 2 ? k - 2 : 0;
    const std::size_t end = std::min(last, k + 1);
    if (end <= first)
        return std::nullopt;
    const std::vector<double> t = line.temperatures(first, 1, end - first + 1, p, engine);
    if (!all_finite(t))
        return std::nullopt;
    for (std::size_t j = 1; j < t.size(); ++j)
        if (t[j - 1] > T2 && T2 >= t[j])
            return CoilStep{first + j - 1, first + j, t[j - 1], t[j]};
    return std::nullopt;
}

// Where on the coil line the temperature falls to T2: interpolated between the two of its
// 201 samples that enclose T2. The samples around a guess of that step come first; when the
// guess misses, the temperature's fall along the line lets three library calls of a few
// samples each find them (every 40th sample, then every 8th and every one within the step
// that encloses T2). Where a sample cannot be evaluated, the whole line is evaluated and its
// finite samples interpolated.
double coil_fraction(double T2, const CoilLine& line, double p, Engine& engine) {
    const std::vector<double>& f = line.f;
    if (const auto step = guessed_step(line, T2, p, engine))
        return arrays::interp(T2, {step->t_hi, step->t_lo}, {f[step->hi], f[step->lo]});
    const std::size_t last = f.size() - 1;
    // The samples lo..hi enclose T2 (t[lo] > T2 ≥ t[hi]) once the first level has them.
    std::size_t lo = 0, hi = last;
    double t_lo = 0.0, t_hi = 0.0;
    bool sampled = true;
    for (std::size_t level = 0; sampled && level < COIL_STRIDES.size(); ++level) {
        const std::size_t stride = COIL_STRIDES[level];
        std::vector<double> t;
        if (level == 0) {
            t = line.temperatures(0, stride, last / stride + 1, p, engine);
        } else {
            t = line.temperatures(lo + stride, stride, (hi - lo) / stride - 1, p, engine);
            t.insert(t.begin(), t_lo);
            t.push_back(t_hi);
        }
        sampled = all_finite(t);
        if (!sampled)
            break;
        if (level == 0 && T2 <= t.back())
            return f[last];
        if (level == 0 && T2 >= t.front())
            return f[0];
        // The first sample at or below T2 (the temperatures fall).
        const auto k = static_cast<std::size_t>(
            std::find_if(t.begin(), t.end(), [&](double x) { return x <= T2; }) - t.begin());
        const std::size_t first = lo;
        lo = first + (k - 1) * stride;
        hi = first + k * stride;
        t_lo = t[k - 1];
        t_hi = t[k];
    }
    if (sampled) // the segment, and the arithmetic, of the whole line
        return arrays::interp(T2, {t_hi, t_lo}, {f[hi], f[lo]});
    const std::vector<double> t = line.temperatures(0, 1, f.size(), p, engine);
    const auto kept = arrays::where(t.size(), [&](std::size_t i) { return std::isfinite(t[i]); });
    if (kept.empty())
        throw FluidError("out_of_range"); // nothing to interpolate on
    // The temperature falls along the line; reversed, both sequences rise.
    std::vector<double> tr = arrays::take(t, kept), fr = arrays::take(f, kept);
    std::reverse(tr.begin(), tr.end());
    std::reverse(fr.begin(), fr.end());
    return arrays::interp(T2, tr, fr);
}

} // namespace

ProcessResult detail::cooling_coil(const ProcessRequest& r, double m, Engine& engine) {
    const double T2 = r.params.T2.value();
    const double TS = r.params.TS.value();
    const double T1 = inlet_value(r.in.T);
    if (!(TS < T2 && T2 < T1))
        throw FluidError("coil_temperatures");
    const double W1 = inlet_value(r.in.W);
    const double h1 = inlet_value(r.in.H);
    const double p = r.P;
    const double ws = saturation_w(TS, p, engine);
    if (ws >= W1) // the coil surface stays above the dew point: a dry coil
        return heating(r, m, engine);
    const double hs = ha(HaKey::H, HaKey::T, TS, HaKey::W, ws, p, engine);
    const double f2 = coil_fraction(T2, CoilLine{T1, h1, W1, TS, hs, ws}, p, engine);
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

ProcessResult detail::mixing(const ProcessRequest& r, double m, Engine& engine) {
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

namespace {

// A root's bracket [a, b], its values of opposite signs, narrowed by regula falsi with the
// Illinois weighting (the end that stays has its value halved, so both ends move).
struct FalsiBracket {
    double a, g_a, b, g_b;
    int side = 0;

    // The secant's zero, or the middle where the secant leaves the bracket.
    double secant() const {
        const double x = (a * g_b - b * g_a) / (g_b - g_a);
        return x > std::min(a, b) && x < std::max(a, b) ? x : middle();
    }
    double middle() const { return 0.5 * (a + b); }
    double width() const { return std::abs(b - a); }

    // A value of a's sign replaces a (zero counts as a's where g_a > 0), any other b.
    void take(double x, double g) {
        if ((g < 0.0) == (g_a < 0.0)) {
            a = x;
            g_a = g;
            if (side < 0)
                g_b *= 0.5;
            side = -1;
        } else {
            b = x;
            g_b = g;
            if (side > 0)
                g_a *= 0.5;
            side = 1;
        }
    }
};

// [kg/kg] Where the relative humidity `rh` (rising with w, at most 2) reaches RH2 on
// W1..W1 + 0.2, the inlet at W1 having RH1 < RH2: the crossing a bisection to double resolution
// finds. Regula falsi, halving whenever two steps did not halve the bracket, to a bracket of
// 1e-15 of w; a target of saturation, where the curve ends (flat or jumping), only by halving.
// FluidError "rh_target" when even W1 + 0.2 stays below the target.
template <class Rh> double outlet_humidity(const Rh& rh, double W1, double RH1, double RH2) {
    FalsiBracket w{W1, RH1 - RH2, W1 + 0.2, rh(W1 + 0.2) - RH2};
    if (w.g_b < 0.0)
        throw FluidError("rh_target");
    int slow = 0;
    bool halve = RH2 >= 1.0;
    // 200 steps are never reached: at least every third step halves the bracket.
    for (int step = 0; step < 200 && w.width() > 1e-15 * w.b; ++step) {
        const double x = halve ? w.middle() : w.secant();
        const double width = w.width();
        w.take(x, rh(x) - RH2);
        slow = w.width() > 0.5 * width ? slow + 1 : 0;
        halve = RH2 >= 1.0 || slow >= 2;
        if (slow >= 2)
            slow = 0;
    }
    return w.middle();
}

// [K] The outlet temperature found on the target's humidity curve instead of along the line:
// there W(T, RH2) and h(T, W) are explicit in the model, many times cheaper than the line's
// humidity, and the outlet state needs no inversion. From the inlet temperature the search
// steps away (adiabatic air cools, steam warms it) until the curve crosses the line, then
// closes in by regula falsi to 1e-11 K. None where the curve leaves the model, or meets the
// line outside W1 < W ≤ W1 + 0.2: the line's own search decides then.
std::optional<double> outlet_on_target(double T1, double W1, double h1, double h_add, double RH2,
                                       double p, Engine& engine) {
    // The target curve's enthalpy over the line's at temperature T.
    auto gap = [&](double T) {
        const double W = ha(HaKey::W, HaKey::T, T, HaKey::RH, RH2, p, engine);
        return ha(HaKey::H, HaKey::T, T, HaKey::W, W, p, engine) - h1 - (W - W1) * h_add;
    };
    double a = T1, g_a = gap(a);
    if (!std::isfinite(g_a))
        return std::nullopt;
    const double away = g_a > 0.0 ? -1.0 : 1.0;
    double b = a, g_b = g_a;
    for (double step = 1.0; step <= 64.0 && (g_b > 0.0) == (g_a > 0.0); step *= 2.0) {
        a = b;
        g_a = g_b;
        b = a + away * step;
        g_b = gap(b);
        if (!std::isfinite(g_b))
            return std::nullopt;
    }
    if ((g_b > 0.0) == (g_a > 0.0))
        return std::nullopt;
    FalsiBracket T{a, g_a, b, g_b};
    for (int k = 0; k < 100 && T.width() > 1e-11; ++k) {
        const double x = T.secant();
        const double g = gap(x);
        if (!std::isfinite(g))
            return std::nullopt;
        if (g == 0.0)
            return x;
        T.take(x, g);
    }
    return T.middle();
}

// A humidifier that adds water or steam of enthalpy `added()` [J/kg] up to the target RH2.
template <class Added>
ProcessResult humidify(const ProcessRequest& r, double m, Engine& engine, const Added& added) {
    const double RH2 = r.params.RH2.value();
    const double RH1 = inlet_value(r.in.RH);
    if (!(RH1 < RH2 && RH2 <= 1.0))
        throw FluidError("rh_target");
    const double W1 = inlet_value(r.in.W);
    const double h1 = inlet_value(r.in.H);
    const double p = r.P;
    const double h_add = added();
    // The operating line h(w) = h1 + (w − W1)·h_add; a point the model cannot evaluate lies
    // beyond every admissible target.
    auto rh = [&](double w) {
        const double v = ha(HaKey::RH, HaKey::H, h1 + (w - W1) * h_add, HaKey::W, w, p, engine);
        return std::isfinite(v) ? v : 2.0;
    };
    std::optional<HumidAirState> out;
    double W2 = 0.0;
    // A target of saturation is where the curve ends; only the line reaches it.
    if (const auto T2 = RH2 < 1.0
                            ? outlet_on_target(inlet_value(r.in.T), W1, h1, h_add, RH2, p, engine)
                            : std::nullopt) {
        W2 = ha(HaKey::W, HaKey::T, *T2, HaKey::RH, RH2, p, engine);
        if (W2 > W1 && W2 <= W1 + 0.2)
            out = state_from(HaKey::T, *T2, HaKey::W, W2, p, engine);
    }
    if (!out) {
        W2 = outlet_humidity(rh, W1, RH1, RH2);
        out = hw_state(h1 + (W2 - W1) * h_add, W2, p, engine);
    }
    ProcessBalance b;
    b.m_da = m;
    b.m_w = m * (W2 - W1);
    b.Q = b.m_w * h_add;
    const double h_dry = ha(HaKey::H, HaKey::T, *out->props.T, HaKey::W, W1, p, engine);
    b.Q_s = m * (h_dry - h1);
    b.Q_l = b.Q - b.Q_s;
    return result_of(std::move(*out), b);
}

} // namespace

ProcessResult detail::water_humidifier(const ProcessRequest& r, double m, Engine& engine) {
    return humidify(r, m, engine, [&] {
        const double Tw = r.params.TW && *r.params.TW != 0.0 ? *r.params.TW : inlet_value(r.in.TWB);
        return water_enthalpy(Tw, "liquid", engine);
    });
}

ProcessResult detail::steam_humidifier(const ProcessRequest& r, double m, Engine& engine) {
    return humidify(r, m, engine, [&] {
        return water_enthalpy(r.params.TSTEAM.value_or(373.15), "vapor", engine);
    });
}

const std::optional<double>& param(const ProcessParams& params, std::string_view key) {
    for (const ProcessKind& kind : PROCESSES)
        for (const ProcessParameter& p : kind.parameters())
            if (p.key == key)
                return params.*p.member;
    throw std::invalid_argument("humid air process: no parameter " + std::string(key));
}

std::optional<double>& param(ProcessParams& params, std::string_view key) {
    return const_cast<std::optional<double>&>(param(std::as_const(params), key));
}

ProcessResult process(const ProcessRequest& r, Engine& engine) {
    const double m = dry_air_flow(r.flow, r.in.V);
    const ProcessKind* kind = find_process(r.type);
    if (!kind)
        throw FluidError("unknown_process", r.type);
    for (const ProcessParameter& p : kind->parameters())
        if (p.required && !(r.params.*p.member))
            throw std::invalid_argument("humid air process: missing " + std::string(p.key));
    return kind->calculate(r, m, engine);
}

} // namespace kelvaris::core::humid_air
