#include "core/humid_air.h"

#include "core/arrays.h"
#include "core/coolprop.h"
#include "core/errors.h"
#include "core/grids.h"
#include "core/units.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace kelvaris::core::humid_air {
namespace {

using arrays::finite_or_nan;
using arrays::NaN;
using arrays::take;
using arrays::where;

constexpr double kTriplePoint = 273.16;       // [K] water enthalpies are taken no lower
constexpr double kFreezing = 273.15;          // [K] below it a state carries "below_zero"
constexpr double kSaturatedSlack = 1.000000001; // W up to this factor of W_s counts saturated
const std::string kWater = "Water";

bool finite(double v) { return std::isfinite(v); }

// ---- Library access ---------------------------------------------------------------------

std::string library_name(HaKey key) {
    for (const auto& e : HA_NAMES)
        if (e.key == key)
            return std::string(e.name);
    throw std::invalid_argument("humid air: no library name for " + std::string(key_name(key)));
}

// One output over whole arrays. The library rejects the whole array as soon as one point is
// invalid, so a refusal is followed by a point-by-point pass that keeps the valid points.
std::vector<double> evaluate_output(const std::string& out, const std::string& in1,
                                    const std::vector<double>& a1, const std::string& in2,
                                    const std::vector<double>& a2, double p) {
    PropertyLibrary& lib = property_library();
    const std::size_t n = a1.size();
    auto point = [&](std::size_t i) {
        try {
            return finite_or_nan(lib.ha_props_si_scalar(out, in1, a1[i], "P", p, in2, a2[i]));
        } catch (const LibraryError&) {
            return NaN;
        }
    };
    // A single point needs no array: its refusal already is the point's NaN.
    if (n == 1)
        return {point(0)};
    std::vector<double> r;
    const std::vector<double> pa(n, p);
    try {
        r = lib.ha_props_si(out, in1, a1, "P", pa, in2, a2);
        for (double& v : r)
            v = finite_or_nan(v);
    } catch (const LibraryError&) {
        r.assign(n, NaN);
        for (std::size_t i = 0; i < n; ++i)
            r[i] = point(i);
    }
    return r;
}

// Enthalpy of saturated liquid water over an array, NaN per failed point.
std::vector<double> water_h_liquid(const std::vector<double>& T) {
    std::vector<double> t(T.size());
    for (std::size_t i = 0; i < T.size(); ++i)
        t[i] = std::max(T[i], kTriplePoint); // keeps NaN
    const std::vector<double> q(T.size(), 0.0);
    std::vector<double> h = property_library().props_si({"H"}, "T", t, "Q", q, kWater);
    for (double& v : h)
        v = finite_or_nan(v);
    return h;
}

std::optional<double> opt(double v) {
    if (finite(v))
        return v;
    return std::nullopt;
}

} // namespace

// ---- Keys -------------------------------------------------------------------------------

std::string_view key_name(HaKey key) {
    switch (key) {
    case HaKey::T: return "T";
    case HaKey::TWB: return "TWB";
    case HaKey::TDP: return "TDP";
    case HaKey::RH: return "RH";
    case HaKey::W: return "W";
    case HaKey::WS: return "WS";
    case HaKey::H: return "H";
    case HaKey::V: return "V";
    case HaKey::D: return "D";
    case HaKey::CP: return "CP";
    case HaKey::PW: return "PW";
    case HaKey::K: return "K";
    case HaKey::MU: return "MU";
    case HaKey::VHA: return "VHA";
    }
    return "?";
}

std::optional<HaKey> key_from_name(std::string_view name) {
    for (HaKey k : STATE_KEYS)
        if (key_name(k) == name)
            return k;
    if (name == "VHA")
        return HaKey::VHA;
    return std::nullopt;
}

std::string_view quantity_of(HaKey key) {
    for (const auto& e : QUANTITY)
        if (e.key == key)
            return e.name;
    throw std::invalid_argument("humid air: no unit quantity for " + std::string(key_name(key)));
}

