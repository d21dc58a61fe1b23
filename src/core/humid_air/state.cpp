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
// Named with its backend, so that array calls reach the library's C table.
const std::string kWater = "HEOS::Water";

bool finite(double v) { return std::isfinite(v); }

// ---- Library access ---------------------------------------------------------------------

std::string library_name(HaKey key) {
    for (const auto& e : HA_NAMES)
        if (e.key == key)
            return std::string(e.name);
    throw std::invalid_argument("humid air: no library name for " + std::string(key_name(key)));
}

// Arrays up to this length that the library refuses are retried point by point; longer ones
// are halved first, so one invalid point among thousands costs a few calls, not thousands.
constexpr std::size_t kPointByPoint = 16;

// One output over whole arrays. The library rejects the whole array as soon as one point is
// invalid, so a refusal is followed by smaller calls that keep the valid points.
void evaluate_into(const std::string& out, const std::string& in1, std::span<const double> a1,
                   const std::string& in2, std::span<const double> a2, double p,
                   PropertyLibrary& lib, std::span<double> r) {
    const std::size_t n = a1.size();
    auto point = [&](std::size_t i) {
        try {
            return finite_or_nan(lib.ha_props_si_scalar(out, in1, a1[i], "P", p, in2, a2[i]));
        } catch (const LibraryError&) {
            return NaN;
        }
    };
    // A single point needs no array: its refusal already is the point's NaN.
    if (n == 1) {
        r[0] = point(0);
        return;
    }
    try {
        const std::vector<double> pa(n, p);
        const std::vector<double> v = lib.ha_props_si(out, in1, a1, "P", pa, in2, a2);
        for (std::size_t i = 0; i < n; ++i)
            r[i] = finite_or_nan(v[i]);
        return;
    } catch (const LibraryError&) {
    }
    if (n <= kPointByPoint) {
        for (std::size_t i = 0; i < n; ++i)
            r[i] = point(i);
        return;
    }
    const std::size_t half = n / 2;
    evaluate_into(out, in1, a1.first(half), in2, a2.first(half), p, lib, r.first(half));
    evaluate_into(out, in1, a1.subspan(half), in2, a2.subspan(half), p, lib, r.subspan(half));
}

std::vector<double> evaluate_output(const std::string& out, const std::string& in1,
                                    const std::vector<double>& a1, const std::string& in2,
                                    const std::vector<double>& a2, double p, Engine& engine) {
    std::vector<double> r(a1.size(), NaN);
    evaluate_into(out, in1, a1, in2, a2, p, engine.library(), r);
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
    const double t = std::max(T, kTriplePoint);
    // The array call answers as the scalar one does, without building a state of water for
    // each call; a point it cannot give goes to the scalar call for the library's refusal.
    const double h = engine.library().props_si({"H"}, "T", std::span<const double>(&t, 1), "Q",
                                               std::span<const double>(&q, 1), kWater)[0];
    if (finite(h))
        return h;
    return engine.library().props_si_scalar("H", "T", t, "Q", q, kWater);
}

std::vector<HumidAirProps> full_states(std::span<const double> T, std::span<const double> W,
                                       std::span<const double> WS, double p, Engine& engine) {
    static constexpr HaKey outputs[] = {HaKey::TWB, HaKey::TDP, HaKey::RH, HaKey::H,  HaKey::V,
                                        HaKey::CP,  HaKey::PW,  HaKey::K,  HaKey::MU, HaKey::VHA};
    if (T.size() != W.size() || T.size() != WS.size())
        throw std::invalid_argument("humid air: full states of arrays of different lengths");
    const auto values = ha(outputs, HaKey::T, T, HaKey::W, W, p, engine);
    std::vector<HumidAirProps> states(T.size());
    for (std::size_t i = 0; i < T.size(); ++i) {
        HumidAirProps& props = states[i];
        for (std::size_t k = 0; k + 1 < std::size(outputs); ++k)
            props.set(outputs[k], values[k][i]);
        props.set(HaKey::T, T[i]);
        props.set(HaKey::W, W[i]);
        props.set(HaKey::WS, WS[i]);
        // NaN stays NaN; 1/inf cannot occur (vha is finite or NaN)
        props.set(HaKey::D, 1.0 / values.back()[i]);
    }
    return states;
}

