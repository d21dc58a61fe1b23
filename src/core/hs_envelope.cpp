#include "core/hs_envelope.h"

#include "core/arrays.h"
#include "core/grids.h"
#include "core/properties.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace kelvaris::core {

// --- the region --------------------------------------------------------------------------------

HsEnvelope::HsEnvelope(std::vector<HsBorderPoint> border, double R_s)
    : border_(std::move(border)), R_s_(R_s) {}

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

class BorderSampler {
public:
    BorderSampler(PropertyLibrary& library, const FluidDescriptor& fluid, double Tmin, double Tmax,
                  double ptriple, double pmax)
        : library_(library), fluid_(fluid), pmax_(pmax), ptriple_(ptriple),
          T_(geomspace(Tmin, Tmax, ISOTHERMS)), Ts_(geomspace(Tmin, Tmax, SATURATED)) {}

    std::vector<HsBorderPoint> run() {
        read_saturation();
        read_border();
        find_tops();
        bisect();
        return assemble();
    }

private:
    std::vector<HS> states(std::string_view in1, const std::vector<double>& a1,
                           std::string_view in2, const std::vector<double>& a2,
                           std::vector<double>* P = nullptr) {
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

    // The saturated vapour and liquid at the saturated temperatures and at the isotherms.
    void read_saturation() {
        std::vector<double> T, Q;
        for (const auto* temps : {&Ts_, &T_})
            for (double t : *temps) {
                T.insert(T.end(), {t, t});
                Q.insert(Q.end(), {1.0, 0.0});
            }
        std::vector<double> P;
        const std::vector<HS> sat = states("T", T, "Q", Q, &P);
        for (std::size_t k = 0; k < Ts_.size(); ++k) {
            vapor_.push_back(sat[2 * k]);
            liquid_.push_back(sat[2 * k + 1]);
            vapor_P_.push_back(P[2 * k]);
            liquid_P_.push_back(P[2 * k + 1]);
        }
        // The liquid of each isotherm starts above the higher of its two saturation pressures;
        // above the critical temperature it starts at the lowest pressure.
        liquid_start_.assign(T_.size(), NaN);
        for (std::size_t i = 0; i < T_.size(); ++i)
            liquid_start_[i] = arrays::nanmax(std::vector<double>{P[2 * (Ts_.size() + i)],
                                                                  P[2 * (Ts_.size() + i) + 1]}) *
                               ABOVE_SATURATION;
        // Between the saturation pressures at Tmin and the triple-point pressure (which the
        // equation of some fluids does not meet exactly) the state at Tmin is neither the
        // border's gas nor its liquid.
        band_lo_ = band_hi_ = ptriple_;
        for (double p : {P[0], P[1]})
            if (std::isfinite(p)) {
                band_lo_ = std::min(band_lo_, p);
                band_hi_ = std::max(band_hi_, p);
            }
        p_lo_ = std::min(HS_LOWEST_PRESSURE, 1e-3 * band_lo_);
        for (double& p : liquid_start_)
            if (!std::isfinite(p))
                p = p_lo_;
    }

    // Tmin and Tmax from the lowest pressure to pmax, and every isotherm at the lowest
    // pressure, at pmax and where its liquid starts.
    void read_border() {
        std::vector<double> gas = geomspace(p_lo_, band_lo_, COLD_GAS + 1);
        gas.pop_back(); // the band's edge itself is no gas
        P_cold_ = sorted_union({gas, geomspace(band_hi_ * ABOVE_SATURATION, pmax_, COLD_GEOMETRIC),
                                linspace(pmax_ / COLD_LINEAR, pmax_, COLD_LINEAR)});
        P_hot_ = sorted_union(
            {geomspace(p_lo_, pmax_, GEOMETRIC), linspace(pmax_ / HOT_LINEAR, pmax_, HOT_LINEAR)});
        std::vector<double> T, P;
        auto add = [&](double t, double p) {
            T.push_back(t);
            P.push_back(p);
        };
        for (double p : P_cold_)
            add(T_.front(), p);
        for (double p : P_hot_)
            add(T_.back(), p);
        for (std::size_t i = 0; i < T_.size(); ++i) {
            add(T_[i], p_lo_);
            add(T_[i], pmax_);
            add(T_[i], liquid_start_[i]);
        }
        const std::vector<HS> s = states("P", P, "T", T);
        auto next = s.begin();
        cold_.assign(next, next + static_cast<std::ptrdiff_t>(P_cold_.size()));
        next += static_cast<std::ptrdiff_t>(P_cold_.size());
        hot_.assign(next, next + static_cast<std::ptrdiff_t>(P_hot_.size()));
        next += static_cast<std::ptrdiff_t>(P_hot_.size());
        for (std::size_t i = 0; i < T_.size(); ++i, next += 3) {
            bottom_.push_back(next[0]);
            at_pmax_.push_back(next[1]);
            start_.push_back(next[2]);
        }
    }

    // The top of each isotherm: pmax where the library takes it, else a bracket of the
    // melting pressure from the last accepted pressure below it.
    void find_tops() {
        const std::size_t last = T_.size() - 1;
        tops_.assign(T_.size(), Top{});
        for (std::size_t i = 0; i <= last; ++i) {
            if (at_pmax_[i].ok()) {
                tops_[i] = {at_pmax_[i], pmax_, NaN};
            } else if (i == 0 || i == last) {
                const std::vector<HS>& iso = i == 0 ? cold_ : hot_;
                const std::vector<double>& P = i == 0 ? P_cold_ : P_hot_;
                std::size_t j = 0;
                if (i == 0)
                    while (j < P.size() && P[j] <= band_hi_)
                        ++j;
                if (j == P.size() || !iso[j].ok())
                    continue;
                while (j + 1 < P.size() && iso[j + 1].ok())
                    ++j;
                if (j + 1 < P.size())
                    tops_[i] = {iso[j], P[j], P[j + 1]};
            } else if (start_[i].ok()) {
                tops_[i] = {start_[i], liquid_start_[i], pmax_};
            }
        }
        // Where the isobar pmax meets the melting line: between the last isotherm it refuses
        // and the first it takes.
        for (std::size_t i = 1; i <= last; ++i)
            if (at_pmax_[i].ok() && !at_pmax_[i - 1].ok()) {
                corner_index_ = i;
                corner_ = {at_pmax_[i], T_[i], T_[i - 1]};
                break;
            }
    }

    // Halves every bracket in the ratio of its pressures (the corner's in temperature), one
    // library call per step for them all.
    void bisect() {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < tops_.size(); ++i)
            if (tops_[i].bisected())
                open.push_back(i);
        if (open.empty() && !corner_index_)
            return;
        for (int step = 0; step < BISECTIONS; ++step) {
            std::vector<double> T, P;
            for (std::size_t i : open) {
                T.push_back(T_[i]);
                P.push_back(std::sqrt(tops_[i].valid * tops_[i].refused));
            }
            if (corner_index_) {
                T.push_back(0.5 * (corner_.valid + corner_.refused));
                P.push_back(pmax_);
            }
            const std::vector<HS> s = states("P", P, "T", T);
            for (std::size_t k = 0; k < open.size(); ++k) {
                Top& top = tops_[open[k]];
                if (s[k].ok())
                    top = {s[k], P[k], top.refused};
                else
                    top.refused = P[k];
            }
            if (corner_index_) {
                if (s.back().ok())
                    corner_ = {s.back(), T.back(), corner_.refused};
                else
                    corner_.refused = T.back();
            }
        }
    }

