#pragma once
// The fluid comparison: one property of several fluids on one common temperature grid, along
// an isobar or along the saturated-liquid or saturated-vapour line. Everything in SI; no state
// is kept between calls.

#include "core/fluids.h"
#include "core/properties.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaris::core {

// The comparison modes, in this order.
inline constexpr auto MODES =
    std::to_array<std::string_view>({"isobar", "sat_liquid", "sat_vapor"});

// The properties offered along an isobar.
inline constexpr auto ISOBAR_KEYS = std::to_array<std::string_view>(
    {"D", "v", "H", "S", "CP", "CV", "K", "W", "MU", "NU", "L", "A", "PR", "BETA", "Z"});

// The properties offered on a saturation line; "R" is the latent heat h″ − h′ [J/kg].
inline constexpr auto SAT_KEYS = std::to_array<std::string_view>(
    {"P", "R", "D", "v", "H", "S", "CP", "W", "MU", "NU", "L", "PR", "SIGMA"});

// SAT_KEYS for "sat_liquid" and "sat_vapor", ISOBAR_KEYS for any other text; a new list.
std::vector<std::string> props_for(std::string_view mode);

struct ComparisonRequest {
    std::vector<FluidDescriptor> fluids; // one line each, in this order
    // One label per fluid; empty: each fluid's name. Unequal lengths: the shorter list ends
    // the lines.
    std::vector<std::string> labels;
    std::string mode;  // one of MODES
    std::string prop;  // one of props_for(mode)
    double P = 0.0;    // [Pa] the isobar's pressure; read only in mode "isobar"
    double Tmin = 0.0; // [K]
    double Tmax = 0.0; // [K]
    int n = 300;       // grid points
};

struct ComparisonLine {
    std::string label;
    std::vector<double> y; // [SI unit of prop] one per grid point; NaN where not computed
    // Saturation modes: no finite value at all. Always false along an isobar.
    bool skipped = false;
};

struct ComparisonResult {
    std::string mode;
    std::string prop;
    std::vector<double> T; // [K] the grid, Tmin to Tmax with both ends exact
    std::vector<ComparisonLine> lines;
};

// The most grid points of a comparison, as for the other counts of the calculation layer: the
// tab asks for 300, and a million points took 41 s.
inline constexpr int MAX_COMPARE_POINTS = 10000;

// The comparison of the request's fluids. Along an isobar below a fluid's critical pressure
// the two-phase stretch is blanked with NaN: the points between the bubble and the dew
// temperature and the first grid point at or above the bubble temperature when that lies
// inside the grid. Raises FluidError "bad_compare" (mode or property outside the lists, checked
// first) or "bad_range" (not 0 < Tmin < Tmax with both finite, or fewer than one grid point),
// both before any library call; an n above MAX_COMPARE_POINTS is the caller's error
// (std::invalid_argument), also before any call. Every other error passes through unchanged.
// Per fluid one batch over the grid (two for "R"); a compressible fluid on an isobar adds its
// basic data and two single points.
ComparisonResult compare(const ComparisonRequest& request, Engine& engine = default_engine());

} // namespace kelvaris::core
