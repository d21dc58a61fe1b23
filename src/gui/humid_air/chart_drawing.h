#pragma once
// The humid-air chart as the diagram widget draws it: chart data (SI chart coordinates), the
// computed points and processes, converted into one ChartSpec in display units, and the
// conversions between SI chart coordinates and display chart coordinates. Only to_chart_xy /
// from_chart_xy apply and remove the Mollier shear; here each axis is converted on its own.

#include "core/humid_air/items.h"
#include "core/units.h"
#include "gui/plot_widget.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaris::gui::humid_air {

struct FamilyColor {
    std::string_view family;
    std::string_view color;
};

inline constexpr auto CHART_COLORS = std::to_array<FamilyColor>(
    {{"RH", "#2989ff"}, {"T", "#d64545"}, {"H", "#e08a1e"}, {"V", "#2e9e5b"}, {"TWB", "#8e5cc8"}});

struct LabelPosition {
    std::string_view chart;
    std::string_view family;
    double pos; // fraction of the line's visible length
};

// Where inline texts sit along each family's lines; a family not listed gets 0.5.
inline constexpr auto LABEL_POS = std::to_array<LabelPosition>({{"psychro", "RH", 0.8},
                                                                {"psychro", "T", 0.5},
                                                                {"psychro", "H", 0.35},
                                                                {"psychro", "V", 0.6},
                                                                {"psychro", "TWB", 0.25},
                                                                {"mollier", "RH", 0.9},
                                                                {"mollier", "T", 0.85},
                                                                {"mollier", "H", 0.45}});

inline constexpr std::string_view SATURATION_COLOR = "#1a2a6c";

// The unit quantities of the chart axes: psychro (temperature, humidity ratio), any other type
// (humidity ratio, specific energy: the sheared enthalpy).
std::pair<std::string, std::string> chart_quantities(std::string_view chart_type);

// The axes of one drawn chart: its type and the display units of its two axes.
struct ChartAxes {
    std::string type;
    std::string x_unit;
    std::string y_unit;
    static ChartAxes of(std::string_view chart_type, const core::UnitChoice& units);
    // SI chart coordinates -> display units, and back; NaN stays NaN.
    std::pair<double, double> to_display(double x, double y) const;
    std::pair<double, double> to_si(double x, double y) const;
    std::vector<double> x_to_display(const std::vector<double>& x) const;
    std::vector<double> y_to_display(const std::vector<double>& y) const;
};

// What the chart shows besides its lines.
struct ChartContent {
    const std::vector<core::humid_air::HumidAirPoint>& points;
    const std::vector<core::humid_air::HumidAirProcess>& procs;
    double P;    // [Pa] for the title
    bool labels; // inline texts on the lines
};

// The chart in display units: one curve per line (family colour, the family's legend on its
// first line, inline texts), the saturation curve last, the points and one arrow per inlet of
// each process, axis titles and limits, and on the Mollier chart the isotherm temperatures as
// y ticks. A point without a chart position is left out with its arrows.
ChartSpec chart_spec(const core::humid_air::ChartData& data, const core::UnitChoice& units,
                     const ChartContent& content);

} // namespace kelvaris::gui::humid_air