namespace {
std::optional<double> HumidAirProps::* member_of(HaKey key) {
    switch (key) {
    case HaKey::T: return &HumidAirProps::T;
    case HaKey::TWB: return &HumidAirProps::TWB;
    case HaKey::TDP: return &HumidAirProps::TDP;
    case HaKey::RH: return &HumidAirProps::RH;
    case HaKey::W: return &HumidAirProps::W;
    case HaKey::WS: return &HumidAirProps::WS;
    case HaKey::H: return &HumidAirProps::H;
    case HaKey::V: return &HumidAirProps::V;
    case HaKey::D: return &HumidAirProps::D;
    case HaKey::CP: return &HumidAirProps::CP;
    case HaKey::PW: return &HumidAirProps::PW;
    case HaKey::K: return &HumidAirProps::K;
    case HaKey::MU: return &HumidAirProps::MU;
    case HaKey::VHA: break;
    }
    return nullptr;
}
} // namespace

std::optional<double> HumidAirProps::get(HaKey key) const {
    auto m = member_of(key);
    return m ? this->*m : std::nullopt;
}

void HumidAirProps::set(HaKey key, double value) {
    auto m = member_of(key);
    if (!m)
        throw std::invalid_argument("humid air: VHA is not part of a property record");
    this->*m = opt(value);
}

// ---- Property evaluation ----------------------------------------------------------------

double pressure_from_altitude(double z) {
    return 101325.0 * std::pow(1.0 - 2.25577e-5 * z, 5.25588);
}

std::vector<std::vector<double>> _ha(std::span<const HaKey> outputs, HaKey k1,
                                     std::span<const double> a1, HaKey k2,
                                     std::span<const double> a2, double p) {
    const std::string in1 = library_name(k1);
    const std::string in2 = library_name(k2);
    std::vector<std::string> names;
    for (HaKey o : outputs)
        names.push_back(library_name(o)); // every key is checked before the first call
    const auto [x1, x2] = arrays::broadcast(a1, a2);
    std::vector<std::vector<double>> result;
    if (x1.empty()) {
        result.assign(outputs.size(), {});
        return result;
    }
    for (const auto& name : names)
        result.push_back(evaluate_output(name, in1, x1, in2, x2, p));
    return result;
}

std::vector<double> _ha(HaKey output, HaKey k1, std::span<const double> a1, HaKey k2,
                        std::span<const double> a2, double p) {
    const HaKey outs[] = {output};
    return std::move(_ha(outs, k1, a1, k2, a2, p)[0]);
}

double _ha(HaKey output, HaKey k1, double v1, HaKey k2, double v2, double p) {
    return _ha(output, k1, std::span<const double>(&v1, 1), k2, std::span<const double>(&v2, 1),
               p)[0];
}

std::vector<double> saturation_w(std::span<const double> T, double p) {
    const double rh = 1.0;
    return _ha(HaKey::W, HaKey::T, T, HaKey::RH, std::span<const double>(&rh, 1), p);
}

double saturation_w(double T, double p) { return _ha(HaKey::W, HaKey::T, T, HaKey::RH, 1.0, p); }

double _water_h(double T, std::string_view phase) {
    const double q = phase == "liquid" ? 0.0 : 1.0;
    // std::max keeps a NaN T, so the library refuses it instead of a silent 273.16 K.
    return property_library().props_si_scalar("H", "T", std::max(T, kTriplePoint), "Q", q,
                                              kWater);
}

HumidAirProps _full_state(double T, double W, double p) {
    static constexpr HaKey outputs[] = {HaKey::TWB, HaKey::TDP, HaKey::RH, HaKey::H,
                                        HaKey::V,   HaKey::CP,  HaKey::PW, HaKey::K,
                                        HaKey::MU,  HaKey::VHA};
    const auto values = _ha(outputs, HaKey::T, std::span<const double>(&T, 1), HaKey::W,
                            std::span<const double>(&W, 1), p);
    HumidAirProps props;
    for (std::size_t i = 0; i + 1 < std::size(outputs); ++i)
        props.set(outputs[i], values[i][0]);
    props.set(HaKey::T, T);
    props.set(HaKey::W, W);
    props.set(HaKey::WS, saturation_w(T, p));
    const double vha = values.back()[0];
    props.set(HaKey::D, 1.0 / vha); // NaN stays NaN; 1/inf cannot occur (vha is finite or NaN)
    return props;
}