std::vector<HumidAirProps> full_states(std::span<const double> T, std::span<const double> W,
                                       double p, Engine& engine) {
    const auto [t, w] = arrays::broadcast(T, W);
    return full_states(t, w, saturation_w(t, p, engine), p, engine);
}

HumidAirProps full_state(double T, double W, double p, Engine& engine) {
    return full_states(std::span<const double>(&T, 1), std::span<const double>(&W, 1), p,
                       engine)[0];
}

} // namespace detail

std::vector<double> saturation_w(std::span<const double> T, double p, Engine& engine) {
    const double rh = 1.0;
    return detail::ha(HaKey::W, HaKey::T, T, HaKey::RH, std::span<const double>(&rh, 1), p, engine);
}

double saturation_w(double T, double p, Engine& engine) {
    return detail::ha(HaKey::W, HaKey::T, T, HaKey::RH, 1.0, p, engine);
}

// ---- Fog ----------------------------------------------------------------------------------

namespace {

constexpr double kFogTmin = 223.15;     // [K] the fog search's span
constexpr double kFogTmax = 363.15;     // [K]
constexpr int kFogGrid = 141;           // 1 K apart: the first sign change is the fog bracket
constexpr double kFogTolerance = 1e-11; // [K] the bracket's last width, far below 1e-9 K
constexpr double kFogBalance = 1e-7;    // [J/kg] a balance this close is the root
constexpr int kFogSteps = 200;          // never reached: a stalled bracket is halved
// Batches at least this large are sorted into clear fog on the shared grid before the library
// is asked to invert them; a fog point's failed inversion costs more than the grid.
constexpr std::size_t kFogSortBatch = 16;

// The temperature-only terms of fog's balance h = h_s(T) + (W − W_s(T))·h_w(T).
struct FogTerms {
    std::vector<double> ws, hs, hw;

    FogTerms(const std::vector<double>& T, double p, Engine& engine)
        : ws(saturation_w(T, p, engine)),
          hs(detail::ha(HaKey::H, HaKey::T, T, HaKey::W, ws, p, engine)),
          hw(water_h_liquid(T, engine)) {}

    double residual(std::size_t i, double H, double W) const {
        return hs[i] + (W - ws[i]) * hw[i] - H;
    }
};

// The fog grid of one pressure, shared by every point of a batch.
struct FogGrid {
    std::vector<double> T;
    FogTerms terms;

    FogGrid(double p, Engine& engine)
        : T(linspace(kFogTmin, kFogTmax, kFogGrid)), terms(T, p, engine) {}

    // The first grid step with r(Tᵢ) < 0 ≤ r(Tᵢ₊₁), both finite; none without one.
    std::optional<std::size_t> bracket(double H, double W) const {
        for (std::size_t i = 0; i + 1 < T.size(); ++i) {
            const double a = terms.residual(i, H, W);
            const double b = terms.residual(i + 1, H, W);
            if (finite(a) && finite(b) && a < 0.0 && b >= 0.0)
                return i;
        }
        return std::nullopt;
    }

    // Certainly fog: W lies clearly above saturation at the top of its fog bracket, so no
    // unsaturated state has this enthalpy (the margin covers the model's rounding).
    bool clearly_fog(double H, double W) const {
        const auto i = bracket(H, W);
        return i && W > terms.ws[*i + 1] * (1.0 + 1e-6);
    }
};

// One point's bracket of the fog temperature, narrowed by regula falsi with the Illinois
// weighting; a step that lands on a residual the model cannot evaluate, or two steps that do
// not halve the bracket, are followed by a halving, so the search never stalls.
struct FogRoot {
    double H, W;
    double lo, hi, r_lo, r_hi;
    int side = 0;
    int slow = 0;
    bool halve = false;
    std::optional<double> T; // found

