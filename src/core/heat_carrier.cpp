#include "core/heat_carrier.h"

#include "core/properties.h"
#include "core/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kelvaris::core {
namespace {

struct GlycolSolution {
    std::string_view kind;
    std::string_view solution; // the library's incompressible solution
};

// A kind is a glycol kind exactly when it is listed here.
constexpr auto kGlycolSolutions = std::to_array<GlycolSolution>({{"MEG", "MEG"}, {"MPG", "MPG"}});

const GlycolSolution* glycol(std::string_view kind) {
    auto it = std::find_if(kGlycolSolutions.begin(), kGlycolSolutions.end(),
                           [&](const GlycolSolution& g) { return g.kind == kind; });
    return it == kGlycolSolutions.end() ? nullptr : &*it;
}

std::optional<double> finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A system pressure a carrier can have; NaN and infinity fail.
bool carrier_pressure(double P) { return P > 0 && P <= CARRIER_P_MAX; }

// The fraction probed for "no glycol needed": the library's own value for nearly pure water,
// which differs from the 273.15 given for a fraction of 0 by a few hundredths of a kelvin.
constexpr double kNoGlycolProbe = 1e-6;
// The bisection always runs this many steps: the bracket then is 0.6·2⁻⁵⁰ wide, far below
// the six significant digits with which a fraction reaches the library.
constexpr int kBisectionSteps = 50;

} // namespace

FluidDescriptor carrier_fluid(std::string_view kind, double fraction) {
    if (kind == "water")
        return {"Water", "HEOS", std::nullopt};
    if (const GlycolSolution* g = glycol(kind))
        return {std::string(g->solution), "INCOMP", fraction};
    throw FluidError("unknown_carrier", std::string(kind));
}

std::optional<double> freezing_point(std::string_view kind, double fraction, Engine& engine) {
    if (kind == "water" || fraction <= 0)
        return WATER_FREEZING_POINT;
    try {
        return detail::freezing_point(engine.library(),
                                      fluid_string(carrier_fluid(kind, fraction)));
    } catch (const ValueError&) {
        // An unknown kind, a fraction that cannot be written, or the library's refusal.
        return std::nullopt;
    }
}

CarrierResult heat_carrier(const CarrierRequest& r, Engine& engine) {
    const FluidDescriptor fluid = carrier_fluid(r.kind, r.fraction);
    const double Ts = r.T_supply, Tr = r.T_return, P = r.P;
    if (!(carrier_pressure(P) && Ts > 0 && Tr > 0 && std::isfinite(Ts) && std::isfinite(Tr)))
        throw FluidError("invalid_input");
    // Only the value the mode reads: the other may be anything. Without this an infinite duty
    // would give a result of empty values and no error.
    if (!std::isfinite(r.mode == CarrierMode::Duty ? r.Q : r.flow))
        throw FluidError("invalid_input");
    if (std::fabs(Ts - Tr) < 1e-6)
        throw FluidError("zero_dt");
    const double T_mean = 0.5 * (Ts + Tr);

    if (const std::optional<double> T_freeze = freezing_point(r.kind, r.fraction, engine);
        T_freeze && std::min(Ts, Tr) < *T_freeze)
        // "273.15": two decimals and a decimal point, whatever the display settings.
        throw FluidError("carrier_frozen", format_number(*T_freeze, MAX_SIG, ".", 2));

    // Supply, return and mean in one batch.
    const PropertyArrays a =
        evaluate(fluid, "P", {P}, "T", {Ts, Tr, T_mean}, {"H", "D", "MU", "NU", "L", "PR"}, engine);
    const std::vector<double>& h = a["H"];
    const std::vector<double>& rho = a["D"];
    if (!std::all_of(h.begin(), h.end(), [](double v) { return std::isfinite(v); }) ||
        !std::all_of(rho.begin(), rho.end(), [](double v) { return std::isfinite(v); }))
        throw FluidError("out_of_range");
    const double dh = std::fabs(h[0] - h[1]);
    // No enthalpy difference would make the flow infinite: nothing a circuit can carry.
    if (!(dh > 0))
        throw FluidError("out_of_range");

    CarrierResult out;
    if (r.kind == "water") {
        const double T_boil = saturation_temperature(fluid, {P}, {0.0}, 50, 1e-10, engine)[0];
        if (std::isfinite(T_boil) && std::max(Ts, Tr) >= T_boil)
            out.warnings.push_back("boiling");
    }

    double Q, m;
    if (r.mode == CarrierMode::Duty) {
        Q = std::fabs(r.Q);
        m = Q / dh;
    } else {
        // The given flow is a volume flow at the mean temperature.
        m = std::fabs(r.flow) * rho[2];
        Q = m * dh;
    }
    const double dT = std::fabs(Ts - Tr);
    const double V = m / rho[2];
    const double nu = a["NU"][2];

    out.T_mean = finite(T_mean);
    out.dT = finite(dT);
    out.dh = finite(dh);
    out.cp = finite(dh / dT);
    out.rho = finite(rho[2]);
    out.mu = finite(a["MU"][2]);
    out.nu = finite(nu);
    out.lambda = finite(a["L"][2]);
    out.Pr = finite(a["PR"][2]);
    out.Q = finite(Q);
    out.m = finite(m);
    out.V = finite(V);
    out.V_supply = finite(m / rho[0]);
    out.V_return = finite(m / rho[1]);
    if (const double d = r.D; d > 0) {
        const double w = V / (std::numbers::pi * d * d / 4.0); // over the full circular section
        out.w = finite(w);
        if (nu != 0 && std::isfinite(nu))
            out.Re = finite(w * d / nu);
    }
    return out;
}