// ---- State from two inputs --------------------------------------------------------------

namespace {

const HaInputPair& input_pair(const std::string& name) {
    for (const auto& p : INPUT_PAIRS)
        if (p.name == name)
            return p;
    throw std::invalid_argument("humid air: unknown input pair " + name);
}

double value_of(const std::map<HaKey, double>& values, HaKey key) {
    auto it = values.find(key);
    if (it == values.end())
        throw std::invalid_argument("humid air: missing value " + std::string(key_name(key)));
    return it->second;
}

void check_input(HaKey key, double v) {
    if (!finite(v))
        throw FluidError("invalid_input");
    if (key == HaKey::RH && !(v >= 0.0 && v <= 1.0))
        throw FluidError("rh_range");
    if (key == HaKey::W && v < 0.0)
        throw FluidError("invalid_input");
}

HumidAirState fog_of(double H, double W, double p) {
    return {_fog_state(H, W, p), true, {"fog"}};
}

} // namespace

HumidAirState state(const StateParams& params) {
    const double p = params.P;
    if (!(p > 0.0))
        throw FluidError("invalid_input");
    const HaInputPair& pair = input_pair(params.pair);
    const double v1 = value_of(params.values, pair.k1);
    const double v2 = value_of(params.values, pair.k2);
    check_input(pair.k1, v1);
    check_input(pair.k2, v2);
    return _state_from(pair.k1, v1, pair.k2, v2, p);
}

HumidAirState _state_from(HaKey k1, double v1, HaKey k2, double v2, double p) {
    const bool hw = k1 == HaKey::H && k2 == HaKey::W;
    double T = NaN;
    double W = NaN;
    if (k1 == HaKey::T && k2 == HaKey::W) {
        T = v1;
        W = v2;
    } else if (k1 == HaKey::T) {
        T = v1;
        W = _ha(HaKey::W, k1, v1, k2, v2, p);
    } else {
        static constexpr HaKey outs[] = {HaKey::T, HaKey::W};
        const auto r = _ha(outs, k1, std::span<const double>(&v1, 1), k2,
                           std::span<const double>(&v2, 1), p);
        T = r[0][0];
        W = r[1][0];
    }
    if (!finite(T) || !finite(W)) {
        if (hw)
            return fog_of(v1, v2, p);
        throw FluidError("out_of_range");
    }
    const double ws = saturation_w(T, p);
    if (finite(ws) && W > ws * kSaturatedSlack) {
        if (hw)
            return fog_of(v1, v2, p);
        throw FluidError("supersaturated");
    }
    HumidAirState s;
    s.props = _full_state(T, W, p);
    if (!s.props.H)
        throw FluidError("out_of_range");
    if (T < kFreezing && s.props.RH)
        s.warnings.push_back("below_zero");
    return s;
}

HumidAirState _hw_state(double H, double W, double p) {
    return _state_from(HaKey::H, H, HaKey::W, W, p);
}

HumidAirProps _fog_state(double H, double W, double p) {
    // Fog is saturated air plus the liquid it carries: h = h_s(T) + (W − W_s(T))·h_w(T).
    auto residuals = [&](const std::vector<double>& T) {
        const std::vector<double> ws = saturation_w(T, p);
        const std::vector<double> hs = _ha(HaKey::H, HaKey::T, T, HaKey::W, ws, p);
        const std::vector<double> hw = water_h_liquid(T);
        std::vector<double> r(T.size());
        for (std::size_t i = 0; i < T.size(); ++i)
            r[i] = hs[i] + (W - ws[i]) * hw[i] - H;
        return r;
    };
    auto residual = [&](double T) {
        const double ws = saturation_w(T, p);
        const double hs = _ha(HaKey::H, HaKey::T, T, HaKey::W, ws, p);
        return hs + (W - ws) * _water_h(T) - H;
    };

    const std::vector<double> grid = linspace(223.15, 363.15, 141);
    const std::vector<double> r = residuals(grid);
    std::size_t i = 0;
    while (i + 1 < grid.size() &&
           !(finite(r[i]) && finite(r[i + 1]) && r[i] < 0.0 && r[i + 1] >= 0.0))
        ++i;
    if (i + 1 >= grid.size())
        throw FluidError("out_of_range");
    double lo = grid[i];
    double hi = grid[i + 1];
    // 60 halvings narrow the 1 K bracket to double resolution; a residual the model cannot
    // evaluate counts as below the root and moves the lower bound.
    for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (residual(mid) > 0.0)
            hi = mid;
        else
            lo = mid;
    }
    const double T = 0.5 * (lo + hi);
    const double ws = saturation_w(T, p);
    // Without liquid there is no fog: an unsaturated (H, W) that the library could not invert
    // lands on the wet-bulb root here, and would come back with negative liquid water.
    if (!(W > ws * kSaturatedSlack))
        throw FluidError("out_of_range");
    HumidAirProps props = _full_state(T, ws, p);
    props.set(HaKey::W, W);
    props.set(HaKey::H, H);
    props.W_LIQ = W - ws;
    return props;
}

