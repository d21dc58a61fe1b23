#include "core/properties.h"

#include "core/arrays.h"
#include "core/coolprop.h"
#include "core/hs_envelope.h"
#include "core/hs_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace kelvaris::core {

// --- vocabulary --------------------------------------------------------------------------------

namespace {

// Keys that are not property keys but still have a unit quantity (table columns).
constexpr auto EXTRA_QUANTITY = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"R", "specific_energy"}, // latent heat of vaporisation
});

// The library's phase numbers 0..8 in order.
constexpr auto PHASES = std::to_array<std::string_view>(
    {"liquid", "supercritical", "supercritical_gas", "supercritical_liquid", "critical_point",
     "gas", "twophase", "unknown", "unknown"});

std::optional<std::size_t> find_property(std::string_view key) {
    for (std::size_t i = 0; i < PROPERTIES.size(); ++i)
        if (PROPERTIES[i].key == key)
            return i;
    return std::nullopt;
}

[[noreturn]] void unknown_key(std::string_view key) {
    throw std::out_of_range("unknown property key: " + std::string(key));
}

} // namespace

const std::vector<std::string>& property_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        k.reserve(PROPERTIES.size());
        for (const auto& p : PROPERTIES)
            k.emplace_back(p.key);
        return k;
    }();
    return keys;
}

std::size_t property_index(std::string_view key) {
    if (auto i = find_property(key))
        return *i;
    unknown_key(key);
}

std::string quantity_of(std::string_view key) {
    if (auto i = find_property(key))
        return std::string(PROPERTIES[*i].quantity);
    for (const auto& [extra, quantity] : EXTRA_QUANTITY)
        if (extra == key)
            return std::string(quantity);
    unknown_key(key);
}

std::string_view input_name(std::string_view key) {
    for (const auto& [k, name] : INPUT_NAMES)
        if (k == key)
            return name;
    throw std::out_of_range("unknown input key: " + std::string(key));
}

const InputPair* find_input_pair(std::string_view code) {
    for (const InputPair& pair : INPUT_PAIRS)
        if (pair.code == code)
            return &pair;
    return nullptr;
}

const InputPair& input_pair(std::string_view code) {
    if (const InputPair* pair = find_input_pair(code))
        return *pair;
    throw std::out_of_range("unknown input pair: " + std::string(code));
}

std::vector<std::string> pairs_for(const FluidDescriptor& fluid) {
    if (is_incompressible(fluid))
        return {"PT"};
    std::vector<std::string> codes;
    codes.reserve(INPUT_PAIRS.size());
    for (const auto& pair : INPUT_PAIRS)
        codes.emplace_back(pair.code);
    return codes;
}

std::string phase_key(const FluidDescriptor& fluid, std::optional<double> phase_index,
                      std::optional<double> quality) {
    if (is_incompressible(fluid))
        return "liquid";
    if (quality && std::isfinite(*quality)) {
        if (*quality <= 0.0)
            return "saturated_liquid";
        if (*quality >= 1.0)
            return "saturated_vapor";
        return "twophase";
    }
    if (!phase_index || !std::isfinite(*phase_index))
        return "unknown";
    // Halves go to the even neighbour; the range is checked in double, since casting NaN or a
    // huge value to an integer is undefined.
    double r = std::nearbyint(*phase_index);
    if (!(r >= 0.0 && r <= static_cast<double>(PHASES.size() - 1)))
        return "unknown";
    return std::string(PHASES[static_cast<std::size_t>(r)]);
}

// --- lookups of the result records -------------------------------------------------------------

const std::vector<double>& PropertyArrays::operator[](std::string_view key) const {
    for (const auto& [k, values] : entries)
        if (k == key)
            return values;
    throw std::out_of_range("key not in the result: " + std::string(key));
}

bool PropertyArrays::contains(std::string_view key) const {
    for (const auto& entry : entries)
        if (entry.first == key)
            return true;
    return false;
}

std::optional<double> PropertySet::operator[](std::string_view key) const {
    return values[property_index(key)];
}

// --- the vectorised library call ---------------------------------------------------------------

using arrays::NaN;

namespace detail {

namespace {
template <class Result> auto& column_of(Result& r, std::string_view output) {
    for (std::size_t j = 0; j < r.outputs.size(); ++j)
        if (r.outputs[j] == output)
            return r.columns[j];
    throw std::out_of_range("output not computed: " + std::string(output));
}
} // namespace

const std::vector<double>& RawResult::operator[](std::string_view output) const {
    return column_of(*this, output);
}

std::vector<double>& RawResult::operator[](std::string_view output) {
    return column_of(*this, output);
}

bool RawResult::contains(std::string_view output) const {
    return std::find(outputs.begin(), outputs.end(), output) != outputs.end();
}

RawResult raw(PropertyLibrary& library, const FluidDescriptor& fluid, std::string_view in1,
              std::span<const double> a1, std::string_view in2, std::span<const double> a2,
              const std::vector<std::string>& outputs) {
    const std::size_t n = a1.size();
    const std::size_t m = outputs.size();
    if (a2.size() != n)
        throw std::invalid_argument("input arrays of different lengths");
    RawResult result{outputs, std::vector<std::vector<double>>(m, std::vector<double>(n))};
    if (n == 0 || m == 0)
        return result;
    const std::string name1(input_name(in1)), name2(input_name(in2));
    std::vector<double> values;
    try {
        values = library.props_si(outputs, name1, a1, name2, a2, fluid_string(fluid));
    } catch (const LibraryError&) {
        values.assign(n * m, NaN); // refused as a whole: no point of the batch has a value
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j)
            result.columns[j][i] = arrays::finite_or_nan(values[i * m + j]);
    return result;
}

std::vector<std::pair<std::string, std::optional<double>>> to_scalars(const PropertyArrays& arrays,
                                                                      std::size_t i) {
    std::vector<std::pair<std::string, std::optional<double>>> out;
    out.reserve(arrays.entries.size());
    for (const auto& [key, values] : arrays.entries) {
        double v = values.at(i);
        out.emplace_back(key, std::isfinite(v) ? std::optional<double>(v) : std::nullopt);
    }
    return out;
}

std::string refusal_reason(const LibraryError& refusal) {
    const std::string text = refusal.what();
    return text.substr(0, text.find(" : PropsSI("));
}

} // namespace detail