    double candidate() const {
        const double x = (lo * r_hi - hi * r_lo) / (r_hi - r_lo);
        if (halve || !finite(x) || !(x > lo && x < hi))
            return 0.5 * (lo + hi);
        return x;
    }

    void update(double x, double r) {
        const double width = hi - lo;
        halve = false;
        // 1e-7 J/kg of balance is far less than a nanokelvin of fog temperature.
        if (std::abs(r) <= kFogBalance) {
            T = x;
            return;
        }
        if (!finite(r)) { // counts as below the root, as a bisection would take it
            lo = x;
            halve = true;
        } else if (r > 0.0) {
            hi = x;
            r_hi = r;
            if (side > 0)
                r_lo *= 0.5;
            side = 1;
        } else {
            lo = x;
            r_lo = r;
            if (side < 0)
                r_hi *= 0.5;
            side = -1;
        }
        slow = hi - lo > 0.5 * width ? slow + 1 : 0;
        if (slow >= 2) {
            halve = true;
            slow = 0;
        }
        if (hi - lo <= kFogTolerance)
            T = 0.5 * (lo + hi);
    }
};

// The fog temperatures of many (H, W) at one pressure, one library call per term and step
// for all points together; none where the grid has no bracket.
std::vector<std::optional<double>> fog_temperatures(std::span<const double> H,
                                                    std::span<const double> W, double p,
                                                    const FogGrid& grid, Engine& engine) {
    std::vector<FogRoot> roots;
    std::vector<std::size_t> owner;
    std::vector<std::optional<double>> T(H.size());
    for (std::size_t i = 0; i < H.size(); ++i)
        if (const auto b = grid.bracket(H[i], W[i])) {
            roots.push_back({H[i], W[i], grid.T[*b], grid.T[*b + 1],
                             grid.terms.residual(*b, H[i], W[i]),
                             grid.terms.residual(*b + 1, H[i], W[i]), 0, 0, false, std::nullopt});
            owner.push_back(i);
            // A root on the grid itself: the bracket would only close in on it from one side.
            if (std::abs(roots.back().r_hi) <= kFogBalance)
                roots.back().T = roots.back().hi;
        }
    for (int step = 0; step < kFogSteps; ++step) {
        std::vector<std::size_t> open;
        std::vector<double> x;
        for (std::size_t k = 0; k < roots.size(); ++k)
            if (!roots[k].T) {
                open.push_back(k);
                x.push_back(roots[k].candidate());
            }
        if (open.empty())
            break;
        const FogTerms terms(x, p, engine);
        for (std::size_t j = 0; j < open.size(); ++j) {
            FogRoot& root = roots[open[j]];
            root.update(x[j], terms.residual(j, root.H, root.W));
        }
    }
    for (std::size_t k = 0; k < roots.size(); ++k)
        T[owner[k]] = roots[k].T.value_or(0.5 * (roots[k].lo + roots[k].hi));
    return T;
}

// Fog states of many (H, W); none for a point without fog (FluidError "out_of_range").
std::vector<std::optional<HumidAirProps>> fog_states(std::span<const double> H,
                                                     std::span<const double> W, double p,
                                                     const FogGrid& grid, Engine& engine) {
    const std::vector<std::optional<double>> found = fog_temperatures(H, W, p, grid, engine);
    std::vector<std::size_t> at;
    std::vector<double> T;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i]) {
            at.push_back(i);
            T.push_back(*found[i]);
        }
    const std::vector<double> ws = saturation_w(T, p, engine);
    // Without liquid there is no fog: an unsaturated (H, W) that the library could not invert
    // lands on the wet-bulb root here, and would come back with negative liquid water.
    std::vector<std::size_t> fog;
    std::vector<double> fog_T, fog_ws;
    for (std::size_t j = 0; j < at.size(); ++j)
        if (W[at[j]] > ws[j] * kSaturatedSlack) {
            fog.push_back(at[j]);
            fog_T.push_back(T[j]);
            fog_ws.push_back(ws[j]);
        }
    const std::vector<HumidAirProps> saturated =
        detail::full_states(fog_T, fog_ws, fog_ws, p, engine);
    std::vector<std::optional<HumidAirProps>> out(H.size());
    for (std::size_t j = 0; j < fog.size(); ++j) {
        HumidAirProps props = saturated[j];
        const std::size_t i = fog[j];
        props.set(HaKey::W, W[i]);
        props.set(HaKey::H, H[i]);
        // The gas phase of fog is saturated air. The library, asked for RH at (T, W_s(T)),
        // answers a hair off 1 or refuses it by rounding at some temperatures, so RH would
        // come and go between neighbouring fog states.
        props.RH = 1.0;
        props.W_LIQ = W[i] - fog_ws[j];
        out[i] = props;
    }
    return out;
}

} // namespace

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

