#pragma once
// The region of a Helmholtz-energy fluid's states in the enthalpy–entropy plane. The library's
// flash from H and S searches for up to seconds before it gives up on a pair that no state
// has, so such a pair is recognised here first: it lies outside the closed curve that the
// states on the border of the fluid's range draw in the H–S plane.
//
// The rule: a pair is accepted when it lies inside that curve, or outside it by no more than
// HS_ALLOWANCE, where distances are entropies in units of the gas constant R/M and an
// enthalpy difference ΔH counts as ΔH/T at the temperature T of the nearby border state. The
// cold border (the states at Tmin from the saturated vapour through the liquid, beyond which
// lies the solid) allows only HS_COLD_ALLOWANCE, which covers the curve between its samples.

#include "core/fluids.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kelvaris::core {

class PropertyLibrary;

inline constexpr double HS_ALLOWANCE = 0.1;       // [R/M] beyond the border
inline constexpr double HS_COLD_ALLOWANCE = 1e-4; // [R/M] beyond the cold border

// The lowest pressure of the border [Pa]: also a thousandth of the triple-point pressure when
// that is lower, so that the border's gas at Tmin lies well below the saturation pressure.
inline constexpr double HS_LOWEST_PRESSURE = 1e-4;

struct HsBorderPoint {
    double H = 0;      // [J/kg]
    double S = 0;      // [J/(kg·K)]
    double T = 0;      // [K] the state's temperature, the scale of enthalpy steps beside it
    bool cold = false; // on the cold border
    double P = 0;      // [Pa] the state's pressure
};

enum class HsPlace {
    inside,  // enclosed by the border
    near,    // outside, within the allowance
    outside, // beyond the allowance: no state has the pair
};

// A state the border must agree with, asked of the library apart from the border's own
// samples: the saturated liquid at Tmin, the critical point, a state on the upper border.
struct HsLandmark {
    const char* name = ""; // what it is, for the fault: "the critical point"
    double H = 0;          // [J/kg]
    double S = 0;          // [J/(kg·K)]
    bool enclosed = false; // true: strictly inside the border; false: on it, within its allowance
};

// The border disagrees with one of its landmarks: a fault of the sampling or of the library,
// never of a request, so it is not turned into a refusal of the state.
class HsBorderFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HsEnvelope {
public:
    // `border`: the states in order around the region, the last joined to the first; `R_s`:
    // the fluid's gas constant R/M [J/(kg·K)]. Throws HsBorderFault naming the first of
    // `landmarks` that the border leaves outside (or, for an enclosed one, only near it).
    HsEnvelope(std::vector<HsBorderPoint> border, double R_s,
               const std::vector<HsLandmark>& landmarks);

    HsPlace place(double H, double S) const;
    // The lowest and the highest pressure [Pa] at which the border crosses the enthalpy H
    // (interpolated in ln p along each crossing segment); none when it does not reach H. The
    // states of that enthalpy lie between them, so they bound a search for a state's pressure.
    std::optional<std::pair<double, double>> pressures_at(double H) const;
    // The lowest and the highest pressure [Pa] of the border, which bound those of every state
    // it encloses; NaN for an empty border.
    std::pair<double, double> pressure_range() const;
    const std::vector<HsBorderPoint>& border() const { return border_; }

private:
    void check(const HsLandmark& landmark) const;
    bool encloses(double H, double S) const;
    bool within_allowance(double H, double S) const;

    std::vector<HsBorderPoint> border_;
    double R_s_;
};

// The envelope of `fluid` from the library: the border states from Tmin to Tmax between
// HS_LOWEST_PRESSURE and pmax, where the melting line takes the place of pmax (and of the
// liquid at Tmin) where the library refuses beyond it. Two vectorised calls, and 20 more, of
// fewer than a hundred points each, to find the melting line for a fluid that has one; then
// three single states, the landmarks the border is checked against (HsBorderFault, naming the
// fluid). None for an incompressible fluid, for one whose basic data lack Tmin, Tmax, M,
// ptriple, pmax, Tcrit or rhocrit, and when the library gives too little of the border.
std::optional<HsEnvelope> sample_hs_envelope(PropertyLibrary& library, const FluidDescriptor& fluid,
                                             const FluidInfo& info);

} // namespace kelvaris::core