// --- saturation-temperature solver -------------------------------------------------------------

namespace {

using arrays::broadcast;
using arrays::take;
using detail::raw;
using detail::RawResult;

// The solve of one request, over arrays of equal length. The residual of point i at x = 1/T is
// ln p_s(T, q_i) - ln p_i: in 1/T and ln p the vapour-pressure curve is nearly straight, so the
// false-position steps converge in a few iterations. The Illinois modification halves the
// stale end's residual when the same end is replaced twice in a row, which stops one end from
// sticking. All points are refined together, one library call per residual evaluation.
class SaturationSolve {
public:
    SaturationSolve(PropertyLibrary& library, const FluidDescriptor& fluid,
                    const std::vector<double>& p, const std::vector<double>& q)
        : library_(library), fluid_(fluid), q_(q), ln_p_(p.size()) {
        for (std::size_t i = 0; i < p.size(); ++i)
            ln_p_[i] = p[i] > 0 ? std::log(p[i]) : NaN; // zero, negative and NaN have none
    }

    std::vector<double> run(const SatLimits& limits, int iterations, double tol) {
        const std::size_t n = q_.size();
        std::vector<std::size_t> all(n);
        for (std::size_t i = 0; i < n; ++i)
            all[i] = i;
        // Just inside the fluid's range: the library fails exactly at the critical point and
        // at the lower limit for some fluids.
        x_a_.assign(n, 1.0 / (0.999999999 * limits.t_c));
        x_b_.assign(n, 1.0 / (1.000000001 * limits.t_lo));
        f_a_ = residual(all, x_a_);
        f_b_ = residual(all, x_b_);
        side_.assign(n, 0);
        result_.assign(n, NaN);

        std::vector<bool> valid(n);
        for (std::size_t i = 0; i < n; ++i)
            valid[i] =
                std::isfinite(f_a_[i]) && std::isfinite(f_b_[i]) && f_a_[i] >= 0 && f_b_[i] <= 0;
        // A pressure exactly on an end's saturation pressure; the cold end wins a tie.
        for (std::size_t i = 0; i < n; ++i)
            if (valid[i] && f_a_[i] == 0)
                result_[i] = 1.0 / x_a_[i];
        for (std::size_t i = 0; i < n; ++i)
            if (valid[i] && f_b_[i] == 0)
                result_[i] = 1.0 / x_b_[i];
        solve_below_cold_end(limits.t_lo);
        std::vector<std::size_t> act;
        for (std::size_t i = 0; i < n; ++i)
            if (valid[i] && std::isnan(result_[i]))
                act.push_back(i);

        for (int it = 0; it < iterations && !act.empty(); ++it)
            act = step(act, tol);
        // Not converged: the bracket's midpoint in 1/T.
        for (std::size_t i : act)
            result_[i] = 2.0 / (x_a_[i] + x_b_[i]);
        return result_;
    }

private:
    // The cold end lies just above the lowest temperature, so the pressures between the
    // saturation pressures of the two (the triple point's, as the library gives it) would have
    // no temperature. Where the library evaluates the lowest temperature itself, they get
    // theirs between the two, in one more library call.
    void solve_below_cold_end(double t_lo) {
        std::vector<std::size_t> below;
        for (std::size_t i = 0; i < result_.size(); ++i)
            if (std::isfinite(f_a_[i]) && f_a_[i] >= 0 && std::isfinite(f_b_[i]) && f_b_[i] > 0)
                below.push_back(i);
        if (below.empty())
            return;
        const std::vector<double> f_lo =
            residual_at(below, std::vector<double>(below.size(), t_lo));
        for (std::size_t k = 0; k < below.size(); ++k) {
            const std::size_t i = below[k];
            if (!std::isfinite(f_lo[k]) || f_lo[k] > 0)
                continue; // below the lowest saturation pressure too
            const double x = x_b_[i] + f_b_[i] * (1.0 / t_lo - x_b_[i]) / (f_b_[i] - f_lo[k]);
            result_[i] = f_lo[k] == 0 ? t_lo : std::max(t_lo, 1.0 / x);
        }
    }

    // f at abscissas x (one per point of `index`), in one library call.
    std::vector<double> residual(const std::vector<std::size_t>& index,
                                 const std::vector<double>& x) {
        std::vector<double> T(index.size());
        for (std::size_t k = 0; k < index.size(); ++k)
            T[k] = 1.0 / x[k];
        return residual_at(index, T);
    }

    // f at temperatures T [K] themselves: 1/(1/T) can land below a limit the library keeps.
    std::vector<double> residual_at(const std::vector<std::size_t>& index,
                                    const std::vector<double>& T) {
        const std::vector<double> q = take(q_, index);
        const std::vector<double> ps = raw(library_, fluid_, "T", T, "Q", q, {"P"}).columns[0];
        std::vector<double> f(index.size());
        for (std::size_t k = 0; k < index.size(); ++k)
            f[k] = std::log(ps[k]) - ln_p_[index[k]]; // log of NaN or a negative is NaN
        return f;
    }

