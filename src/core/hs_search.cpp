#include "core/hs_search.h"

#include "core/arrays.h"
#include "core/grids.h"
#include "core/hs_envelope.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

namespace kelvaris::core {

namespace {

using arrays::NaN;

// One evaluated abscissa u = ln p: f = s(p, h) − S, which falls strictly with u, and df/du.
struct Sample {
    double u = NaN, f = NaN, slope = NaN;
    bool ok() const { return std::isfinite(f); }
};

// The search of one point. First a few pressures across the span; then either a bracket of
// the root, refined by Newton steps that fall back to halving, or, when every computed state
// lies on one side of the root, a halving towards the edge of the computed states, which
// either finds the root's bracket there or shows that no state has the entropy.
class PointSearch {
public:
    PointSearch() = default; // ended, without a state
    // The span of the first pressures [u_lo, u_hi] within the whole range [u_floor, u_ceiling].
    PointSearch(double u_floor, double u_lo, double u_hi, double u_ceiling)
        : stage_(Stage::grid), floor_(u_floor), lo_(u_lo), hi_(u_hi), ceiling_(u_ceiling) {}

    bool ended() const { return stage_ == Stage::ended; }
    double root() const { return root_; }

    // The abscissas to evaluate next: the first pressures, then one per step.
    std::vector<double> next() const {
        if (stage_ == Stage::grid) {
            std::vector<double> u(HS_GRID);
            for (int k = 0; k < HS_GRID; ++k)
                u[static_cast<std::size_t>(k)] = lo_ + (hi_ - lo_) * k / (HS_GRID - 1);
            return u;
        }
        return {next_};
    }

    void take(const std::vector<Sample>& samples) {
        if (stage_ == Stage::grid)
            return classify(samples);
        if (++steps_ > HS_STEPS)
            return end(stage_ == Stage::bracket ? 0.5 * (a_.u + b_.u) : NaN);
        if (stage_ == Stage::edge)
            return approach_edge(samples.front());
        refine(samples.front());
    }

private:
    enum class Stage { grid, edge, bracket, ended };

    void end(double root) {
        stage_ = Stage::ended;
        root_ = root;
    }

    // f falls with u: the states above the root's entropy lie below it in pressure.
    void classify(const std::vector<Sample>& g) {
        std::ptrdiff_t above = -1, below = -1; // the last sample with f > 0, the first with f < 0
        for (std::size_t k = 0; k < g.size(); ++k) {
            if (!g[k].ok())
                continue;
            if (g[k].f == 0)
                return end(g[k].u);
            if (g[k].f > 0)
                above = static_cast<std::ptrdiff_t>(k);
            else if (below < 0)
                below = static_cast<std::ptrdiff_t>(k);
        }
        const auto at = [&](std::ptrdiff_t k) { return g[static_cast<std::size_t>(k)]; };
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(g.size()) - 1;
        if (above >= 0 && below == above + 1)
            return bracket(at(above), at(below),
                           std::fabs(at(above).f) < std::fabs(at(below).f) ? at(above) : at(below));
        // Both signs with only failed states between them, or a rise: not one falling curve.
        if (above >= 0 && below >= 0)
            return end(NaN);
        // Every computed state on one side: the root lies towards the edge of the computed
        // states, which may lie beyond the span, whose crossings are interpolated.
        if (above >= 0 && above < last)
            return edge(at(above), at(above + 1).u);
        if (above == last && hi_ < ceiling_)
            return edge(at(last), ceiling_);
        if (below > 0)
            return edge(at(below), at(below - 1).u);
        if (below == 0 && lo_ > floor_)
            return edge(at(0), floor_);
        end(NaN); // no state computed
    }

    void bracket(const Sample& a, const Sample& b, const Sample& x) {
        stage_ = Stage::bracket;
        a_ = a;
        b_ = b;
        x_ = x;
        last_step_ = b.u - a.u;
        plan_step();
    }

    void edge(const Sample& computed, double missing) {
        stage_ = Stage::edge;
        computed_ = computed;
        missing_ = missing;
        next_ = 0.5 * (computed_.u + missing_);
    }

    void approach_edge(const Sample& s) {
        if (!s.ok()) {
            missing_ = s.u;
        } else if (s.f == 0) {
            return end(s.u);
        } else if ((s.f > 0) == (computed_.f > 0)) {
            computed_ = s;
        } else {
            const bool rising = computed_.u < s.u;
            return bracket(rising ? computed_ : s, rising ? s : computed_, s);
        }
        if (std::fabs(computed_.u - missing_) < HS_EDGE)
            return end(NaN);
        next_ = 0.5 * (computed_.u + missing_);
    }

    void refine(const Sample& s) {
        if (!s.ok())
            return end(NaN); // a gap inside the bracket: the computed states are not one curve
        const double step = std::fabs(s.u - x_.u);
        if (s.f == 0 || step < HS_TOLERANCE || b_.u - a_.u < HS_TOLERANCE)
            return end(s.u);
        // Newton's steps stop shrinking where they reach the scatter of the computed entropy
        // (a cold liquid's, about 1e-8 in ln p): the point is as close as the states allow.
        const double newton = std::fabs(s.f / s.slope);
        if (newton < HS_SCATTER && newton > 0.5 * last_newton_)
            return end(s.u);
        last_newton_ = newton;
        (s.f > 0 ? a_ : b_) = s;
        x_ = s;
        // Where the bracket's ends differ by far more than its slope explains, the entropy the
        // (p, h) flash gives scatters more than it changes across the bracket (propane's liquid
        // at 5e-4 Pa: by 1e-7 J/(kg·K), with a slope of 2e-8 per unit of ln p): no halving
        // comes closer, and the end nearer the root stands.
        const double explained = std::max(std::fabs(a_.slope), std::fabs(b_.slope)) * (b_.u - a_.u);
        if (a_.f - b_.f > HS_UNEXPLAINED * explained)
            return end(a_.f < -b_.f ? a_.u : b_.u);
        plan_step();
        if (b_.u - a_.u < HS_TOLERANCE)
            end(next_);
    }