    // The border in order: Tmin from the lowest pressure up (gas, the saturated states, the
    // liquid), the tops of the isotherms from cold to hot, Tmax down, the lowest pressure back.
    std::vector<HsBorderPoint> assemble() const {
        std::vector<HsBorderPoint> border;
        const double Tmin = T_.front(), Tmax = T_.back();
        const Top& cold_top = tops_.front();
        for (std::size_t j = 0; j < P_cold_.size() && P_cold_[j] < band_lo_; ++j)
            if (cold_[j].ok())
                border.push_back({cold_[j].H, cold_[j].S, Tmin, false, P_cold_[j]});
        for (const HsBorderPoint& p : two_phase_border())
            border.push_back(p);
        for (std::size_t j = 0; j < P_cold_.size(); ++j)
            if (P_cold_[j] > band_hi_ && P_cold_[j] <= cold_top.valid && cold_[j].ok())
                border.push_back({cold_[j].H, cold_[j].S, Tmin, true, P_cold_[j]});
        if (cold_top.bisected())
            border.push_back({cold_top.state.H, cold_top.state.S, Tmin, true, cold_top.valid});
        for (std::size_t i = 1; i + 1 < T_.size(); ++i) {
            if (corner_index_ == i)
                border.push_back({corner_.state.H, corner_.state.S, corner_.valid, false, pmax_});
            if (tops_[i].state.ok())
                border.push_back(
                    {tops_[i].state.H, tops_[i].state.S, T_[i], false, tops_[i].valid});
        }
        const Top& hot_top = tops_.back();
        if (corner_index_ == T_.size() - 1)
            border.push_back({corner_.state.H, corner_.state.S, corner_.valid, false, pmax_});
        if (hot_top.bisected())
            border.push_back({hot_top.state.H, hot_top.state.S, Tmax, false, hot_top.valid});
        for (std::size_t j = P_hot_.size(); j-- > 0;)
            if (P_hot_[j] <= hot_top.valid && hot_[j].ok())
                border.push_back({hot_[j].H, hot_[j].S, Tmax, false, P_hot_[j]});
        for (std::size_t i = T_.size() - 1; i-- > 1;)
            if (bottom_[i].ok())
                border.push_back({bottom_[i].H, bottom_[i].S, T_[i], false, p_lo_});
        return border;
    }

