#pragma once
// The pressure of a state given by its enthalpy and entropy, found on the pressure–enthalpy
// route instead of the library's own flash from H and S, which searches for seconds near the
// edges of a fluid's range. At a fixed enthalpy the entropy falls strictly as the pressure
// rises, (∂s/∂p)_h = −v/T < 0, so each point is a bracketed search in one variable, ln p,
// between the pressures at which the fluid's envelope crosses that enthalpy. All points of a
// batch step together: one evaluation per step for the whole batch.

#include <functional>
#include <optional>
#include <vector>

namespace kelvaris::core {

class HsEnvelope;

// States given by pressure [Pa] and enthalpy [J/kg]: their entropy S [J/(kg·K)] and its slope
// (∂s/∂ln p)_h = −p·v/T [J/(kg·K)]; NaN where a state cannot be computed.
struct PhEntropy {
    std::vector<double> S;
    std::vector<double> slope;
};
using PhEntropyOf =
    std::function<PhEntropy(const std::vector<double>& P, const std::vector<double>& H)>;

inline constexpr int HS_GRID = 4;             // first pressures tried across the envelope's span
inline constexpr double HS_WIDENING = 2;      // the span beyond its crossing pressures, as a factor
inline constexpr double HS_TOLERANCE = 1e-12; // in ln p: the pressure's relative accuracy
inline constexpr double HS_SCATTER = 1e-6;    // in ln p: Newton steps below it that stall end
inline constexpr double HS_UNEXPLAINED = 10;  // the bracket's rise over what its slope explains
inline constexpr double HS_EDGE = 1e-9;       // in ln p: how closely an edge of the range is sought
inline constexpr int HS_STEPS = 100;          // steps at the most after the first pressures

// The pressure [Pa] of the state with enthalpy H[i] [J/kg] and entropy S[i] [J/(kg·K)]; NaN
// where no pressure within the envelope's span at that enthalpy gives that entropy (there the
// search ends at the edge of the states that `entropy` computes). H and S have equal lengths.
std::vector<double> hs_pressures(const HsEnvelope& envelope, const std::vector<double>& H,
                                 const std::vector<double>& S, const PhEntropyOf& entropy);

// States of a fluid on a grid of temperature and density with their enthalpy and entropy: the
// first guess of Newton's steps on (T, ρ) towards the state of an H–S pair, which need no
// flash at all. The grid spans the fluid's range; its two-phase states are left out.
struct HsStart {
    double T = 0, D = 0; // [K], [kg/m³]
    double H = 0, S = 0; // [J/kg], [J/(kg·K)]
};

class HsStarts {
public:
    // `R_s`: the fluid's gas constant R/M [J/(kg·K)], the scale of the distances.
    HsStarts(std::vector<HsStart> states, double R_s);

    // The state nearest (H, S), an entropy difference counted in R/M and an enthalpy
    // difference as ΔH/T at the state's temperature; none when there is none.
    std::optional<HsStart> nearest(double H, double S) const;

private:
    std::vector<HsStart> states_;
    double R_s_;
};

inline constexpr int HS_START_TEMPERATURES = 48;
inline constexpr int HS_START_GAS_DENSITIES = 30;    // geometric, up to a third of the critical
inline constexpr int HS_START_DENSE_DENSITIES = 60;  // linear, from there to HS_START_DENSEST
inline constexpr double HS_START_DENSEST = 4;        // times the critical density
inline constexpr int HS_NEWTON_STEPS = 16;           // at the most, from the nearest start
inline constexpr double HS_NEWTON_TOLERANCE = 1e-12; // the last step, relative in T and ρ

// The inputs of one (T, Q) call for the saturated liquid and vapour at each of `T`: every
// temperature twice, with Q = 0 and then Q = 1.
struct SaturatedEnds {
    std::vector<double> T, Q;
};
SaturatedEnds saturated_ends(const std::vector<double>& T);

// The axes of the grid of starts, whose states are every combination of a temperature and a
// density: from Tmin to Tmax [K], and from `D_lowest` through the critical density `D_crit`
// [kg/m³].
struct HsStartGrid {
    std::vector<double> temperatures;
    std::vector<double> densities;
};
HsStartGrid hs_start_grid(double Tmin, double Tmax, double D_lowest, double D_crit);

} // namespace kelvaris::core
