#pragma once
// Thermodynamic diagram data in SI: types and axes, default window, saturation dome, isolines
// and property-against-temperature curves. Draws nothing.

#include "core/fluids.h"
#include "core/units.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
    int n_lines = 10; // about how many automatic lines per family, 1..MAX_LINES_PER_FAMILY
    // Custom values per family in SI; an entry of none means automatic values.
    std::vector<std::pair<std::string, std::optional<std::vector<double>>>> values;
    std::optional<RangeOverrides> range;        // none: the automatic window
    std::optional<UnitChoice> units;            // display units, for choosing round values
    std::string prop = "CP";                    // prop_t only
    std::vector<double> pressures = {100000.0}; // [Pa] prop_t only
};

// Each automatic line costs library calls of its own, so a request asks for a bounded number.
inline constexpr int MAX_LINES_PER_FAMILY = 100;

// Raises FluidError "diagram_not_supported" or "bad_range" (and "unknown_property" for prop_t).
// An n_lines above MAX_LINES_PER_FAMILY is a caller's error: std::invalid_argument, before any
// library call.
DiagramData compute_diagram(const DiagramRequest& request, Engine& engine = default_engine());

// --- vocabulary ----------------------------------------------------------------------------------

// A diagram type with its axes: the property keys on x and y and whether each axis is logarithmic.
struct DiagramAxes {
    std::string_view type;
    std::string_view x;
    std::string_view y;
    bool xlog;
    bool ylog;
};

inline constexpr auto DIAGRAMS = std::to_array<DiagramAxes>({
    {"ph", "H", "P", false, true},
    {"ts", "S", "T", false, false},
    {"hs", "S", "H", false, false},
    {"pv", "v", "P", true, true},
    {"pt", "T", "P", false, true},
});

// The types of DIAGRAMS in order, then the property-against-temperature chart.
inline constexpr auto DIAGRAM_TYPES =
    std::to_array<std::string_view>({"ph", "ts", "hs", "pv", "pt", "prop_t"});

// Isoline families: the key of the property that is constant along the line.
inline constexpr auto FAMILIES = std::to_array<std::string_view>({"T", "P", "H", "S", "Q", "D"});

struct DefaultFamilies {
    std::string_view type;
    std::array<std::string_view, 3> families; // the first `count` entries are used
    std::size_t count;
};

// The families drawn when a request names none; "prop_t" has no entry.
inline constexpr auto DEFAULT_FAMILIES = std::to_array<DefaultFamilies>({
    {"ph", {"T", "S", "Q"}, 3},
    {"ts", {"P", "H", "Q"}, 3},
    {"hs", {"P", "T", "Q"}, 3},
    {"pv", {"T", "S", "Q"}, 3},
    {"pt", {"D", "", ""}, 1},
});

// The properties a property-against-temperature chart may show, in listing order.
inline constexpr auto PROP_T_KEYS = std::to_array<std::string_view>(
    {"D", "v", "H", "S", "U", "CP", "CV", "K", "W", "MU", "NU", "L", "A", "PR", "BETA", "Z"});

inline constexpr int N_SEG = 120;  // points of one isoline segment
inline constexpr int N_DOME = 300; // dome temperatures

// Vapour qualities of the automatic quality lines.
inline constexpr auto QUALITY_VALUES =
    std::to_array<double>({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9});

// ["prop_t"] for an incompressible fluid, else every type of DIAGRAM_TYPES.
std::vector<std::string> types_for(const FluidDescriptor& fluid);

// FAMILIES without the type's axis keys (and without "D" when an axis is "v"); empty for
// "prop_t" and any unrecognised type.
std::vector<std::string> families_for(std::string_view dtype);

// The default window of a fluid (reads its basic data once).
DiagramRange default_range(const FluidDescriptor& fluid, Engine& engine = default_engine());

// The saturation dome on the axes xk/yk: the boiling line at rising temperature, the critical
// point, the dew line at falling temperature, every point finite. None when the window lies at
// or above the critical temperature, or the fluid has no critical temperature.
std::optional<SaturationDome> saturation_dome(const FluidDescriptor& fluid, std::string_view xk,
                                              std::string_view yk, const DiagramRange& rng,
                                              const FluidInfo& info,
                                              Engine& engine = default_engine());