// ---- Air-handling processes -------------------------------------------------------------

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

ProcessResult result_of(HumidAirState s, ProcessBalance balance) {
    return {std::move(s.props), s.fog, balance, std::move(s.warnings)};
}

ProcessResult heat(const ProcessRequest& r, double m) {
    const double T2 = required(r.T2, "T2");
    // Dry air has no dew point; the outlet's own supersaturation test still catches water.
    if (r.in.TDP && T2 < *r.in.TDP)
        throw FluidError("condensation");
    const double W1 = inlet_value(r.in.W);
    const double h1 = inlet_value(r.in.H);
    HumidAirState out = _state_from(HaKey::T, T2, HaKey::W, W1, r.P);
    ProcessBalance b;
    b.m_da = m;
    b.Q = m * (*out.props.H - h1);
    b.Q_s = b.Q;
    return result_of(std::move(out), b);
}

ProcessResult cool_dehum(const ProcessRequest& r, double m) {
    const double T2 = required(r.T2, "T2");
    const double TS = required(r.TS, "TS");
    const double T1 = inlet_value(r.in.T);
    if (!(TS < T2 && T2 < T1))
        throw FluidError("coil_temperatures");
    const double W1 = inlet_value(r.in.W);
    const double h1 = inlet_value(r.in.H);
    const double p = r.P;
    const double ws = saturation_w(TS, p);
    if (ws >= W1) { // the coil surface stays above the dew point: a dry coil
        ProcessRequest dry = r;
        dry.type = "heat";
        return process(dry);
    }
    const double hs = _ha(HaKey::H, HaKey::T, TS, HaKey::W, ws, p);
    // The coil line: straight in (h, W) from the inlet to saturated air at the surface.
    const std::vector<double> f = linspace(0.0, 1.0, 201);
    std::vector<double> h(f.size()), w(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        h[i] = h1 + f[i] * (hs - h1);
        w[i] = W1 + f[i] * (ws - W1);
    }
    const std::vector<double> t = _ha(HaKey::T, HaKey::H, h, HaKey::W, w, p);
    const auto kept = where(t.size(), [&](std::size_t i) { return finite(t[i]); });
    if (kept.empty())
        throw FluidError("out_of_range"); // nothing to interpolate on
    // The temperature falls along the line; reversed, both sequences rise.
    std::vector<double> tr = take(t, kept), fr = take(f, kept);
    std::reverse(tr.begin(), tr.end());
    std::reverse(fr.begin(), fr.end());
    const double f2 = arrays::interp(T2, tr, fr);
    const double W2 = W1 + f2 * (ws - W1);
    HumidAirState out = _state_from(HaKey::T, T2, HaKey::W, W2, p);
    const double h2 = *out.props.H;
    const double m_cond = m * (W1 - W2);
    ProcessBalance b;
    b.m_da = m;
    // The condensate leaves as liquid at the coil surface temperature.
    b.Q = m * (h2 - h1) + m_cond * _water_h(TS);
    const double h_dry = _ha(HaKey::H, HaKey::T, T2, HaKey::W, W1, p);
    b.Q_s = m * (h_dry - h1);
    b.Q_l = b.Q - b.Q_s;
    b.m_w = -m_cond;
    return result_of(std::move(out), b);
}