    // A Newton step where it stays inside the bracket and at least halves the step before;
    // else the bracket's midpoint, so that the bracket keeps shrinking.
    void plan_step() {
        const double newton = x_.u + newton_step();
        const bool inside = newton > a_.u && newton < b_.u;
        const double step = std::fabs(newton - x_.u);
        if (inside && step <= 0.5 * std::fabs(last_step_)) {
            next_ = newton;
        } else {
            next_ = 0.5 * (a_.u + b_.u);
        }
        last_step_ = next_ - x_.u;
    }

    // In a gas s falls with ln p at a nearly constant slope (−R for an ideal one), so Newton
    // steps in ln p there. In a liquid s falls nearly linearly with p, so that its slope in
    // ln p grows with p across the bracket; steps in ln p would creep one e-fold at a time
    // towards a root decades below, so they are taken in p.
    double newton_step() const {
        const bool steepening = std::fabs(b_.slope) > 2 * std::fabs(a_.slope);
        if (steepening)
            return std::log1p(-x_.f / x_.slope); // NaN below zero pressure: the midpoint then
        return -x_.f / x_.slope;
    }

    Stage stage_ = Stage::ended;
    double floor_ = NaN, lo_ = NaN, hi_ = NaN, ceiling_ = NaN; // in ln p
    double root_ = NaN;
    double next_ = NaN;
    int steps_ = 0;
    Sample a_, b_, x_; // the bracket (f > 0 at a_, f < 0 at b_) and the last iterate
    double last_step_ = NaN;
    double last_newton_ = std::numeric_limits<double>::infinity(); // |f/f'| at the last iterate
    Sample computed_;                                              // the edge search's computed end
    double missing_ = NaN; // and its end where no state was computed
};

PointSearch start(const HsEnvelope& envelope, std::pair<double, double> range, double H, double S) {
    if (!std::isfinite(H) || !std::isfinite(S))
        return {};
    const std::optional<std::pair<double, double>> span = envelope.pressures_at(H);
    if (!span)
        return {}; // no state has this enthalpy
    const double lo = std::max(span->first / HS_WIDENING, range.first);
    const double hi = std::min(span->second * HS_WIDENING, range.second);
    if (!(lo > 0 && hi >= lo))
        return {};
    return {std::log(range.first), std::log(lo), std::log(hi), std::log(range.second)};
}

} // namespace

std::vector<double> hs_pressures(const HsEnvelope& envelope, const std::vector<double>& H,
                                 const std::vector<double>& S, const PhEntropyOf& entropy) {
    const std::size_t n = H.size();
    const std::pair<double, double> range = envelope.pressure_range();
    std::vector<PointSearch> points(n);
    for (std::size_t i = 0; i < n; ++i)
        points[i] = start(envelope, range, H[i], S[i]);

    while (true) {
        std::vector<std::size_t> owner;
        std::vector<double> u, P, Hp;
        for (std::size_t i = 0; i < n; ++i) {
            if (points[i].ended())
                continue;
            for (double x : points[i].next()) {
                owner.push_back(i);
                u.push_back(x);
                P.push_back(std::exp(x));
                Hp.push_back(H[i]);
            }
        }
        if (owner.empty())
            break;
        const PhEntropy e = entropy(P, Hp);
        for (std::size_t k = 0; k < owner.size();) {
            const std::size_t i = owner[k];
            std::vector<Sample> samples;
            for (; k < owner.size() && owner[k] == i; ++k)
                samples.push_back({u[k], e.S[k] - S[i], e.slope[k]});
            points[i].take(samples);
        }
    }

    std::vector<double> p(n);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = std::exp(points[i].root());
    return p;
}

HsStarts::HsStarts(std::vector<HsStart> states, double R_s)
    : states_(std::move(states)), R_s_(R_s) {}

std::optional<HsStart> HsStarts::nearest(double H, double S) const {
    std::optional<HsStart> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (const HsStart& s : states_) {
        const double dh = (H - s.H) / (s.T * R_s_), ds = (S - s.S) / R_s_;
        const double distance = dh * dh + ds * ds;
        if (distance < best_distance) {
            best_distance = distance;
            best = s;
        }
    }
    return best;
}

SaturatedEnds saturated_ends(const std::vector<double>& T) {
    SaturatedEnds ends;
    for (double t : T)
        for (double q : {0.0, 1.0}) {
            ends.T.push_back(t);
            ends.Q.push_back(q);
        }
    return ends;
}

HsStartGrid hs_start_grid(double Tmin, double Tmax, double D_lowest, double D_crit) {
    std::vector<double> densities = geomspace(D_lowest, D_crit / 3, HS_START_GAS_DENSITIES);
    for (double D : linspace(D_crit / 3, HS_START_DENSEST * D_crit, HS_START_DENSE_DENSITIES + 1))
        if (D > densities.back())
            densities.push_back(D);
    return {geomspace(Tmin, Tmax, HS_START_TEMPERATURES), std::move(densities)};
}

} // namespace kelvaris::core