// Round isoline values of `family`, chosen in the display unit of its quantity, returned in SI,
// ascending; empty when none can be chosen. `units` is a complete choice (resolve_units).
std::vector<double> auto_values(const FluidDescriptor& fluid, std::string_view family,
                                const DiagramRange& rng, const UnitChoice& units, int n = 10,
                                Engine& engine = default_engine());

// Building blocks of the diagram geometry, open for the tests.
namespace detail {

// A value of `info` that is given and not zero.
std::optional<double> given_nonzero(const std::optional<double>& value);

// The default window from already read basic data. Without a critical temperature or pressure
// the terms that need it are left out; a bound left without any term is 0 (rejected later).
DiagramRange default_range(const FluidDescriptor& fluid, const FluidInfo& info,
                           Engine& engine = default_engine());

// One saturation value: `out_key` of the state var = value at vapour quality q; none when the
// library cannot compute it.
std::optional<double> sat_scalar(const FluidDescriptor& fluid, std::string_view var, double value,
                                 double q, std::string_view out_key,
                                 Engine& engine = default_engine());

// One stretch of an isotherm or isobar evaluated with one input pair. For "PQ" `grid` holds the
// pressures and `grid_q` the qualities, and there is no fixed input.
struct IsolineSegment {
    std::string var;                  // "P", "T", "Q" or "PQ"
    std::vector<double> grid;         // SI values of var, in the order the line runs
    std::vector<double> grid_q;       // "PQ" only: qualities [-]
    std::optional<std::string> fixed; // "T" on isotherms, "P" on isobars; none for "PQ"
    double fval = 0;                  // the fixed input's value in SI
};

// Liquid, two-phase and vapour segments of the isotherm T [K], pressure falling from Pmax.
std::vector<IsolineSegment> segments_isotherm(const FluidDescriptor& fluid, double T,
                                              const DiagramRange& rng, std::optional<double> tc,
                                              Engine& engine = default_engine());
// Liquid, two-phase and vapour segments of the isobar P [Pa], temperature rising from Tmin.
std::vector<IsolineSegment> segments_isobar(const FluidDescriptor& fluid, double P,
                                            const DiagramRange& rng, std::optional<double> pc,
                                            Engine& engine = default_engine());
// The two-phase part of a mixture isotherm: for each of n qualities the pressure [Pa] at which
// the temperature is T, by a bisection over all qualities at once. Returns (pressures, qualities).
std::pair<std::vector<double>, std::vector<double>>
isotherm_twophase(const FluidDescriptor& fluid, double T, double pL, double pV, int n = 41,
                  int iterations = 40, Engine& engine = default_engine());

// Pressures of a quality line: crowded towards the critical pressure pc, none above Pmax.
std::vector<double> quality_line_pressures(double pc, const DiagramRange& rng);

using Line = std::pair<std::vector<double>, std::vector<double>>;

// The points of one isoline on the axes xk/yk, blanked (NaN) outside the window by the
// evaluated T and P and trimmed at the ends; none when no point can be drawn. Throws FluidError
// "unknown_family" for a key outside FAMILIES.
std::optional<Line> isoline(const FluidDescriptor& fluid, std::string_view family, double value,
                            std::string_view xk, std::string_view yk, const DiagramRange& rng,
                            const FluidInfo& info, Engine& engine = default_engine());

// (x, y) without the points at both ends where x or y is not finite; none when no point is.
std::optional<Line> trim_nan(const std::vector<double>& x, const std::vector<double>& y);

// The dome temperatures [K]: n values from just below t_lo to just below t_c, crowded towards
// the critical point.
std::vector<double> dome_temperatures(double t_lo, double t_c, int n = N_DOME);

// The property-against-temperature chart over the validated window rng, with the fluid's basic
// data `info`. Throws FluidError "unknown_property" or "bad_range".
DiagramData prop_t(const FluidDescriptor& fluid, const DiagramRequest& request,
                   const DiagramRange& rng, const FluidInfo& info,
                   Engine& engine = default_engine());

} // namespace detail

} // namespace kelvaris::core