ProcessResult mix(const ProcessRequest& r, double m) {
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
    return result_of(_hw_state(H, W, r.P), b);
}

ProcessResult humidify(const ProcessRequest& r, double m) {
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
        h_add = _water_h(Tw, "liquid");
    } else {
        h_add = _water_h(r.TSTEAM.value_or(373.15), "vapor");
    }
    // The operating line h(w) = h1 + (w − W1)·h_add; a point the model cannot evaluate lies
    // beyond every admissible target.
    auto rh = [&](double w) {
        const double v = _ha(HaKey::RH, HaKey::H, h1 + (w - W1) * h_add, HaKey::W, w, p);
        return finite(v) ? v : 2.0;
    };
    double w_lo = W1;
    double w_hi = W1 + 0.2;
    if (rh(w_hi) < RH2)
        throw FluidError("rh_target");
    for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (w_lo + w_hi);
        if (rh(mid) < RH2)
            w_lo = mid;
        else
            w_hi = mid;
    }
    const double W2 = 0.5 * (w_lo + w_hi);
    HumidAirState out = _hw_state(h1 + (W2 - W1) * h_add, W2, p);
    ProcessBalance b;
    b.m_da = m;
    b.m_w = m * (W2 - W1);
    b.Q = b.m_w * h_add;
    const double h_dry = _ha(HaKey::H, HaKey::T, *out.props.T, HaKey::W, W1, p);
    b.Q_s = m * (h_dry - h1);
    b.Q_l = b.Q - b.Q_s;
    return result_of(std::move(out), b);
}

} // namespace

ProcessResult process(const ProcessRequest& params) {
    const double m = dry_air_flow(params.flow, params.in.V);
    const std::string& type = params.type;
    if (type == "heat")
        return heat(params, m);
    if (type == "cool_dehum")
        return cool_dehum(params, m);
    if (type == "mix")
        return mix(params, m);
    if (type == "adiabatic" || type == "steam")
        return humidify(params, m);
    throw FluidError("unknown_process", type);
}

// ---- Chart lines ------------------------------------------------------------------------

double mollier_shear(double p) {
    const double T = 273.15;
    const double w[] = {0.0, 0.001};
    const std::vector<double> h =
        _ha(HaKey::H, HaKey::T, std::span<const double>(&T, 1), HaKey::W, w, p);
    return (h[1] - h[0]) / 0.001;
}

namespace {

bool wants(const std::vector<std::string>& families, std::string_view f) {
    return std::find(families.begin(), families.end(), f) != families.end();
}

// The per-temperature building blocks of the chart.
class ChartBuilder {
public:
    ChartBuilder(const ChartParams& params, double shear)
        : P_(params.P), Wmax_(params.Wmax), psychro_(params.type == "psychro"), shear_(shear) {}

    // Chart coordinates of (T, W) points; h evaluated when not given.
    ChartCurve xy(const std::vector<double>& T, const std::vector<double>& W,
                  const std::vector<double>* H = nullptr) const {
        if (psychro_)
            return {T, W};
        std::vector<double> h = H ? *H : _ha(HaKey::H, HaKey::T, T, HaKey::W, W, P_);
        ChartCurve c{W, std::move(h)};
        for (std::size_t i = 0; i < c.y.size(); ++i)
            c.y[i] -= shear_ * W[i];
        return c;
    }

    // Over the linear model's temperatures: the W at which base + slope·W reaches `level`,
    // NaN outside 0 ≤ W ≤ min(Wl, Wmax). Division by zero simply gives ±inf or NaN.
    std::vector<double> w_at(double level, const std::vector<double>& base,
                             const std::vector<double>& slope) const {
        std::vector<double> w(base.size());
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double v = (level - base[i]) / slope[i];
            w[i] = v >= 0.0 && v <= Wl[i] && v <= Wmax_ ? v : NaN;
        }
        return w;
    }