    // From the saturated vapour at Tmin to its liquid, with every saturated state between
    // their entropies on or above the chain: the straight two-phase line of a pure fluid; for
    // a mixture taken as pure, whose boiling line can bulge beneath that line, the lower hull.
    std::vector<HsBorderPoint> two_phase_border() const {
        const HS& vapor = vapor_.front();
        const HS& liquid = liquid_.front();
        std::vector<HsBorderPoint> points;
        if (vapor.ok())
            points.push_back({vapor.H, vapor.S, T_.front(), true, vapor_P_.front()});
        if (liquid.ok())
            points.push_back({liquid.H, liquid.S, T_.front(), true, liquid_P_.front()});
        if (points.size() < 2)
            return points;
        for (std::size_t k = 1; k < Ts_.size(); ++k) {
            const std::array<std::pair<const HS*, double>, 2> saturated = {
                {{&vapor_[k], vapor_P_[k]}, {&liquid_[k], liquid_P_[k]}}};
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
    double pmax_, ptriple_;
    std::vector<double> T_, Ts_;
    std::vector<HS> vapor_, liquid_;
    std::vector<double> vapor_P_, liquid_P_;
    std::vector<double> liquid_start_;
    double band_lo_ = NaN, band_hi_ = NaN, p_lo_ = NaN;
    std::vector<double> P_cold_, P_hot_;
    std::vector<HS> cold_, hot_, bottom_, at_pmax_, start_;
    std::vector<Top> tops_;
    std::optional<std::size_t> corner_index_;
    Top corner_; // in temperature: `valid` and `refused` are temperatures on the isobar pmax
};

} // namespace

std::optional<HsEnvelope> sample_hs_envelope(PropertyLibrary& library, const FluidDescriptor& fluid,
                                             const FluidInfo& info) {
    const HeosData* heos = info.heos();
    if (is_incompressible(fluid) || !heos || !info.Tmin || !info.Tmax || !heos->M ||
        !heos->ptriple || !heos->pmax)
        return std::nullopt;
    const double Tmin = *info.Tmin * ABOVE_TMIN;
    const bool usable_range = Tmin<*info.Tmax&& * heos->pmax> * heos->ptriple;
    const bool positive = *heos->M > 0 && *heos->ptriple > 0;
    if (!usable_range || !positive)
        return std::nullopt;
    std::vector<HsBorderPoint> border =
        BorderSampler(library, fluid, Tmin, *info.Tmax, *heos->ptriple, *heos->pmax).run();
    if (border.size() < 3)
        return std::nullopt;
    return HsEnvelope(std::move(border), GAS_CONSTANT / *heos->M);
}

} // namespace kelvaris::core