    std::vector<std::size_t> step(const std::vector<std::size_t>& act, double tol) {
        const std::size_t m = act.size();
        std::vector<double> xa = take(x_a_, act), xb = take(x_b_, act);
        std::vector<double> fa = take(f_a_, act), fb = take(f_b_, act);

        std::vector<double> xc(m);
        for (std::size_t k = 0; k < m; ++k) {
            xc[k] = xb[k] - fb[k] * (xb[k] - xa[k]) / (fb[k] - fa[k]);
            // Every step stays strictly inside its bracket.
            if (!std::isfinite(xc[k]) || xc[k] <= std::min(xa[k], xb[k]) ||
                xc[k] >= std::max(xa[k], xb[k]))
                xc[k] = 0.5 * (xa[k] + xb[k]);
        }
        std::vector<double> fc = residual(act, xc);

        // A point the library cannot evaluate there gets one retry at the bisection point.
        std::vector<std::size_t> retry_pos, retry_idx;
        std::vector<double> retry_x;
        for (std::size_t k = 0; k < m; ++k)
            if (!std::isfinite(fc[k])) {
                xc[k] = 0.5 * (xa[k] + xb[k]);
                retry_pos.push_back(k);
                retry_idx.push_back(act[k]);
                retry_x.push_back(xc[k]);
            }
        if (!retry_pos.empty()) {
            std::vector<double> fr = residual(retry_idx, retry_x);
            for (std::size_t r = 0; r < retry_pos.size(); ++r)
                fc[retry_pos[r]] = fr[r];
        }

        std::vector<std::size_t> next;
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = act[k];
            // Relative pressure error, or bracket width relative to the new point in 1/T; both
            // against the bracket from before this step.
            const bool done = std::fabs(fc[k]) < tol || std::fabs(xb[k] - xa[k]) < tol * xc[k];
            if (done)
                result_[i] = 1.0 / xc[k];
            const bool pos = fc[k] > 0; // the root lies at larger x: the hot end moves
            if (pos && side_[i] == +1)
                fb[k] *= 0.5;
            if (!pos && side_[i] == -1)
                fa[k] *= 0.5;
            if (pos) {
                x_a_[i] = xc[k], f_a_[i] = fc[k], x_b_[i] = xb[k], f_b_[i] = fb[k];
            } else {
                x_a_[i] = xa[k], f_a_[i] = fa[k], x_b_[i] = xc[k], f_b_[i] = fc[k];
            }
            side_[i] = pos ? +1 : -1;
            if (!done && std::isfinite(fc[k]))
                next.push_back(i);
        }
        return next;
    }

    PropertyLibrary& library_;
    const FluidDescriptor& fluid_;
    std::vector<double> q_;
    std::vector<double> ln_p_;
    std::vector<double> x_a_, x_b_, f_a_, f_b_, result_;
    std::vector<int> side_;
};

} // namespace

std::vector<double> saturation_temperature(const FluidDescriptor& fluid,
                                           const std::vector<double>& p,
                                           const std::vector<double>& q, int iterations, double tol,
                                           Engine& engine) {
    // Not a structured binding: clang before 16 cannot capture one in the lambda (the fuzzing
    // build uses clang 14).
    const auto broadcasted = broadcast(p, q);
    const std::vector<double>& pp = broadcasted.first;
    const std::vector<double>& qq = broadcasted.second;
    return engine.saturation_memo(fluid_string(fluid), pp, qq, [&] {
        const SatLimits limits = engine.sat_limits(fluid.name);
        return SaturationSolve(engine.library(), fluid, pp, qq).run(limits, iterations, tol);
    });
}

// --- flash detours -----------------------------------------------------------------------------

namespace {

// The batch's result with the points of `asked` from `some` (in its order) and NaN elsewhere.
RawResult spread(const RawResult& some, const std::vector<std::size_t>& asked, std::size_t n) {
    RawResult all{some.outputs, std::vector<std::vector<double>>(some.outputs.size(),
                                                                 std::vector<double>(n, NaN))};
    for (std::size_t j = 0; j < some.columns.size(); ++j)
        for (std::size_t k = 0; k < asked.size(); ++k)
            all.columns[j][asked[k]] = some.columns[j][k];
    return all;
}

// Below this multiple of the critical temperature a state found by Newton's steps is checked
// against the saturation densities; a pseudo-pure fluid's dew line reaches a little above it.
constexpr double HS_DOME_CHECK = 1.01;

// One batch through the library, routed around its unreliable flash routines. Helmholtz-energy
// fluids take (p, Q) through the program's own saturation solver and a (T, Q) evaluation; pure
// ones take (p, h) and (p, s) inside the two-phase dome through a (T_s, x) evaluation; (h, s)
// of a fluid with an envelope is a search for the pressure on the (p, h) route. Every other
// pair, and every incompressible fluid, goes to the library unchanged.
class Flash {
public:
    Flash(Engine& engine, const FluidDescriptor& fluid, const std::vector<std::string>& outputs)
        : engine_(engine), fluid_(fluid), outputs_(outputs) {}

    RawResult run(std::string_view in1, std::vector<double> a1, std::string_view in2,
                  std::vector<double> a2) {
        // Pressure first, for every fluid; no other pair is reordered.
        if (in2 == "P" && (in1 == "Q" || in1 == "H" || in1 == "S")) {
            std::swap(in1, in2);
            std::swap(a1, a2);
        }
        if (in1 == "S" && in2 == "H")
            return enthalpy_entropy_pair(a2, a1);
        if (in1 == "H" && in2 == "S")
            return enthalpy_entropy_pair(a1, a2);
        if (is_incompressible(fluid_) || in1 != "P" || (in2 != "Q" && in2 != "H" && in2 != "S"))
            return call(in1, a1, in2, a2);
        const bool pure = engine_.sat_limits(fluid_.name).pure;
        if (in2 == "Q")
            return quality_route(pure, a1, a2);
        return enthalpy_entropy_route(pure, in2, a1, a2);
    }

private:
    RawResult call(std::string_view in1, std::span<const double> a1, std::string_view in2,
                   std::span<const double> a2, const std::vector<std::string>* outputs = nullptr) {
        return raw(engine_.library(), fluid_, in1, a1, in2, a2, outputs ? *outputs : outputs_);
    }

