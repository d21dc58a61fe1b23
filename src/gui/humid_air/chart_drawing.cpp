/*
 * Turns computed humid-air chart data into one ChartSpec in display units. chart_spec makes a
 * single ChartAxes from the chart type and unit choice and converts the lines, the saturation
 * curve and the points with it, so they stay aligned. add_points_and_arrows and set_axes then
 * complete the same figure. ChartAxes also converts back to SI, which the panel uses for pointer
 * positions. Any chart type other than "psychro" is handled as the Mollier chart.
 */
#include "gui/humid_air/chart_drawing.h"

#include "gui/humid_air/display.h"
#include "gui/labels.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace kelvaris::gui::humid_air {
namespace {

using core::Isoline;
using core::humid_air::ChartData;

// A family missing from CHART_COLORS yields no colour rather than a default one.
std::optional<QColor> color_of(std::string_view family) {
    for (const FamilyColor& c : CHART_COLORS)
        if (c.family == family)
            return QColor(QString::fromLatin1(c.color));
    return std::nullopt;
}

double label_pos(std::string_view chart, std::string_view family) {
    for (const LabelPosition& p : LABEL_POS)
        if (p.chart == chart && p.family == family)
            return p.pos;
    return 0.5;
}

QString with_unit(const QString& number, const std::string& u) {
    return number + u' ' + QString::fromStdString(u);
}

// The inline text of a line of `family` at `value` (SI); empty for a family without one.
QString line_text(const std::string& family, double value, const core::UnitChoice& units) {
    // Only RH and T texts carry their unit; the other families show the bare number.
    if (family == "RH") {
        const std::string& u = units["relative_humidity"];
        return with_unit(core::compact(core::from_si(value, "relative_humidity", u), 3), u);
    }
    if (family == "T")
        return with_unit(core::compact(disp(units, HaKey::T, value), 4), unit(units, HaKey::T));
    // A wet-bulb value is converted with the key T, so it appears in the same unit as the dry-bulb
    // temperature.
    if (family == "TWB")
        return core::compact(disp(units, HaKey::T, value), 4);
    if (family == "H")
        return core::compact(disp(units, HaKey::H, value), 4);
    if (family == "V")
        return core::compact(disp(units, HaKey::V, value), 3);
    return {};
}

QString axis_title(HaKey key, const char* symbol, const core::UnitChoice& units) {
    const QString name =
        labels::ha_names().value(QString::fromLatin1(core::humid_air::key_name(key)));
    return name + u' ' + QLatin1String(symbol) + QStringLiteral(" [") +
           QString::fromStdString(unit(units, key)) + u']';
}

// Both coordinates must be finite: a NaN or infinity in either one counts as having no chart
// position.
bool finite(const ChartSpec::Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Points and arrows; the arrows index the points by their position in `points`, so points
// without a chart position are dropped only once every arrow is built.
void add_points_and_arrows(ChartSpec& figure, const ChartData& data, const ChartAxes& axes,
                           const ChartContent& content) {
    // Holds one entry per point, even those without a position. With points 0, 1, 2 and no
    // position for 1, a process to index 2 still finds its point; filtering first would have moved
    // it to index 1.
    std::vector<ChartSpec::Point> marks;
    for (const auto& p : content.points) {
        const auto [xs, ys] = core::humid_air::to_chart_xy(p.props, data);
        const auto [x, y] = axes.to_display(xs, ys);
        marks.push_back({x, y, QString::fromStdString(p.name)});
    }
    // at() throws std::out_of_range for an index without a point; a negative index becomes a huge
    // size_t in the cast and throws too.
    auto mark = [&](int i) { return marks.at(static_cast<std::size_t>(i)); };
    for (const auto& proc : content.procs) {
        const ChartSpec::Point to = mark(proc.to);
        // A process with a second inlet gets two arrows that end at the same outlet point. An
        // inlet without a position drops only its own arrow, while an outlet without one drops
        // both.
        std::vector<int> sources{proc.from};
        if (proc.from2)
            sources.push_back(*proc.from2);
        for (int i : sources) {
            const ChartSpec::Point from = mark(i);
            if (finite(from) && finite(to))
                figure.segments.push_back({{from.x, to.x}, {from.y, to.y}});
        }
    }
    std::copy_if(marks.begin(), marks.end(), std::back_inserter(figure.points), finite);
}

void set_axes(ChartSpec& figure, const ChartData& data, const core::UnitChoice& units) {
    // The lower limit is put in unconverted, which holds as long as humidity-ratio units differ
    // only by a factor. disp is empty only for an empty input, so the dereferences here need range
    // limits that are set.
    const std::pair<double, double> wlim{0.0, *disp(units, HaKey::W, data.range.Wmax)};
    if (data.type == "psychro") {
        figure.x_label = axis_title(HaKey::T, "t", units);
        figure.y_label = axis_title(HaKey::W, "x", units);
        figure.xlim = {*disp(units, HaKey::T, data.range.Tmin),
                       *disp(units, HaKey::T, data.range.Tmax)};
        figure.ylim = wlim;
        return;
    }
    // Mollier: the isotherm temperatures name the y axis at the isotherms' left ends.
    const std::string& uh = units["specific_energy"];
    // Each tick sits at a height in specific energy but is labelled with a temperature, so two
    // different conversions apply to one pair.
    for (const auto& [y, T] : data.Tticks.value_or(std::vector<std::pair<double, double>>{}))
        figure.yticks.emplace_back(core::from_si(y, "specific_energy", uh),
                                   core::compact(disp(units, HaKey::T, T), 4));
    figure.x_label = axis_title(HaKey::W, "x", units);
    // The title names the temperature because the tick labels show it; the tick positions and ylim
    // of this axis stay in the specific-energy unit.
    figure.y_label = axis_title(HaKey::T, "t", units);
    figure.xlim = wlim;
    // The typed temperatures, whatever isotherms fall inside them.
    if (data.yrange) {
        const auto [lo, hi] = *data.yrange;
        figure.ylim = std::pair{core::from_si(lo, "specific_energy", uh),
                                core::from_si(hi, "specific_energy", uh)};
    } else if (figure.yticks.size() >= 2) {
        // Without a given range the axis starts half a tick spacing below the first tick and ends
        // at the last one: ticks at 10, 20 and 30 give limits 5 to 30. This counts on ascending
        // ticks. With fewer than two ticks ylim is left unset.
        const double p0 = figure.yticks[0].first, p1 = figure.yticks[1].first;
        figure.ylim = std::pair{p0 - 0.5 * (p1 - p0), figure.yticks.back().first};
    }
}

} // namespace

std::pair<std::string, std::string> chart_quantities(std::string_view chart_type) {
    if (chart_type == "psychro")
        return {"temperature", "humidity_ratio"};
    return {"humidity_ratio", "specific_energy"};
}

ChartAxes ChartAxes::of(std::string_view chart_type, const core::UnitChoice& units) {
    // The unit labels are copied into the result, so a ChartAxes keeps the units it was made with
    // when the choice changes later.
    const auto [qx, qy] = chart_quantities(chart_type);
    return {std::string(chart_type), units[qx], units[qy]};
}

std::pair<double, double> ChartAxes::to_display(double x, double y) const {
    const auto [qx, qy] = chart_quantities(type);
    return {core::from_si(x, qx, x_unit), core::from_si(y, qy, y_unit)};
}

// Inverse of to_display. On the Mollier chart the resulting y is still the sheared enthalpy, so a
// caller that wants the state must pass both values through from_chart_xy.
std::pair<double, double> ChartAxes::to_si(double x, double y) const {
    const auto [qx, qy] = chart_quantities(type);
    return {core::to_si(x, qx, x_unit), core::to_si(y, qy, y_unit)};
}

std::vector<double> ChartAxes::x_to_display(const std::vector<double>& x) const {
    return core::from_si(x, chart_quantities(type).first, x_unit);
}

std::vector<double> ChartAxes::y_to_display(const std::vector<double>& y) const {
    return core::from_si(y, chart_quantities(type).second, y_unit);
}

ChartSpec chart_spec(const ChartData& data, const core::UnitChoice& units,
                     const ChartContent& content) {
    ChartSpec figure;
    const ChartAxes axes = ChartAxes::of(data.type, units);
    const TextMap family_names = labels::ha_family_names();
    std::set<std::string> named;
    for (const Isoline& line : data.lines) {
        ChartSpec::Curve c;
        c.x = axes.x_to_display(line.x);
        c.y = axes.y_to_display(line.y);
        c.color = color_of(line.family);
        c.lw = line.family == "T" ? 0.9 : 0.8;
        const QString family = QString::fromStdString(line.family);
        // insert().second is true only for the first line of a family, so five RH lines give one
        // legend entry. A family without a display name is shown by its key.
        if (named.insert(line.family).second)
            c.legend = family_names.value(family, family);
        // Mollier isotherms are named by the y-axis ticks instead.
        if (content.labels && !(data.type != "psychro" && line.family == "T"))
            c.text = line_text(line.family, line.value, units);
        c.pos = label_pos(data.type, line.family);
        figure.curves.push_back(std::move(c));
    }
    ChartSpec::Curve sat;
    sat.x = axes.x_to_display(data.sat.x);
    sat.y = axes.y_to_display(data.sat.y);
    sat.color = QColor(QString::fromLatin1(SATURATION_COLOR));
    sat.lw = 2.0;
    sat.zorder = 5;
    sat.legend = QCoreApplication::translate("HumidAirPanel", "Zasićenje (φ = 100 %)");
    figure.curves.push_back(std::move(sat));

    add_points_and_arrows(figure, data, axes, content);
    set_axes(figure, data, units);
    // The pressure comes from `content`, not from `data`, so the caller must pass the one the
    // chart was computed for; draw_chart uses params.P for both.
    const std::string& up = units["pressure"];
    figure.title = labels::chart_names().value(QString::fromStdString(data.type)) +
                   QStringLiteral(" — p = ") +
                   with_unit(core::compact(core::from_si(content.P, "pressure", up), 5), up);
    return figure;
}

} // namespace kelvaris::gui::humid_air