std::vector<double> pick(std::span<const double> values, const std::vector<std::size_t>& index) {
    std::vector<double> out;
    out.reserve(index.size());
    for (std::size_t i : index)
        out.push_back(values[i]);
    return out;
}

// How one point of a batch goes on once its T and W are known.
enum class Route { normal, fog, out_of_range, supersaturated };

Route route_of(bool hw, double T, double W, double ws) {
    if (!finite(T) || !finite(W))
        return hw ? Route::fog : Route::out_of_range;
    if (finite(ws) && W > ws * kSaturatedSlack)
        return hw ? Route::fog : Route::supersaturated;
    return Route::normal;
}

// T and W of every point of one pair; the pairs that start with T keep T as given.
std::pair<std::vector<double>, std::vector<double>>
temperature_and_w(HaKey k1, std::span<const double> v1, HaKey k2, std::span<const double> v2,
                  double p, Engine& engine) {
    std::vector<double> a1(v1.begin(), v1.end()), a2(v2.begin(), v2.end());
    if (k1 == HaKey::T && k2 == HaKey::W)
        return {a1, a2};
    if (k1 == HaKey::T)
        return {a1, detail::ha(HaKey::W, k1, a1, k2, a2, p, engine)};
    static constexpr HaKey outs[] = {HaKey::T, HaKey::W};
    auto r = detail::ha(outs, k1, a1, k2, a2, p, engine);
    return {std::move(r[0]), std::move(r[1])};
}

// The states of many points of one pair, each as `state_from` gives it for its own two values.
std::vector<StateOutcome> states_of_pair(HaKey k1, std::span<const double> v1, HaKey k2,
                                         std::span<const double> v2, double p, Engine& engine) {
    const std::size_t n = v1.size();
    const bool hw = k1 == HaKey::H && k2 == HaKey::W;
    std::optional<FogGrid> grid;
    auto fog_grid = [&]() -> const FogGrid& {
        if (!grid)
            grid.emplace(p, engine);
        return *grid;
    };
    std::vector<Route> route(n, Route::normal);
    std::vector<std::size_t> asked; // the points whose T and W the library is asked for
    for (std::size_t i = 0; i < n; ++i) {
        if (hw && n >= kFogSortBatch && fog_grid().clearly_fog(v1[i], v2[i]))
            route[i] = Route::fog;
        else
            asked.push_back(i);
    }
    const auto [T, W] = temperature_and_w(k1, pick(v1, asked), k2, pick(v2, asked), p, engine);
    std::vector<std::size_t> valid;
    for (std::size_t j = 0; j < asked.size(); ++j)
        if (finite(T[j]) && finite(W[j]))
            valid.push_back(j);
    const std::vector<double> ws = saturation_w(arrays::take(T, valid), p, engine);
    std::vector<std::size_t> normal;
    std::vector<double> normal_ws;
    for (std::size_t j = 0, v = 0; j < asked.size(); ++j) {
        const bool is_valid = v < valid.size() && valid[v] == j;
        const double ws_j = is_valid ? ws[v] : NaN;
        route[asked[j]] = route_of(hw, T[j], W[j], ws_j);
        v += is_valid;
        if (route[asked[j]] == Route::normal) {
            normal.push_back(j);
            normal_ws.push_back(ws_j);
        }
    }
    const std::vector<HumidAirProps> props =
        detail::full_states(arrays::take(T, normal), arrays::take(W, normal), normal_ws, p, engine);

    std::vector<StateOutcome> out(n, HumidAirState{});
    for (std::size_t k = 0; k < normal.size(); ++k) {
        const std::size_t j = normal[k];
        HumidAirState s;
        s.props = props[k];
        if (!s.props.H) {
            out[asked[j]] = FluidError("out_of_range");
            continue;
        }
        if (T[j] < kFreezing && s.props.RH)
            s.warnings.push_back("below_zero");
        out[asked[j]] = std::move(s);
    }
    std::vector<std::size_t> fog;
    for (std::size_t i = 0; i < n; ++i) {
        if (route[i] == Route::out_of_range)
            out[i] = FluidError("out_of_range");
        else if (route[i] == Route::supersaturated)
            out[i] = FluidError("supersaturated");
        else if (route[i] == Route::fog)
            fog.push_back(i);
    }
    if (fog.empty())
        return out;
    const auto fogs = fog_states(pick(v1, fog), pick(v2, fog), p, fog_grid(), engine);
    for (std::size_t k = 0; k < fog.size(); ++k) {
        if (fogs[k])
            out[fog[k]] = HumidAirState{*fogs[k], true, {"fog"}};
        else
            out[fog[k]] = FluidError("out_of_range");
    }
    return out;
}