    std::vector<double> saturation_T(const std::vector<double>& p, const std::vector<double>& q) {
        return saturation_temperature(fluid_, p, q, SAT_ITERATIONS, SAT_TOLERANCE, engine_);
    }

    RawResult quality_route(bool pure, const std::vector<double>& p, const std::vector<double>& q) {
        // A mixture's bubble and dew points stay on the detour; inside its dome the library's
        // own (p, Q) flash is the only way. A NaN quality is neither 0 nor 1.
        const bool ends_only =
            std::all_of(q.begin(), q.end(), [](double v) { return v == 0.0 || v == 1.0; });
        if (!pure && !ends_only)
            return call("P", p, "Q", q);
        const std::vector<double> T = saturation_T(p, q);
        RawResult r = call("T", T, "Q", q);
        if (r.contains("P")) {
            std::vector<double>& P = r["P"];
            for (std::size_t i = 0; i < P.size(); ++i)
                P[i] = std::isfinite(P[i]) ? p[i] : NaN;
        }
        return r;
    }

    // The library's own flash from H and S searches for seconds near the edges of a fluid's
    // range. A state in one phase comes from Newton's steps on (T, ρ), whose evaluations are
    // direct; every other point's pressure is found on the (p, h) route, and its outputs come
    // from (p, h). A fluid without an envelope has no span to search in.
    RawResult enthalpy_entropy_pair(const std::vector<double>& H, const std::vector<double>& S) {
        const std::shared_ptr<const HsEnvelope> envelope =
            is_incompressible(fluid_) ? nullptr : engine_.hs_envelope(fluid_);
        if (!envelope)
            return call("H", H, "S", S);
        std::vector<bool> found(H.size());
        RawResult r = one_phase_states(*envelope, H, S, found);
        const std::vector<std::size_t> rest =
            arrays::where(H.size(), [&](std::size_t i) { return !found[i]; });
        if (rest.empty())
            return r;
        const RawResult searched = searched_states(*envelope, take(H, rest), take(S, rest));
        for (std::size_t j = 0; j < outputs_.size(); ++j)
            for (std::size_t k = 0; k < rest.size(); ++k)
                r.columns[j][rest[k]] = searched.columns[j][k];
        return r;
    }

    // The states of (H, S) in one phase, found from the nearest start by Newton's steps on
    // (T, ρ), with every output, and which were found; NaN where none was found within the
    // envelope's pressures at H, and where the state found lies in the dome (a metastable one)
    // or beside it.
    RawResult one_phase_states(const HsEnvelope& envelope, const std::vector<double>& H,
                               const std::vector<double>& S, std::vector<bool>& found_here) {
        const std::size_t n = H.size();
        RawResult states{outputs_, std::vector<std::vector<double>>(outputs_.size(),
                                                                    std::vector<double>(n, NaN))};
        const std::shared_ptr<const HsStarts> starts = engine_.hs_starts(fluid_);
        if (!starts)
            return states;
        std::vector<double> T(n, NaN), D(n, NaN);
        for (std::size_t i = 0; i < n; ++i)
            if (const std::optional<HsStart> s = starts->nearest(H[i], S[i])) {
                T[i] = s->T;
                D[i] = s->D;
            }
        newton_until_converged(T, D, H, S);
        drop_two_phase(T, D);
        std::vector<std::string> outputs = outputs_;
        if (std::find(outputs.begin(), outputs.end(), "P") == outputs.end())
            outputs.emplace_back("P");
        const std::vector<std::size_t> found =
            arrays::where(n, [&](std::size_t i) { return std::isfinite(T[i]); });
        const RawResult r =
            spread(call("T", take(T, found), "D", take(D, found), &outputs), found, n);
        const FluidInfo info = engine_.basic_data(fluid_);
        for (std::size_t i : found) {
            const std::optional<std::pair<double, double>> span = envelope.pressures_at(H[i]);
            const double p = r["P"][i];
            if (!span || !(p >= span->first && p <= span->second) || T[i] < *info.Tmin ||
                T[i] > *info.Tmax)
                continue;
            found_here[i] = true;
            for (std::size_t j = 0; j < outputs_.size(); ++j)
                states.columns[j][i] = r.columns[j][i];
        }
        return states;
    }

    // Newton's steps on (T, ρ) for each point until its last step is below HS_NEWTON_TOLERANCE;
    // a point that fails to converge within HS_NEWTON_STEPS, or leaves the states the library
    // computes, ends NaN. Each point steps as it would alone.
    void newton_until_converged(std::vector<double>& T, std::vector<double>& D,
                                const std::vector<double>& H, const std::vector<double>& S) {
        std::vector<std::size_t> active =
            arrays::where(T.size(), [&](std::size_t i) { return std::isfinite(T[i]); });
        for (int step = 0; step < HS_NEWTON_STEPS && !active.empty(); ++step) {
            const RawResult r = call("T", take(T, active), "D", take(D, active), &NEWTON_OUTPUTS);
            std::vector<std::size_t> still;
            for (std::size_t k = 0; k < active.size(); ++k) {
                const std::size_t i = active[k];
                const auto [dT, dD] = newton_step(r, k, T[i], D[i], H[i], S[i]);
                if (!std::isfinite(dT) || !std::isfinite(dD)) {
                    T[i] = D[i] = NaN;
                    continue;
                }
                // At most a fifth of the temperature and half the density at once, so that
                // a far start approaches rather than jumps out of the fluid's range.
                const double damping =
                    std::max({1.0, std::fabs(dT) / (0.2 * T[i]), std::fabs(dD) / (0.5 * D[i])});
                T[i] += dT / damping;
                D[i] += dD / damping;
                if (damping > 1 || std::fabs(dT) > HS_NEWTON_TOLERANCE * T[i] ||
                    std::fabs(dD) > HS_NEWTON_TOLERANCE * D[i])
                    still.push_back(i);
            }
            active = std::move(still);
        }
        for (std::size_t i : active)
            T[i] = D[i] = NaN;
    }