    // Grid temperatures with a finite saturated state and the linear model h = h0 + dh_dw·W.
    std::vector<double> Tl, Wl, hsl, h0, dh_dw;

private:
    double P_;
    double Wmax_;
    bool psychro_;
    double shear_;
};

void append(std::vector<Isoline>& lines, std::string family, double value, ChartCurve c) {
    lines.push_back({std::move(family), value, std::move(c.x), std::move(c.y)});
}

// Lines of the psychrometric chart found from a linear model, where more than one point is
// inside the window.
void append_model_line(std::vector<Isoline>& lines, const char* family, double value,
                       const std::vector<double>& Tl, const std::vector<double>& w) {
    const auto idx = where(w.size(), [&](std::size_t i) { return finite(w[i]); });
    if (idx.size() > 1)
        append(lines, family, value, {take(Tl, idx), take(w, idx)});
}

} // namespace

ChartData chart(const ChartParams& params) {
    const double P = params.P;
    const double Tmin = params.Tmin;
    const double Tmax = params.Tmax;
    const double Wmax = params.Wmax;
    if (!(Tmin < Tmax && Wmax > 0.0 && P > 0.0))
        throw FluidError("bad_range");
    // The isotherm count; a zero or NaN step (or one so small that the count is no longer a
    // number of lines) has no count.
    const double q = (Tmax - Tmin) / params.temp_step;
    if (!finite(q) || q > static_cast<double>(std::numeric_limits<int>::max()))
        throw FluidError("bad_range");
    const std::vector<std::string> families =
        params.families.value_or(std::vector<std::string>{"T", "RH", "H"});
    const double off = params.units_T_offset;
    const bool mollier = params.type == "mollier";
    const bool psychro = params.type == "psychro";

    const double shear = mollier ? mollier_shear(P) : 0.0;
    if (!finite(shear))
        throw FluidError("bad_range"); // every Mollier y would be NaN: a silently empty chart
    ChartBuilder b(params, shear);

    ChartData data;
    data.type = params.type;
    data.P = P;
    data.shear = shear;
    data.range = {Tmin, Tmax, Wmax};

    const std::vector<double> Tg = linspace(Tmin, Tmax, 400);
    const std::vector<double> Ws = saturation_w(Tg, P);
    const std::vector<double> Hs = _ha(HaKey::H, HaKey::T, Tg, HaKey::W, Ws, P);

    // The saturation line may pass the upper edge by 0.01 %, so it reaches the window's top.
    const auto sat = where(Tg.size(), [&](std::size_t i) {
        return finite(Ws[i]) && Ws[i] <= Wmax * 1.0001;
    });
    const std::vector<double> sat_h = take(Hs, sat);
    data.sat = b.xy(take(Tg, sat), take(Ws, sat), &sat_h);

    // Isotherm values are round in the display scale, returned in K.
    const double n = std::max(std::trunc(q), 2.0);
    std::vector<double> t_vals = nice_linear(Tmin + off, Tmax + off, n);
    for (double& t : t_vals)
        t -= off;

    const auto model = where(Tg.size(), [&](std::size_t i) {
        return finite(Ws[i]) && finite(Hs[i]);
    });
    if (model.empty())
        throw FluidError("bad_range"); // no saturated air anywhere in the window
    b.Tl = take(Tg, model);
    b.Wl = take(Ws, model);
    b.hsl = take(Hs, model);
    const double zero = 0.0;
    const std::span<const double> dry(&zero, 1);
    b.h0 = _ha(HaKey::H, HaKey::T, b.Tl, HaKey::W, dry, P);
    b.dh_dw.resize(b.Tl.size());
    for (std::size_t i = 0; i < b.Tl.size(); ++i)
        b.dh_dw[i] = (b.hsl[i] - b.h0[i]) / b.Wl[i];

    if (wants(families, "RH")) {
        for (int k = 1; k <= 9; ++k) {
            const double rh = k / 10.0;
            const std::vector<double> W =
                _ha(HaKey::W, HaKey::T, Tg, HaKey::RH, std::span<const double>(&rh, 1), P);
            const auto idx = where(W.size(), [&](std::size_t i) {
                return finite(W[i]) && W[i] <= Wmax;
            });
            if (idx.size() > 2)
                append(data.lines, "RH", rh, b.xy(take(Tg, idx), take(W, idx)));
        }
    }

    if (wants(families, "T")) {
        for (double T : t_vals) {
            const double ws = saturation_w(T, P);
            if (!finite(ws))
                continue;
            append(data.lines, "T", T,
                   b.xy(std::vector<double>(40, T), linspace(0.0, std::min(ws, Wmax), 40)));
        }
    }

    if (wants(families, "H")) {
        const std::size_t last = b.Tl.size() - 1;
        std::vector<double> top(b.Tl.size()); // enthalpy along the chart's upper boundary
        for (std::size_t i = 0; i < top.size(); ++i)
            top[i] = b.h0[i] + std::min(b.Wl[i], Wmax) * b.dh_dw[i];
        std::vector<double> values = nice_linear(b.h0[0] / 1000.0, arrays::nanmax(top) / 1000.0, 14);
        for (double& v : values)
            v *= 1000.0;
        for (double h : values) {
            if (mollier) {
                if (h < b.hsl[0])
                    continue; // it would meet saturation below the window
                const double w_end = h <= b.hsl[last] ? arrays::interp(h, b.hsl, b.Wl)
                                                      : b.Wl[last];
                // Lines too hot for the axis W = 0 enter through the highest isotherm.
                const double w0 = h <= b.h0[last] ? 0.0 : b.w_at(h, b.h0, b.dh_dw)[last];
                if (!finite(w0) || w0 >= w_end)
                    continue;
                ChartCurve c{linspace(w0, std::min(w_end, Wmax), 25), {}};
                for (double w : c.x)
                    c.y.push_back(h - shear * w);
                append(data.lines, "H", h, std::move(c));
            } else {
                append_model_line(data.lines, "H", h, b.Tl, b.w_at(h, b.h0, b.dh_dw));
            }
        }
    }

    if (psychro && wants(families, "V")) {
        const std::vector<double> vd = _ha(HaKey::V, HaKey::T, b.Tl, HaKey::W, dry, P);
        const std::vector<double> vs = _ha(HaKey::V, HaKey::T, b.Tl, HaKey::W, b.Wl, P);
        std::vector<double> dv_dw(vd.size()), top(vd.size());
        for (std::size_t i = 0; i < vd.size(); ++i) {
            dv_dw[i] = (vs[i] - vd[i]) / b.Wl[i];
            top[i] = vd[i] + std::min(b.Wl[i], Wmax) * dv_dw[i];
        }
        for (double v : nice_linear(arrays::nanmin(vd), arrays::nanmax(top), 8))
            append_model_line(data.lines, "V", v, b.Tl, b.w_at(v, vd, dv_dw));
    }

    if (psychro && wants(families, "TWB")) {
        for (double tw : t_vals) {
            const double ws_tw = saturation_w(tw, P);
            if (!finite(ws_tw) || ws_tw > Wmax)
                continue;
            const double hs_tw = _ha(HaKey::H, HaKey::T, tw, HaKey::W, ws_tw, P);
            const double hw = _water_h(tw);
            // Linear model of h(T, W) + (ws_tw − W)·hw = hs_tw.
            std::vector<double> slope(b.dh_dw.size());
            for (std::size_t i = 0; i < slope.size(); ++i)
                slope[i] = b.dh_dw[i] - hw;
            std::vector<double> w = b.w_at(hs_tw - ws_tw * hw, b.h0, slope);
            for (std::size_t i = 0; i < w.size(); ++i)
                if (b.Tl[i] < tw)
                    w[i] = NaN; // the air is never colder than its wet bulb
            append_model_line(data.lines, "TWB", tw, b.Tl, w);
        }
    }

    if (mollier) {
        const std::vector<double> hy = _ha(HaKey::H, HaKey::T, t_vals, HaKey::W, dry, P);
        std::vector<std::pair<double, double>> ticks;
        for (std::size_t i = 0; i < t_vals.size(); ++i)
            if (finite(hy[i]))
                ticks.emplace_back(hy[i], t_vals[i]);
        data.Tticks = std::move(ticks);
    }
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
