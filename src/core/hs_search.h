#pragma once
// The pressure of a state given by its enthalpy and entropy, found on the pressure–enthalpy
// route instead of the library's own flash from H and S, which searches for seconds near the
// edges of a fluid's range. At a fixed enthalpy the entropy falls strictly as the pressure
// rises, (∂s/∂p)_h = −v/T < 0, so each point is a bracketed search in one variable, ln p,
// between the pressures at which the fluid's envelope crosses that enthalpy. All points of a
// batch step together: one evaluation per step for the whole batch.

#include <functional>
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

} // namespace kelvaris::core