    // The states below HS_DOME_CHECK times the critical temperature whose density is not beyond the
    // saturated liquid's or the saturated vapour's at their temperature become NaN: in the
    // dome, or where the saturation densities cannot be computed.
    void drop_two_phase(std::vector<double>& T, std::vector<double>& D) {
        const double T_c = engine_.sat_limits(fluid_.name).t_c;
        const std::vector<std::size_t> near_dome = arrays::where(T.size(), [&](std::size_t i) {
            return std::isfinite(T[i]) && T[i] < HS_DOME_CHECK * T_c;
        });
        const SaturatedEnds ends = saturated_ends(take(T, near_dome));
        static const std::vector<std::string> density{"Dmass"};
        const std::vector<double> D_sat = call("T", ends.T, "Q", ends.Q, &density).columns[0];
        for (std::size_t k = 0; k < near_dome.size(); ++k) {
            const std::size_t i = near_dome[k];
            if (!(D[i] > D_sat[2 * k] || D[i] < D_sat[2 * k + 1]))
                T[i] = D[i] = NaN;
        }
    }

    // Finds each point's pressure on the (p, h) route.
    RawResult searched_states(const HsEnvelope& envelope, const std::vector<double>& H,
                              const std::vector<double>& S) {
        const std::vector<double> p =
            hs_pressures(envelope, H, S, [&](const auto& P, const auto& h) {
                return entropy_on_enthalpy_route(P, h);
            });
        const std::vector<std::size_t> found =
            arrays::where(p.size(), [&](std::size_t i) { return std::isfinite(p[i]); });
        return spread(state_at(take(p, found), take(H, found), take(S, found)), found, p.size());
    }

    // Every output at pressures `p` found for (H, S). The (p, h) route answers for states in
    // the dome. In one phase its flash leaves h off by up to 3e-7 of its value (cold liquid
    // water), and a liquid's pressure follows its density so steeply that a state from (p, T)
    // misses it by up to 1e-6 of its value; those states come from (T, ρ) after Newton steps
    // on both inputs.
    RawResult state_at(const std::vector<double>& p, const std::vector<double>& H,
                       const std::vector<double>& S) {
        std::vector<std::string> outputs = outputs_;
        for (const char* name : {"Cvmass", "Dmass", "Hmass", "Q", "Smass", "T"})
            if (std::find(outputs.begin(), outputs.end(), name) == outputs.end())
                outputs.emplace_back(name);
        RawResult r = Flash(engine_, fluid_, outputs).run("P", p, "H", H);
        const std::vector<std::size_t> single = arrays::where(p.size(), [&](std::size_t i) {
            const double q = r["Q"][i];
            return !(q >= 0.0 && q <= 1.0) && std::isfinite(r["T"][i]) &&
                   std::isfinite(r["Dmass"][i]);
        });
        if (single.empty())
            return only_requested(r);
        std::vector<double> T1 = take(r["T"], single), D1 = take(r["Dmass"], single);
        const std::vector<double> H1 = take(H, single), S1 = take(S, single);
        const std::vector<double> before = newton_on_temperature_density(T1, D1, H1, S1);
        const RawResult polished = call("T", T1, "D", D1, &outputs);
        for (std::size_t k = 0; k < single.size(); ++k) {
            // A step across the saturation line lands in the other phase, as far from the
            // inputs as a latent heat; within rounding of them a state stands in any case.
            const double after =
                mismatch(polished["Hmass"][k], polished["Smass"][k], T1[k], H1[k], S1[k]);
            if (after <= std::max(before[k], 1e-9 * T1[k] * polished["Cvmass"][k]))
                for (std::size_t j = 0; j < outputs.size(); ++j)
                    r.columns[j][single[k]] = polished.columns[j][k];
        }
        return only_requested(r);
    }

    // How far a state (h, s) at temperature T lies from (H, S), as an enthalpy [J/kg].
    static double mismatch(double h, double s, double T, double H, double S) {
        const double m = std::fabs(h - H) + T * std::fabs(s - S);
        return std::isfinite(m) ? m : std::numeric_limits<double>::infinity();
    }

    // Three Newton steps on (T, ρ) towards the state with enthalpy H and entropy S: two take
    // the (p, h) flash's answer to rounding, a third for good measure. Returns each point's
    // mismatch before the first step.
    std::vector<double> newton_on_temperature_density(std::vector<double>& T,
                                                      std::vector<double>& D,
                                                      const std::vector<double>& H,
                                                      const std::vector<double>& S) {
        std::vector<double> before(T.size());
        for (int step = 0; step < 3; ++step) {
            const RawResult r = call("T", T, "D", D, &NEWTON_OUTPUTS);
            for (std::size_t i = 0; i < T.size(); ++i) {
                if (step == 0)
                    before[i] = mismatch(r["Hmass"][i], r["Smass"][i], T[i], H[i], S[i]);
                const auto [dT, dD] = newton_step(r, i, T[i], D[i], H[i], S[i]);
                if (std::isfinite(dT) && std::isfinite(dD) && T[i] + dT > 0 && D[i] + dD > 0) {
                    T[i] += dT;
                    D[i] += dD;
                }
            }
        }
        return before;
    }

