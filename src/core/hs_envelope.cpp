#include "core/hs_envelope.h"

#include "core/arrays.h"
#include "core/grids.h"
#include "core/properties.h"
#include "core/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kelvaris::core {

// --- the region --------------------------------------------------------------------------------

HsEnvelope::HsEnvelope(std::vector<HsBorderPoint> border, double R_s,
                       const std::vector<HsLandmark>& landmarks)
    : border_(std::move(border)), R_s_(R_s) {
    for (const HsLandmark& landmark : landmarks)
        check(landmark);
}

void HsEnvelope::check(const HsLandmark& landmark) const {
    const HsPlace found = place(landmark.H, landmark.S);
    const bool agrees = landmark.enclosed ? found == HsPlace::inside : found != HsPlace::outside;
    if (agrees)
        return;
    const std::string where = std::isfinite(landmark.H) && std::isfinite(landmark.S)
                                  ? " (H = " + format_number(landmark.H, 6, ".") +
                                        " J/kg, S = " + format_number(landmark.S, 6, ".") +
                                        " J/(kg·K))"
                                  : " (the library gave no such state)";
    throw HsBorderFault("the enthalpy–entropy border " +
                        std::string(landmark.enclosed ? "does not enclose " : "misses ") +
                        landmark.name + where);
}

HsPlace HsEnvelope::place(double H, double S) const {
    if (encloses(H, S))
        return HsPlace::inside;
    return within_allowance(H, S) ? HsPlace::near : HsPlace::outside;
}

// Even-odd rule: a ray towards growing H crosses the border an odd number of times.
bool HsEnvelope::encloses(double H, double S) const {
    bool odd = false;
    for (std::size_t i = 0, j = border_.size() - 1; i < border_.size(); j = i++) {
        const HsBorderPoint& a = border_[i];
        const HsBorderPoint& b = border_[j];
        if ((a.S > S) != (b.S > S) && H < b.H + (S - b.S) * (a.H - b.H) / (a.S - b.S))
            odd = !odd;
    }
    return odd;
}

bool HsEnvelope::within_allowance(double H, double S) const {
    for (std::size_t i = 0, j = border_.size() - 1; i < border_.size(); j = i++) {
        const HsBorderPoint& a = border_[j];
        const HsBorderPoint& b = border_[i];
        const double allowance = a.cold && b.cold ? HS_COLD_ALLOWANCE : HS_ALLOWANCE;
        // In units of R/M: entropies as they are, enthalpies over the segment's temperature.
        const double h_scale = R_s_ * std::min(a.T, b.T);
        const double ax = a.H / h_scale, ay = a.S / R_s_;
        const double dx = b.H / h_scale - ax, dy = b.S / R_s_ - ay;
        const double px = H / h_scale - ax, py = S / R_s_ - ay;
        const double length2 = dx * dx + dy * dy;
        const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
        if (std::hypot(px - t * dx, py - t * dy) <= allowance)
            return true;
    }
    return false;
}

std::pair<double, double> HsEnvelope::pressure_range() const {
    if (border_.empty())
        return {std::nan(""), std::nan("")};
    const auto [lowest, highest] = std::minmax_element(
        border_.begin(), border_.end(),
        [](const HsBorderPoint& a, const HsBorderPoint& b) { return a.P < b.P; });
    return {lowest->P, highest->P};
}

std::optional<std::pair<double, double>> HsEnvelope::pressures_at(double H) const {
    double lowest = arrays::NaN, highest = arrays::NaN;
    for (std::size_t i = 0, j = border_.size() - 1; i < border_.size(); j = i++) {
        const HsBorderPoint& a = border_[j];
        const HsBorderPoint& b = border_[i];
        if ((a.H > H) == (b.H > H) && a.H != H)
            continue;
        const double t = a.H == b.H ? 0.0 : (H - a.H) / (b.H - a.H);
        const double p = std::exp(std::log(a.P) + t * (std::log(b.P) - std::log(a.P)));
        if (!std::isfinite(p))
            continue;
        lowest = std::isnan(lowest) ? p : std::min(lowest, p);
        highest = std::isnan(highest) ? p : std::max(highest, p);
    }
    if (std::isnan(lowest))
        return std::nullopt;
    return std::pair{lowest, highest};
}