FreezeProtectionResult freeze_protection(const FreezeProtectionRequest& r, Engine& engine) {
    if (!glycol(r.kind))
        throw FluidError("unknown_carrier", r.kind);
    // A NaN target would count as unreachable, and the table would fill with NaN.
    if (!(std::isfinite(r.T_min) && std::isfinite(r.margin) && std::isfinite(r.T_mean) &&
          carrier_pressure(r.P)))
        throw FluidError("invalid_input");
    const double target = r.T_min - r.margin;
    // A fraction whose freezing point the library does not give is not known to protect.
    auto protects = [&](double x) {
        const std::optional<double> T_freeze = freezing_point(r.kind, x, engine);
        return T_freeze && *T_freeze <= target;
    };

    double lo = 0.0, hi = FRACTION_RANGE.second;
    if (!protects(hi))
        throw FluidError("freeze_unreachable");
    double x = 0.0;
    if (!protects(kNoGlycolProbe)) {
        for (int step = 0; step < kBisectionSteps; ++step) {
            const double mid = 0.5 * (lo + hi);
            (protects(mid) ? hi : lo) = mid;
        }
        x = hi;
    }

    FreezeProtectionResult out;
    // 0.10, 0.15, … up to the top of the range; the 1e-9 keeps the top itself in the series,
    // and rounding to two decimals removes the tails of the multiplication.
    const double top = FRACTION_RANGE.second;
    const int rows = static_cast<int>(std::ceil((top + 1e-9 - 0.1) / 0.05));
    for (int i = 0; i < rows; ++i) {
        const double xi = std::nearbyint((0.1 + i * 0.05) * 100.0) / 100.0;
        const PropertyArrays a = evaluate(carrier_fluid(r.kind, xi), "P", {r.P}, "T", {r.T_mean},
                                          {"D", "CP", "MU"}, engine);
        out.table.push_back(
            {xi, freezing_point(r.kind, xi, engine), a["D"][0], a["CP"][0], a["MU"][0]});
    }
    out.fraction = x;
    out.T_freeze =
        x > 0 ? freezing_point(r.kind, x, engine) : std::optional<double>(WATER_FREEZING_POINT);
    return out;
}

} // namespace kelvaris::core