    inline static const std::vector<std::string> NEWTON_OUTPUTS{
        "Cvmass", "Hmass", "Smass", "isobaric_expansion_coefficient", "isothermal_compressibility"};

    // The step (ΔT, Δρ) towards (H, S) from the state at (T, ρ), the k-th of `r` (with
    // NEWTON_OUTPUTS). From dh = T·ds + v·dp, ds = cv/T·dT − a/ρ²·dρ and dp = a·dT + b·dρ,
    // with a = (∂p/∂T)_ρ = β/κ and b = (∂p/∂ρ)_T = 1/(ρ·κ): Δp = ρ·(ΔH − T·ΔS), and (ΔT, Δρ)
    // solve the last two.
    static std::pair<double, double> newton_step(const RawResult& r, std::size_t k, double T,
                                                 double D, double H, double S) {
        const double kappa = r["isothermal_compressibility"][k];
        const double a = r["isobaric_expansion_coefficient"][k] / kappa;
        const double b = 1 / (D * kappa);
        const double c = r["Cvmass"][k] / T, e = a / (D * D);
        const double dS = S - r["Smass"][k];
        const double dP = D * (H - r["Hmass"][k] - T * dS);
        const double det = c * b + e * a;
        return {(dS * b + e * dP) / det, (c * dP - a * dS) / det};
    }

    // The columns of this batch's outputs, in their order.
    RawResult only_requested(const RawResult& r) const {
        RawResult out{outputs_, {}};
        for (const std::string& name : outputs_)
            out.columns.push_back(r[name]);
        return out;
    }

    PhEntropy entropy_on_enthalpy_route(const std::vector<double>& P,
                                        const std::vector<double>& H) {
        static const std::vector<std::string> outputs{"Dmass", "Smass", "T"};
        const RawResult r = Flash(engine_, fluid_, outputs).run("P", P, "H", H);
        PhEntropy e{r["Smass"], std::vector<double>(P.size())};
        const std::vector<double>& D = r["Dmass"];
        const std::vector<double>& T = r["T"];
        for (std::size_t i = 0; i < P.size(); ++i)
            e.slope[i] = -P[i] / (D[i] * T[i]); // (∂s/∂ln p)_h = −p·v/T
        return e;
    }

    RawResult enthalpy_entropy_route(bool pure, std::string_view in2, const std::vector<double>& p,
                                     const std::vector<double>& y) {
        RawResult plain = call("P", p, in2, y);
        if (!pure)
            return plain;
        // The answer outside the dome stands; candidates are the points with a saturation
        // temperature, in batch order.
        const std::vector<double> Ts = saturation_T(p, {0.0});
        std::vector<std::size_t> cand;
        for (std::size_t i = 0; i < Ts.size(); ++i)
            if (std::isfinite(Ts[i]))
                cand.push_back(i);
        if (cand.empty())
            return plain;

        const std::vector<std::string> y_name{std::string(input_name(in2))};
        const std::vector<double> Tc = take(Ts, cand);
        const std::vector<double> y_liq =
            call("T", Tc, "Q", std::vector<double>(cand.size(), 0.0), &y_name).columns[0];
        const std::vector<double> y_vap =
            call("T", Tc, "Q", std::vector<double>(cand.size(), 1.0), &y_name).columns[0];

        std::vector<std::size_t> two_phase;
        std::vector<double> T2, x2;
        for (std::size_t k = 0; k < cand.size(); ++k) {
            const double x = (y[cand[k]] - y_liq[k]) / (y_vap[k] - y_liq[k]);
            if (std::isfinite(x) && x >= 0.0 && x <= 1.0) {
                two_phase.push_back(cand[k]);
                T2.push_back(Tc[k]);
                x2.push_back(x);
            }
        }
        if (two_phase.empty())
            return plain;

        // Overwritten NaN included: a failed recomputation must not leave the plain value.
        const RawResult inside = call("T", T2, "Q", x2);
        for (std::size_t j = 0; j < outputs_.size(); ++j)
            for (std::size_t k = 0; k < two_phase.size(); ++k)
                plain.columns[j][two_phase[k]] = inside.columns[j][k];
        if (plain.contains("P")) {
            std::vector<double>& P = plain["P"];
            for (std::size_t i : two_phase)
                P[i] = p[i];
        }
        return plain;
    }

    Engine& engine_;
    const FluidDescriptor& fluid_;
    const std::vector<std::string>& outputs_;
};

} // namespace

// --- vectorised evaluation ---------------------------------------------------------------------