// --- sampling the border -----------------------------------------------------------------------

namespace {

using arrays::NaN;

constexpr int ISOTHERMS = 64;        // the border's top and bottom: states at these temperatures
constexpr int SATURATED = 256;       // saturated states, for the cold border's two-phase part
constexpr int GEOMETRIC = 128;       // pressures along an isotherm, geometrically spaced,
constexpr int HOT_LINEAR = 64;       // and evenly up to pmax: Tmax,
constexpr int COLD_GEOMETRIC = 1024; // and the liquid at Tmin, whose allowance is small
constexpr int COLD_LINEAR = 512;
constexpr int COLD_GAS = 64;
constexpr int BISECTIONS = 20; // halvings of the melting line's brackets
// The library refuses a state at Tmin below the triple-point pressure when rounding puts its
// temperature a hair below Tmin, and a liquid within 10⁻⁶ of its saturation pressure.
constexpr double ABOVE_TMIN = 1 + 1e-9;
constexpr double ABOVE_SATURATION = 1 + 1e-4;

struct HS {
    double H = NaN, S = NaN;
    bool ok() const { return std::isfinite(H) && std::isfinite(S); }
};

// The highest pressure an isotherm reaches: pmax, or its melting pressure, which lies in the
// bracket (`valid`, `refused`) with `state` at `valid`.
struct Top {
    HS state;
    double valid = NaN, refused = NaN;
    bool bisected() const { return std::isfinite(refused); }
};

std::vector<double> sorted_union(const std::vector<std::vector<double>>& parts) {
    std::vector<double> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// The chain from the lowest to the highest entropy with every point on or above it (no lower
// enthalpy at the same entropy): the lower convex hull of points sorted by entropy.
std::vector<HsBorderPoint> lower_hull(const std::vector<HsBorderPoint>& by_entropy) {
    std::vector<HsBorderPoint> hull;
    for (const HsBorderPoint& p : by_entropy) {
        while (hull.size() >= 2) {
            const HsBorderPoint& a = hull[hull.size() - 2];
            const HsBorderPoint& b = hull.back();
            if ((b.S - a.S) * (p.H - a.H) - (b.H - a.H) * (p.S - a.S) > 0)
                break;
            hull.pop_back();
        }
        hull.push_back(p);
    }
    return hull;
}

// What the phases of the sampling produce, in their order. Each phase is a function of the
// sampler's fixed inputs (the library, the fluid, pmax, ptriple and the two temperature grids)
// and of the outputs of the phases before it.

// Phase 1, the saturated states.
struct Saturation {
    std::vector<HS> vapor, liquid;         // at each saturated temperature
    std::vector<double> vapor_P, liquid_P; // [Pa] their pressures
    std::vector<double> liquid_start;      // [Pa] per isotherm: where its liquid starts
    // [Pa] The band at Tmin between the saturation pressures and ptriple, which is neither the
    // border's gas nor its liquid.
    double band_lo = NaN, band_hi = NaN;
    double p_lo = NaN; // [Pa] the border's lowest pressure
};

// Phase 2, the states on the border's sides and at each isotherm's ends.
struct Sides {
    std::vector<double> P_cold, P_hot; // [Pa] the pressures sampled along Tmin and Tmax
    std::vector<HS> cold, hot;         // the states there
    // Per isotherm: the states at the lowest pressure, at pmax and where its liquid starts.
    std::vector<HS> bottom, at_pmax, start;
};

// Phases 3 and 4, the highest state of each isotherm, and where the isobar pmax meets the
// melting line.
struct Tops {
    std::vector<Top> isotherms;
    std::optional<std::size_t> corner_index; // the first isotherm at pmax after one below it
    Top corner; // in temperature: `valid` and `refused` are temperatures on the isobar pmax
};

class BorderSampler {
public:
    BorderSampler(PropertyLibrary& library, const FluidDescriptor& fluid, double Tmin, double Tmax,
                  double ptriple, double pmax)
        : library_(library), fluid_(fluid), pmax_(pmax), ptriple_(ptriple),
          T_(geomspace(Tmin, Tmax, ISOTHERMS)), Ts_(geomspace(Tmin, Tmax, SATURATED)) {}

    std::vector<HsBorderPoint> run() const {
        const Saturation saturation = read_saturation();
        const Sides sides = read_sides(saturation);
        const Tops tops = bisect(find_tops(saturation, sides));
        return assemble(saturation, sides, tops);
    }

private:
    std::vector<HS> states(std::string_view in1, const std::vector<double>& a1,
                           std::string_view in2, const std::vector<double>& a2,
                           std::vector<double>* P = nullptr) const {
        std::vector<std::string> outputs{"Hmass", "Smass"};
        if (P)
            outputs.push_back("P");
        const detail::RawResult r = detail::raw(library_, fluid_, in1, a1, in2, a2, outputs);
        std::vector<HS> out(a1.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = {r.columns[0][i], r.columns[1][i]};
        if (P)
            *P = r.columns[2];
        return out;
    }

    // The saturated vapour and liquid at the saturated temperatures and at the isotherms: one
    // library call.
    Saturation read_saturation() const {
        std::vector<double> T, Q;
        for (const auto* temps : {&Ts_, &T_})
            for (double t : *temps) {
                T.insert(T.end(), {t, t});
                Q.insert(Q.end(), {1.0, 0.0});
            }
        std::vector<double> P;
        const std::vector<HS> sat = states("T", T, "Q", Q, &P);
        Saturation out;
        for (std::size_t k = 0; k < Ts_.size(); ++k) {
            out.vapor.push_back(sat[2 * k]);
            out.liquid.push_back(sat[2 * k + 1]);
            out.vapor_P.push_back(P[2 * k]);
            out.liquid_P.push_back(P[2 * k + 1]);
        }
        // The liquid of each isotherm starts above the higher of its two saturation pressures;
        // above the critical temperature it starts at the lowest pressure.
        out.liquid_start.assign(T_.size(), NaN);
        for (std::size_t i = 0; i < T_.size(); ++i)
            out.liquid_start[i] = arrays::nanmax(std::vector<double>{P[2 * (Ts_.size() + i)],
                                                                     P[2 * (Ts_.size() + i) + 1]}) *
                                  ABOVE_SATURATION;
        // Between the saturation pressures at Tmin and the triple-point pressure (which the
        // equation of some fluids does not meet exactly) the state at Tmin is neither the
        // border's gas nor its liquid.
        out.band_lo = out.band_hi = ptriple_;
        for (double p : {P[0], P[1]})
            if (std::isfinite(p)) {
                out.band_lo = std::min(out.band_lo, p);
                out.band_hi = std::max(out.band_hi, p);
            }
        out.p_lo = std::min(HS_LOWEST_PRESSURE, 1e-3 * out.band_lo);
        for (double& p : out.liquid_start)
            if (!std::isfinite(p))
                p = out.p_lo;
        return out;
    }

    // Tmin and Tmax from the lowest pressure to pmax, and every isotherm at the lowest
    // pressure, at pmax and where its liquid starts: one library call.
    Sides read_sides(const Saturation& saturation) const {
        Sides out;
        std::vector<double> gas = geomspace(saturation.p_lo, saturation.band_lo, COLD_GAS + 1);
        gas.pop_back(); // the band's edge itself is no gas
        out.P_cold = sorted_union(
            {gas, geomspace(saturation.band_hi * ABOVE_SATURATION, pmax_, COLD_GEOMETRIC),
             linspace(pmax_ / COLD_LINEAR, pmax_, COLD_LINEAR)});
        out.P_hot = sorted_union({geomspace(saturation.p_lo, pmax_, GEOMETRIC),
                                  linspace(pmax_ / HOT_LINEAR, pmax_, HOT_LINEAR)});
        std::vector<double> T, P;
        auto add = [&](double t, double p) {
            T.push_back(t);
            P.push_back(p);
        };
        for (double p : out.P_cold)
            add(T_.front(), p);
        for (double p : out.P_hot)
            add(T_.back(), p);
        for (std::size_t i = 0; i < T_.size(); ++i) {
            add(T_[i], saturation.p_lo);
            add(T_[i], pmax_);
            add(T_[i], saturation.liquid_start[i]);
        }
        const std::vector<HS> s = states("P", P, "T", T);
        auto next = s.begin();
        out.cold.assign(next, next + static_cast<std::ptrdiff_t>(out.P_cold.size()));
        next += static_cast<std::ptrdiff_t>(out.P_cold.size());
        out.hot.assign(next, next + static_cast<std::ptrdiff_t>(out.P_hot.size()));
        next += static_cast<std::ptrdiff_t>(out.P_hot.size());
        for (std::size_t i = 0; i < T_.size(); ++i, next += 3) {
            out.bottom.push_back(next[0]);
            out.at_pmax.push_back(next[1]);
            out.start.push_back(next[2]);
        }
        return out;
    }

    // The top of each isotherm: pmax where the library takes it, else a bracket of the
    // melting pressure from the last accepted pressure below it. No library call.
    Tops find_tops(const Saturation& saturation, const Sides& sides) const {
        const std::size_t last = T_.size() - 1;
        Tops out;
        out.isotherms.assign(T_.size(), Top{});
        for (std::size_t i = 0; i <= last; ++i) {
            if (sides.at_pmax[i].ok()) {
                out.isotherms[i] = {sides.at_pmax[i], pmax_, NaN};
            } else if (i == 0 || i == last) {
                const std::vector<HS>& iso = i == 0 ? sides.cold : sides.hot;
                const std::vector<double>& P = i == 0 ? sides.P_cold : sides.P_hot;
                std::size_t j = 0;
                if (i == 0)
                    while (j < P.size() && P[j] <= saturation.band_hi)
                        ++j;
                if (j == P.size() || !iso[j].ok())
                    continue;
                while (j + 1 < P.size() && iso[j + 1].ok())
                    ++j;
                if (j + 1 < P.size())
                    out.isotherms[i] = {iso[j], P[j], P[j + 1]};
            } else if (sides.start[i].ok()) {
                out.isotherms[i] = {sides.start[i], saturation.liquid_start[i], pmax_};
            }
        }
        // Where the isobar pmax meets the melting line: between the last isotherm it refuses
        // and the first it takes.
        for (std::size_t i = 1; i <= last; ++i)
            if (sides.at_pmax[i].ok() && !sides.at_pmax[i - 1].ok()) {
                out.corner_index = i;
                out.corner = {sides.at_pmax[i], T_[i], T_[i - 1]};
                break;
            }
        return out;
    }

    // Halves every bracket of `tops` in the ratio of its pressures (the corner's in
    // temperature), one library call per step for them all.
    Tops bisect(Tops tops) const {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < tops.isotherms.size(); ++i)
            if (tops.isotherms[i].bisected())
                open.push_back(i);
        if (open.empty() && !tops.corner_index)
            return tops;
        for (int step = 0; step < BISECTIONS; ++step) {
            std::vector<double> T, P;
            for (std::size_t i : open) {
                T.push_back(T_[i]);
                P.push_back(std::sqrt(tops.isotherms[i].valid * tops.isotherms[i].refused));
            }
            if (tops.corner_index) {
                T.push_back(0.5 * (tops.corner.valid + tops.corner.refused));
                P.push_back(pmax_);
            }
            const std::vector<HS> s = states("P", P, "T", T);
            for (std::size_t k = 0; k < open.size(); ++k) {
                Top& top = tops.isotherms[open[k]];
                if (s[k].ok())
                    top = {s[k], P[k], top.refused};
                else
                    top.refused = P[k];
            }
            if (tops.corner_index) {
                if (s.back().ok())
                    tops.corner = {s.back(), T.back(), tops.corner.refused};
                else
                    tops.corner.refused = T.back();
            }
        }
        return tops;
    }

    // The border in order: Tmin from the lowest pressure up, the tops of the isotherms from
    // cold to hot, Tmax down, the lowest pressure back. No library call.
    std::vector<HsBorderPoint> assemble(const Saturation& saturation, const Sides& sides,
                                        const Tops& tops) const {
        std::vector<HsBorderPoint> border = cold_side(saturation, sides, tops.isotherms.front());
        for (const auto& side : {upper_side(tops), hot_side(sides, tops.isotherms.back()),
                                 lower_side(saturation, sides)})
            border.insert(border.end(), side.begin(), side.end());
        return border;
    }

    // Tmin from the lowest pressure up: the gas, the saturated states, the liquid to its top.
    std::vector<HsBorderPoint> cold_side(const Saturation& saturation, const Sides& sides,
                                         const Top& cold_top) const {
        const double Tmin = T_.front();
        std::vector<HsBorderPoint> side;
        for (std::size_t j = 0; j < sides.P_cold.size() && sides.P_cold[j] < saturation.band_lo;
             ++j)
            if (sides.cold[j].ok())
                side.push_back({sides.cold[j].H, sides.cold[j].S, Tmin, false, sides.P_cold[j]});
        for (const HsBorderPoint& p : two_phase_border(saturation))
            side.push_back(p);
        for (std::size_t j = 0; j < sides.P_cold.size(); ++j)
            if (sides.P_cold[j] > saturation.band_hi && sides.P_cold[j] <= cold_top.valid &&
                sides.cold[j].ok())
                side.push_back({sides.cold[j].H, sides.cold[j].S, Tmin, true, sides.P_cold[j]});
        if (cold_top.bisected())
            side.push_back({cold_top.state.H, cold_top.state.S, Tmin, true, cold_top.valid});
        return side;
    }

    // The tops of the isotherms between Tmin and Tmax, with the corner where pmax meets the
    // melting line in its place.
    std::vector<HsBorderPoint> upper_side(const Tops& tops) const {
        const HsBorderPoint corner{tops.corner.state.H, tops.corner.state.S, tops.corner.valid,
                                   false, pmax_};
        std::vector<HsBorderPoint> side;
        for (std::size_t i = 1; i + 1 < T_.size(); ++i) {
            if (tops.corner_index == i)
                side.push_back(corner);
            const Top& top = tops.isotherms[i];
            if (top.state.ok())
                side.push_back({top.state.H, top.state.S, T_[i], false, top.valid});
        }
        if (tops.corner_index == T_.size() - 1)
            side.push_back(corner);
        return side;
    }

    // Tmax from its top down to the lowest pressure.
    std::vector<HsBorderPoint> hot_side(const Sides& sides, const Top& hot_top) const {
        const double Tmax = T_.back();
        std::vector<HsBorderPoint> side;
        if (hot_top.bisected())
            side.push_back({hot_top.state.H, hot_top.state.S, Tmax, false, hot_top.valid});
        for (std::size_t j = sides.P_hot.size(); j-- > 0;)
            if (sides.P_hot[j] <= hot_top.valid && sides.hot[j].ok())
                side.push_back({sides.hot[j].H, sides.hot[j].S, Tmax, false, sides.P_hot[j]});
        return side;
    }

    // The lowest pressure from hot back to cold, the isotherms between Tmax and Tmin.
    std::vector<HsBorderPoint> lower_side(const Saturation& saturation, const Sides& sides) const {
        std::vector<HsBorderPoint> side;
        for (std::size_t i = T_.size() - 1; i-- > 1;)
            if (sides.bottom[i].ok())
                side.push_back(
                    {sides.bottom[i].H, sides.bottom[i].S, T_[i], false, saturation.p_lo});
        return side;
    }

    // From the saturated vapour at Tmin to its liquid, with every saturated state between
    // their entropies on or above the chain: the straight two-phase line of a pure fluid; for
    // a mixture taken as pure, whose boiling line can bulge beneath that line, the lower hull.
    std::vector<HsBorderPoint> two_phase_border(const Saturation& saturation) const {
        const HS& vapor = saturation.vapor.front();
        const HS& liquid = saturation.liquid.front();
        std::vector<HsBorderPoint> points;
        if (vapor.ok())
            points.push_back({vapor.H, vapor.S, T_.front(), true, saturation.vapor_P.front()});
        if (liquid.ok())
            points.push_back({liquid.H, liquid.S, T_.front(), true, saturation.liquid_P.front()});
        if (points.size() < 2)
            return points;
        for (std::size_t k = 1; k < Ts_.size(); ++k) {
            const std::array<std::pair<const HS*, double>, 2> saturated = {
                {{&saturation.vapor[k], saturation.vapor_P[k]},
                 {&saturation.liquid[k], saturation.liquid_P[k]}}};
            for (const auto& [s, p] : saturated)
                if (s->ok() && s->S > liquid.S && s->S < vapor.S)
                    points.push_back({s->H, s->S, Ts_[k], true, p});
        }
        std::sort(points.begin(), points.end(),
                  [](const HsBorderPoint& a, const HsBorderPoint& b) { return a.S < b.S; });
        std::vector<HsBorderPoint> hull = lower_hull(points);
        std::reverse(hull.begin(), hull.end()); // from the vapour down
        return hull;
    }

    PropertyLibrary& library_;
    const FluidDescriptor& fluid_;
    const double pmax_, ptriple_;      // [Pa]
    const std::vector<double> T_, Ts_; // [K] the isotherms, the saturated temperatures
};

HsLandmark landmark(PropertyLibrary& library, const FluidDescriptor& fluid, const char* name,
                    std::pair<std::string_view, double> in1,
                    std::pair<std::string_view, double> in2, bool enclosed) {
    const detail::RawResult r =
        detail::raw(library, fluid, in1.first, std::span<const double>(&in1.second, 1), in2.first,
                    std::span<const double>(&in2.second, 1), {"Hmass", "Smass"});
    return {name, r.columns[0][0], r.columns[1][0], enclosed};
}

// The border's check, apart from its samples: the saturated liquid at Tmin, its cold corner,
// lies on it; so does the state at pmax halfway between Tcrit and Tmax, on its upper side
// between two isotherms' tops and above every fluid's melting line; the critical point lies
// inside it where the range holds it (that of R236EA lies above Tmax, that of R161 above pmax,
// both beside the border).
std::vector<HsLandmark> landmarks(PropertyLibrary& library, const FluidDescriptor& fluid,
                                  const FluidInfo& info, double Tmin) {
    const HeosData& heos = *info.heos();
    const bool critical_in_range =
        *heos.Tcrit < *info.Tmax && heos.pcrit && *heos.pcrit < *heos.pmax;
    const double T_upper = 0.5 * (*heos.Tcrit + *info.Tmax);
    return {
        landmark(library, fluid, "the saturated liquid at Tmin", {"T", Tmin}, {"Q", 0.0}, false),
        landmark(library, fluid, "the critical point", {"T", *heos.Tcrit}, {"D", *heos.rhocrit},
                 critical_in_range),
        landmark(library, fluid, "the state at pmax halfway from Tcrit to Tmax", {"P", *heos.pmax},
                 {"T", T_upper}, false)};
}

} // namespace

std::optional<HsEnvelope> sample_hs_envelope(PropertyLibrary& library, const FluidDescriptor& fluid,
                                             const FluidInfo& info) {
    const HeosData* heos = info.heos();
    if (is_incompressible(fluid) || !heos || !info.Tmin || !info.Tmax || !heos->M ||
        !heos->ptriple || !heos->pmax || !heos->Tcrit || !heos->rhocrit)
        return std::nullopt;
    const double Tmin = *info.Tmin * ABOVE_TMIN;
    const bool temperatures_in_order = Tmin < *info.Tmax;
    const bool pmax_above_triple_point = *heos->pmax > *heos->ptriple;
    const bool positive = *heos->M > 0 && *heos->ptriple > 0;
    if (!temperatures_in_order || !pmax_above_triple_point || !positive)
        return std::nullopt;
    std::vector<HsBorderPoint> border =
        BorderSampler(library, fluid, Tmin, *info.Tmax, *heos->ptriple, *heos->pmax).run();
    if (border.size() < 3)
        return std::nullopt;
    const std::vector<HsLandmark> marks = landmarks(library, fluid, info, Tmin);
    try {
        return HsEnvelope(std::move(border), GAS_CONSTANT / *heos->M, marks);
    } catch (const HsBorderFault& e) {
        throw HsBorderFault(fluid_string(fluid) + ": " + e.what());
    }
}

} // namespace kelvaris::core
