#pragma once
// Thermodynamic diagram data in SI: types and axes, default window, saturation dome, isolines
// and property-against-temperature curves. Draws nothing.

#include "core/fluids.h"
#include "core/units.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvaris::core {

struct DiagramRange {
    double Tmin = 0; // [K]
    double Tmax = 0; // [K]
    double Pmin = 0; // [Pa]
    double Pmax = 0; // [Pa]
};

// One line of a family; a NaN inside x or y splits the line. Humid-air chart lines use the
// same record with their own family keys and chart coordinates.
struct Isoline {
    std::string family;    // "T", "P", "H", "S", "Q", "D" (always "P" for "prop_t")
    double value = 0;      // the constant value in SI (Q as 0..1, prop_t: the pressure [Pa])
    std::vector<double> x; // axis values in SI
    std::vector<double> y;
};

struct SaturationDome {
    std::vector<double> x; // boiling line up to the critical point, then the dew line back
    std::vector<double> y;
    std::optional<std::pair<double, double>> crit; // (x, y) of the critical point
};

struct DiagramData {
    std::string type; // "ph", "ts", "hs", "pv", "pt", "prop_t"
    std::string x;    // property key of the x axis
    std::string y;
    bool xlog = false;
    bool ylog = false;
    DiagramRange range;
    std::optional<SaturationDome> dome;
    std::vector<Isoline> isolines;
};

// Overrides of the default window; none keeps the default.
struct RangeOverrides {
    std::optional<double> Tmin, Tmax, Pmin, Pmax;
};

struct DiagramRequest {
    FluidDescriptor fluid;
    std::string type;
    std::optional<std::vector<std::string>> families; // none: the type's default families
    int n_lines = 10;
    // Custom values per family in SI; an entry of none means automatic values.
    std::vector<std::pair<std::string, std::optional<std::vector<double>>>> values;
    std::optional<RangeOverrides> range; // none: the automatic window
    std::optional<UnitChoice> units;     // display units, for choosing round values
    std::string prop = "CP";             // prop_t only
    std::vector<double> pressures = {100000.0}; // [Pa] prop_t only
};

// Raises FluidError "diagram_not_supported" or "bad_range" (and "unknown_property" for prop_t).
DiagramData compute_diagram(const DiagramRequest& request);

} // namespace kelvaris::core