namespace {

// Keys that mean nothing inside the two-phase region (masked only when Q is requested).
constexpr auto TWO_PHASE_MASKED =
    std::to_array<std::string_view>({"CP", "CV", "K", "W", "A", "PR", "BETA", "MU", "NU", "L"});

// The library outputs that a key needs.
std::vector<std::string_view> outputs_of(std::string_view key) {
    if (key == "PHASE")
        return {"Phase"};
    if (key == "v")
        return {"Dmass"};
    if (key == "K")
        return {"Cpmass", "Cvmass"};
    if (key == "NU")
        return {"Dmass", "viscosity"};
    if (key == "A")
        return {"Dmass", "Cpmass", "conductivity"};
    return {PROPERTIES[property_index(key)].library_name};
}

// The key's values from the library's columns; the derived keys divide silently (a zero
// divisor gives an infinity, 0/0 NaN), as the caller expects of whole-array arithmetic.
std::vector<double> values_of(std::string_view key, const RawResult& r) {
    auto ratio = [](const std::vector<double>& num, const std::vector<double>& den) {
        std::vector<double> out(num.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = num[i] / den[i];
        return out;
    };
    if (key == "v")
        return ratio(std::vector<double>(r["Dmass"].size(), 1.0), r["Dmass"]);
    if (key == "K")
        return ratio(r["Cpmass"], r["Cvmass"]);
    if (key == "NU")
        return ratio(r["viscosity"], r["Dmass"]);
    if (key == "A") {
        const auto& D = r["Dmass"];
        const auto& cp = r["Cpmass"];
        std::vector<double> rho_cp(D.size());
        for (std::size_t i = 0; i < D.size(); ++i)
            rho_cp[i] = D[i] * cp[i];
        return ratio(r["conductivity"], rho_cp);
    }
    return r[outputs_of(key).front()];
}

// Outside [0, 1] a quality is meaningless: NaN. Inside the dome the transport and caloric
// keys that depend on a single phase are NaN too.
void apply_quality_rules(PropertyArrays& result) {
    auto& q = std::find_if(result.entries.begin(), result.entries.end(), [](const auto& e) {
                  return e.first == "Q";
              })->second;
    std::vector<bool> two_phase(q.size());
    for (std::size_t i = 0; i < q.size(); ++i) {
        if (q[i] < 0.0 || q[i] > 1.0)
            q[i] = NaN;
        two_phase[i] = std::isfinite(q[i]) && q[i] > 0.0 && q[i] < 1.0;
    }
    for (auto& [key, values] : result.entries) {
        if (std::find(TWO_PHASE_MASKED.begin(), TWO_PHASE_MASKED.end(), key) ==
            TWO_PHASE_MASKED.end())
            continue;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (two_phase[i])
                values[i] = NaN;
    }
}

// The points of an H–S batch that lie inside the fluid's envelope or near it, in order; none
// when every point may go to the library (another pair, a fluid without an envelope, or no
// point outside it). The library's flash searches for seconds on a pair outside.
std::optional<std::vector<std::size_t>>
hs_points_to_ask(Engine& engine, const FluidDescriptor& fluid, std::string_view in1,
                 const std::vector<double>& a1, std::string_view in2,
                 const std::vector<double>& a2) {
    const bool hs = in1 == "H" && in2 == "S";
    if (!hs && !(in1 == "S" && in2 == "H"))
        return std::nullopt;
    const std::shared_ptr<const HsEnvelope> envelope = engine.hs_envelope(fluid);
    if (!envelope)
        return std::nullopt;
    const std::vector<double>& H = hs ? a1 : a2;
    const std::vector<double>& S = hs ? a2 : a1;
    std::vector<std::size_t> asked = arrays::where(
        H.size(), [&](std::size_t i) { return envelope->place(H[i], S[i]) != HsPlace::outside; });
    if (asked.size() == H.size())
        return std::nullopt;
    return asked;
}

} // namespace

PropertyArrays evaluate(const FluidDescriptor& fluid, std::string_view in1,
                        const std::vector<double>& val1, std::string_view in2,
                        const std::vector<double>& val2, const std::vector<std::string>& keys,
                        Engine& engine) {
    // Each key once, at its first place; every check before any library call.
    std::vector<std::string> key_list;
    for (const std::string& key : keys.empty() ? property_keys() : keys) {
        if (key != "PHASE")
            property_index(key); // throws for a key outside the vocabulary, "R" included
        if (std::find(key_list.begin(), key_list.end(), key) == key_list.end())
            key_list.push_back(key);
    }
    auto [a1, a2] = broadcast(val1, val2);

    // Outputs shared by several keys are computed once, sorted by code point.
    std::vector<std::string> outputs;
    for (const std::string& key : key_list)
        for (std::string_view out : outputs_of(key))
            if (std::find(outputs.begin(), outputs.end(), out) == outputs.end())
                outputs.emplace_back(out);
    std::sort(outputs.begin(), outputs.end());

    Flash flash(engine, fluid, outputs);
    const std::optional<std::vector<std::size_t>> asked =
        hs_points_to_ask(engine, fluid, in1, a1, in2, a2);
    const RawResult r =
        asked ? spread(flash.run(in1, take(a1, *asked), in2, take(a2, *asked)), *asked, a1.size())
              : flash.run(in1, std::move(a1), in2, std::move(a2));
    PropertyArrays result;
    result.entries.reserve(key_list.size());
    for (const std::string& key : key_list)
        result.entries.emplace_back(key, values_of(key, r));
    if (result.contains("Q"))
        apply_quality_rules(result);
    return result;
}

// --- single state ------------------------------------------------------------------------------

namespace {

// T, P and D have no meaning at or below zero; a quality lies in [0, 1]. H and S may take any
// finite value (their zero is a convention of the reference state).
void check_input(std::string_view key, double value) {
    if ((key == "T" || key == "P" || key == "D") && value <= 0)
        throw FluidError("invalid_input");
    if (key == "Q" && (value < 0.0 || value > 1.0))
        throw FluidError("quality_range");
}

// An input beyond anything a state of the fluid can have, refused without a library call: the
// flash routines search long before they give up (water from H = 2.5e6 J/kg and
// S = -9.22e18 J/(kg·K) took 9 s). Over every fluid of the library, the states between Tmin
// and Tmax from 1 mPa up to pmax stay within 57·R/M·Tmax in |H| and |U|, 105·R/M in |S| and
// 6·rhocrit in D, so the bounds leave a margin of about ten and more; an ideal gas at Tmax
// keeps its entropy below the bound down to the smallest pressure a double holds. A scale that
// the basic data lack bounds nothing.
void check_bounds(const FluidInfo& info, std::string_view key, double value) {
    const HeosData* heos = info.heos();
    if (!heos)
        return;
    std::optional<double> bound;
    const bool has_R_s = heos->M && *heos->M > 0;
    const double R_s = has_R_s ? GAS_CONSTANT / *heos->M : 0.0; // [J/(kg·K)]
    if ((key == "H" || key == "U") && has_R_s && info.Tmax)
        bound = ENERGY_BOUND * R_s * *info.Tmax;
    else if (key == "S" && has_R_s)
        bound = ENTROPY_BOUND * R_s;
    else if (key == "D" && heos->rhocrit)
        bound = DENSITY_BOUND * *heos->rhocrit;
    if (bound && std::fabs(value) > *bound)
        throw FluidError("out_of_range");
}

// Where an H–S pair lies against the fluid's envelope; inside for every other pair and for a
// fluid without an envelope.
HsPlace hs_place(Engine& engine, const FluidDescriptor& fluid, const InputPair& pair, double v1,
                 double v2) {
    if (pair.code != "HS")
        return HsPlace::inside;
    const std::shared_ptr<const HsEnvelope> envelope = engine.hs_envelope(fluid);
    return envelope ? envelope->place(v1, v2) : HsPlace::inside;
}

// Whether the evaluation found an H–S state by a search of its own instead of the library's
// flash: for every fluid with an envelope.
bool searched_hs(Engine& engine, const FluidDescriptor& fluid, const InputPair& pair) {
    return pair.code == "HS" && !is_incompressible(fluid) && engine.hs_envelope(fluid);
}

// The library's own explanation of a failed state: its plain scalar flash at the same inputs,
// with no detour. "" when that call succeeds.
std::string diagnose(PropertyLibrary& library, const FluidDescriptor& fluid, std::string_view k1,
                     double v1, std::string_view k2, double v2) {
    try {
        library.props_si_scalar("Dmass", std::string(input_name(k1)), v1,
                                std::string(input_name(k2)), v2, fluid_string(fluid));
        return "";
    } catch (const LibraryError& e) {
        return detail::refusal_reason(e);
    }
}

// The property keys of point i (an entry "PHASE" is left out).
PropertySet property_set_of(const PropertyArrays& arrays, std::size_t i) {
    PropertySet set;
    for (const auto& [key, value] : detail::to_scalars(arrays, i))
        if (key != "PHASE")
            set.values[property_index(key)] = value;
    return set;
}

// The boiling liquid and the dew vapour at pressure p, or none when either fails.
std::optional<Saturation> saturation_at(Engine& engine, const FluidDescriptor& fluid, double p) {
    const PropertyArrays sat =
        evaluate(fluid, "P", {p, p}, "Q", {0.0, 1.0}, property_keys(), engine);
    Saturation s{property_set_of(sat, 0), property_set_of(sat, 1)};
    if (!s.liquid["T"] || !s.vapor["T"])
        return std::nullopt;
    return s;
}

} // namespace

StateResult state(const StateRequest& request, Engine& engine) {
    const FluidDescriptor& fluid = request.fluid;
    const std::vector<std::string> allowed = pairs_for(fluid);
    if (std::find(allowed.begin(), allowed.end(), request.pair) == allowed.end())
        throw FluidError("pair_not_supported", request.pair);
    const InputPair& pair = input_pair(request.pair);
    const double v1 = request.values.at(std::string(pair.first));
    const double v2 = request.values.at(std::string(pair.second));
    if (!std::isfinite(v1) || !std::isfinite(v2))
        throw FluidError("invalid_input");
    check_input(pair.first, v1);
    check_input(pair.second, v2);
    const FluidInfo info = engine.basic_data(fluid);
    check_bounds(info, pair.first, v1);
    check_bounds(info, pair.second, v2);
    const HsPlace place = hs_place(engine, fluid, pair, v1, v2);
    if (place == HsPlace::outside)
        throw FluidError("out_of_range");

    std::vector<std::string> keys = property_keys();
    keys.push_back("PHASE");
    const PropertyArrays point = evaluate(fluid, pair.first, {v1}, pair.second, {v2}, keys, engine);
    StateResult result;
    result.props = property_set_of(point, 0);
    const double phase_number = point["PHASE"][0];
    PropertySet& props = result.props;
    // An H–S pair was searched on the (p, h) route: the library's own flash, asked for its
    // message, would search for the seconds that the route avoids.
    if (!props["T"] || !props["P"] || !props["D"])
        throw FluidError("out_of_range",
                         searched_hs(engine, fluid, pair)
                             ? ""
                             : diagnose(engine.library(), fluid, pair.first, v1, pair.second, v2));
    // The inputs exactly as given, not as the library returns them.
    props.values[property_index(pair.first)] = v1;
    props.values[property_index(pair.second)] = v2;
    result.phase = phase_key(fluid, phase_number, props["Q"]);

    const double p = *props["P"];
    const HeosData* heos = info.heos();
    if (!is_incompressible(fluid) && heos && heos->pcrit && *heos->pcrit != 0 && p < *heos->pcrit)
        result.saturation = saturation_at(engine, fluid, p);
    result.warnings = range_warnings(info, *props["T"], p);
    return result;
}

std::vector<std::string> range_warnings(const FluidInfo& info, double T, double P) {
    // A relative tolerance of 1e-9 on the equation's limits: a value on a limit, or beyond it
    // by rounding only, is no warning. The freezing point is compared exactly.
    std::vector<std::string> warnings;
    if (info.Tmin && T < *info.Tmin * 0.999999999)
        warnings.push_back("T_below_min");
    if (info.Tmax && T > *info.Tmax * 1.000000001)
        warnings.push_back("T_above_max");
    if (const HeosData* heos = info.heos(); heos && heos->pmax && P > *heos->pmax * 1.000000001)
        warnings.push_back("P_above_max");
    if (const IncompData* inc = info.incomp(); inc && inc->T_freeze && T < *inc->T_freeze)
        warnings.push_back("below_freezing");
    return warnings;
}

} // namespace kelvaris::core
