#include "core/humid_air/state.h"

#include "core/arrays.h"
#include "core/coolprop.h"
#include "core/errors.h"
#include "core/grids.h"
#include "core/properties.h"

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

constexpr double kTriplePoint = 273.16;         // [K] water enthalpies are taken no lower
constexpr double kFreezing = 273.15;            // [K] below it a state carries "below_zero"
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
                                    const std::vector<double>& a2, double p, Engine& engine) {
    PropertyLibrary& lib = engine.library();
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
std::vector<double> water_h_liquid(const std::vector<double>& T, Engine& engine) {
    std::vector<double> t(T.size());
    for (std::size_t i = 0; i < T.size(); ++i)
        t[i] = std::max(T[i], kTriplePoint); // keeps NaN
    const std::vector<double> q(T.size(), 0.0);
    std::vector<double> h = engine.library().props_si({"H"}, "T", t, "Q", q, kWater);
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

const HaInputPair* find_input_pair(std::string_view name) {
    for (const HaInputPair& p : INPUT_PAIRS)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::string_view quantity_of(HaKey key) {
    for (const auto& e : QUANTITY)
        if (e.key == key)
            return e.name;
    throw std::invalid_argument("humid air: no unit quantity for " + std::string(key_name(key)));
}

namespace {
std::optional<double> HumidAirProps::*member_of(HaKey key) {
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

namespace detail {

std::vector<std::vector<double>> ha(std::span<const HaKey> outputs, HaKey k1,
                                    std::span<const double> a1, HaKey k2,
                                    std::span<const double> a2, double p, Engine& engine) {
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
        result.push_back(evaluate_output(name, in1, x1, in2, x2, p, engine));
    return result;
}

std::vector<double> ha(HaKey output, HaKey k1, std::span<const double> a1, HaKey k2,
                       std::span<const double> a2, double p, Engine& engine) {
    const HaKey outs[] = {output};
    return std::move(ha(outs, k1, a1, k2, a2, p, engine)[0]);
}

double ha(HaKey output, HaKey k1, double v1, HaKey k2, double v2, double p, Engine& engine) {
    return ha(output, k1, std::span<const double>(&v1, 1), k2, std::span<const double>(&v2, 1), p,
              engine)[0];
}

double water_h(double T, std::string_view phase, Engine& engine) {
    const double q = phase == "liquid" ? 0.0 : 1.0;
    // std::max keeps a NaN T, so the library refuses it instead of a silent 273.16 K.
    return engine.library().props_si_scalar("H", "T", std::max(T, kTriplePoint), "Q", q, kWater);
}

HumidAirProps full_state(double T, double W, double p, Engine& engine) {
    static constexpr HaKey outputs[] = {HaKey::TWB, HaKey::TDP, HaKey::RH, HaKey::H,  HaKey::V,
                                        HaKey::CP,  HaKey::PW,  HaKey::K,  HaKey::MU, HaKey::VHA};
    const auto values = ha(outputs, HaKey::T, std::span<const double>(&T, 1), HaKey::W,
                           std::span<const double>(&W, 1), p, engine);
    HumidAirProps props;
    for (std::size_t i = 0; i + 1 < std::size(outputs); ++i)
        props.set(outputs[i], values[i][0]);
    props.set(HaKey::T, T);
    props.set(HaKey::W, W);
    props.set(HaKey::WS, saturation_w(T, p, engine));
    const double vha = values.back()[0];
    props.set(HaKey::D, 1.0 / vha); // NaN stays NaN; 1/inf cannot occur (vha is finite or NaN)
    return props;
}

} // namespace detail

std::vector<double> saturation_w(std::span<const double> T, double p, Engine& engine) {
    const double rh = 1.0;
    return detail::ha(HaKey::W, HaKey::T, T, HaKey::RH, std::span<const double>(&rh, 1), p, engine);
}

double saturation_w(double T, double p, Engine& engine) {
    return detail::ha(HaKey::W, HaKey::T, T, HaKey::RH, 1.0, p, engine);
}

// ---- State from two inputs --------------------------------------------------------------

namespace {

const HaInputPair& input_pair(const std::string& name) {
    if (const HaInputPair* pair = find_input_pair(name))
        return *pair;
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

HumidAirState fog_of(double H, double W, double p, Engine& engine) {
    return {detail::fog_state(H, W, p, engine), true, {"fog"}};
}

} // namespace

HumidAirState state(const StateParams& params, Engine& engine) {
    const double p = params.P;
    if (!(p > 0.0))
        throw FluidError("invalid_input");
    const HaInputPair& pair = input_pair(params.pair);
    const double v1 = value_of(params.values, pair.k1);
    const double v2 = value_of(params.values, pair.k2);
    check_input(pair.k1, v1);
    check_input(pair.k2, v2);
    return detail::state_from(pair.k1, v1, pair.k2, v2, p, engine);
}

namespace detail {

HumidAirState state_from(HaKey k1, double v1, HaKey k2, double v2, double p, Engine& engine) {
    const bool hw = k1 == HaKey::H && k2 == HaKey::W;
    double T = NaN;
    double W = NaN;
    if (k1 == HaKey::T && k2 == HaKey::W) {
        T = v1;
        W = v2;
    } else if (k1 == HaKey::T) {
        T = v1;
        W = ha(HaKey::W, k1, v1, k2, v2, p, engine);
    } else {
        static constexpr HaKey outs[] = {HaKey::T, HaKey::W};
        const auto r = ha(outs, k1, std::span<const double>(&v1, 1), k2,
                          std::span<const double>(&v2, 1), p, engine);
        T = r[0][0];
        W = r[1][0];
    }
    if (!finite(T) || !finite(W)) {
        if (hw)
            return fog_of(v1, v2, p, engine);
        throw FluidError("out_of_range");
    }
    const double ws = saturation_w(T, p, engine);
    if (finite(ws) && W > ws * kSaturatedSlack) {
        if (hw)
            return fog_of(v1, v2, p, engine);
        throw FluidError("supersaturated");
    }
    HumidAirState s;
    s.props = full_state(T, W, p, engine);
    if (!s.props.H)
        throw FluidError("out_of_range");
    if (T < kFreezing && s.props.RH)
        s.warnings.push_back("below_zero");
    return s;
}

HumidAirState hw_state(double H, double W, double p, Engine& engine) {
    return state_from(HaKey::H, H, HaKey::W, W, p, engine);
}

HumidAirProps fog_state(double H, double W, double p, Engine& engine) {
    // Fog is saturated air plus the liquid it carries: h = h_s(T) + (W − W_s(T))·h_w(T).
    auto residuals = [&](const std::vector<double>& T) {
        const std::vector<double> ws = saturation_w(T, p, engine);
        const std::vector<double> hs = ha(HaKey::H, HaKey::T, T, HaKey::W, ws, p, engine);
        const std::vector<double> hw = water_h_liquid(T, engine);
        std::vector<double> r(T.size());
        for (std::size_t i = 0; i < T.size(); ++i)
            r[i] = hs[i] + (W - ws[i]) * hw[i] - H;
        return r;
    };
    auto residual = [&](double T) {
        const double ws = saturation_w(T, p, engine);
        const double hs = ha(HaKey::H, HaKey::T, T, HaKey::W, ws, p, engine);
        return hs + (W - ws) * water_h(T, "liquid", engine) - H;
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
    const double ws = saturation_w(T, p, engine);
    // Without liquid there is no fog: an unsaturated (H, W) that the library could not invert
    // lands on the wet-bulb root here, and would come back with negative liquid water.
    if (!(W > ws * kSaturatedSlack))
        throw FluidError("out_of_range");
    HumidAirProps props = full_state(T, ws, p, engine);
    props.set(HaKey::W, W);
    props.set(HaKey::H, H);
    // The gas phase of fog is saturated air. The library, asked for RH at (T, W_s(T)), answers
    // a hair off 1 or refuses it by rounding at some temperatures, so RH would come and go
    // between neighbouring fog states.
    props.RH = 1.0;
    props.W_LIQ = W - ws;
    return props;
}

} // namespace detail

} // namespace kelvaris::core::humid_air
