#pragma once
// The lines of the Mollier h–x and psychrometric charts in SI chart coordinates, and the
// transforms between a state and its chart position.

#include "core/diagrams.h"
#include "core/humid_air/state.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaris::core::humid_air {

inline constexpr auto CHART_TYPES = std::to_array<std::string_view>({"mollier", "psychro"});

struct ChartParams {
    std::string type = "mollier"; // "mollier" or "psychro"
    double P = 0;                 // [Pa]
    double Tmin = 0;              // [K]
    double Tmax = 0;              // [K]
    double Wmax = 0;              // [kg/kg]
    // Any of "RH", "T", "H", "V", "TWB"; none: T, RH, H; empty: no lines.
    std::optional<std::vector<std::string>> families;
    double temp_step = 5.0;          // [K] aimed isotherm spacing
    double units_T_offset = -273.15; // [K] display temperature = T + offset
};

struct ChartCurve {
    std::vector<double> x;
    std::vector<double> y;
};

struct ChartRange {
    double Tmin = 0; // [K]
    double Tmax = 0; // [K]
    double Wmax = 0; // [kg/kg]
};

// A chart in SI chart coordinates: psychro x = T [K], y = W [kg/kg]; mollier x = W [kg/kg],
// y = h − shear·W [J/kg].
struct ChartData {
    std::string type;
    double P = 0;               // [Pa]
    double shear = 0.0;         // [J/kg] Mollier skew, 0 for psychro
    ChartCurve sat;             // the saturation line
    std::vector<Isoline> lines; // families RH, T, H, V, TWB in this order, values ascending
    ChartRange range;
    // Mollier only: (y [J/kg], T [K]) where each isotherm meets W = 0.
    std::optional<std::vector<std::pair<double, double>>> Tticks;
    // Mollier only: the y range [J/kg] that holds the window's temperatures, from the lowest
    // point of the Tmin isotherm to the highest of the Tmax isotherm inside 0 ≤ W ≤ Wmax; none
    // where the library gives no value there.
    std::optional<std::pair<double, double>> yrange;
};

// The lines of a chart. FluidError "bad_range" for a window that is not Tmin < Tmax,
// Wmax > 0, P > 0, for a temp_step that gives no isotherm count, and when the model gives no
// saturated state in the window or no finite Mollier skew.
ChartData chart(const ChartParams& params, Engine& engine = default_engine());

// The last few charts computed, so that a redraw of a window drawn before (a chart switched
// back, a family shown again, labels toggled, an item added) asks the library nothing. A chart
// is taken from a kept one of the same type, pressure, range and isotherm spacing whose
// families include the ones asked for; otherwise computed and kept. Errors as `chart`.
class ChartMemo {
public:
    ChartData chart(const ChartParams& params, Engine& engine = default_engine());

private:
    std::vector<std::pair<ChartParams, ChartData>> kept_; // oldest first
};

// The skew of the Mollier chart [J/kg]: the secant slope dh/dW of the 0 °C isotherm over its
// first 0.001 kg/kg at pressure p.
double mollier_shear(double p, Engine& engine = default_engine());

// A chart point as an input pair for `state` (P to be added by the caller).
struct ChartInput {
    std::string pair; // "T_W" (psychro) or "H_W" (mollier)
    std::map<HaKey, double> values;
};

// The chart position of a state; NaN for a coordinate whose value is none.
std::pair<double, double> to_chart_xy(const HumidAirProps& props, const ChartData& chart_data);
// The inverse of to_chart_xy.
ChartInput from_chart_xy(double x, double y, const ChartData& chart_data);

} // namespace kelvaris::core::humid_air