HumidAirState state_or_throw(StateOutcome outcome) {
    if (auto* e = std::get_if<FluidError>(&outcome))
        throw *e;
    return std::get<HumidAirState>(std::move(outcome));
}

} // namespace

HumidAirState state(const StateParams& params, Engine& engine) {
    return state_or_throw(std::move(states(std::span<const StateParams>(&params, 1), engine)[0]));
}

std::vector<StateOutcome> states(std::span<const StateParams> params, Engine& engine) {
    std::vector<StateOutcome> out(params.size(), HumidAirState{});
    // Points of one pair and one pressure are computed together, in their order.
    struct Group {
        const HaInputPair* pair;
        double P;
        std::vector<std::size_t> at;
        std::vector<double> v1, v2;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const StateParams& s = params[i];
        if (!(s.P > 0.0)) {
            out[i] = FluidError("invalid_input");
            continue;
        }
        const HaInputPair& pair = input_pair(s.pair);
        const double v1 = value_of(s.values, pair.k1);
        const double v2 = value_of(s.values, pair.k2);
        try {
            check_input(pair.k1, v1);
            check_input(pair.k2, v2);
        } catch (const FluidError& e) {
            out[i] = e;
            continue;
        }
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& x) { return x.pair == &pair && x.P == s.P; });
        if (g == groups.end())
            g = groups.insert(groups.end(), Group{&pair, s.P, {}, {}, {}});
        g->at.push_back(i);
        g->v1.push_back(v1);
        g->v2.push_back(v2);
    }
    for (const Group& g : groups) {
        std::vector<StateOutcome> computed =
            states_of_pair(g.pair->k1, g.v1, g.pair->k2, g.v2, g.P, engine);
        for (std::size_t k = 0; k < g.at.size(); ++k)
            out[g.at[k]] = std::move(computed[k]);
    }
    return out;
}

namespace detail {

HumidAirState state_from(HaKey k1, double v1, HaKey k2, double v2, double p, Engine& engine) {
    return state_or_throw(std::move(states_of_pair(k1, std::span<const double>(&v1, 1), k2,
                                                   std::span<const double>(&v2, 1), p, engine)[0]));
}

HumidAirState hw_state(double H, double W, double p, Engine& engine) {
    return state_from(HaKey::H, H, HaKey::W, W, p, engine);
}

HumidAirProps fog_state(double H, double W, double p, Engine& engine) {
    const FogGrid grid(p, engine);
    auto fog =
        fog_states(std::span<const double>(&H, 1), std::span<const double>(&W, 1), p, grid, engine);
    if (!fog[0])
        throw FluidError("out_of_range");
    return *fog[0];
}

} // namespace detail

} // namespace kelvaris::core::humid_air
