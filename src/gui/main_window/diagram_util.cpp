/*
 * Turns state values into the texts of the diagram tab, and a diagram point back into inputs for a
 * state calculation; it keeps nothing between calls. Values arrive in SI, and quantity_part
 * converts each to its display unit. The marker, points-list and read-out texts are all built from
 * it, so they agree in digits and units. point_inputs goes the other way, from display units to
 * SI.
 */
#include "gui/main_window/diagram_util.h"

#include "core/diagrams.h"
#include "gui/labels.h"
#include "gui/typed_number.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace kelvaris::gui {

namespace {

// The state quantities the texts of this tab show, in their order.
constexpr auto MAIN_KEYS = std::to_array<std::string_view>({"T", "P", "H", "S", "Q"});

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The input pair a diagram type's axes give.
struct AxisPair {
    std::string_view type;
    std::string_view pair;
};
// Each code names the y key first, then the x key, the order in which point_inputs fills its
// values. "pv" gives "PD" because the volume is passed on as a density.
constexpr auto AXIS_PAIRS =
    std::to_array<AxisPair>({{"ph", "PH"}, {"ts", "TS"}, {"hs", "HS"}, {"pv", "PD"}, {"pt", "PT"}});

double axis_to_si(std::string_view key, double value, const core::UnitChoice& units) {
    const std::string quantity = core::quantity_of(key);
    return core::to_si(value, quantity, units[quantity]);
}

} // namespace

// Splitting only at ";" leaves the comma free as a decimal sign: "1,5;2" gives 1.5 and 2. Dropped
// parts leave no gap, so an index here need not match the typed position.
std::vector<double> parse_number_list(const QString& text) {
    std::vector<double> values;
    for (const QString& part : text.split(u';'))
        if (const std::optional<double> value = parse_typed_number(part))
            values.push_back(*value);
    return values;
}

QString quantity_part(std::string_view key, std::optional<double> si,
                      const core::UnitChoice& units) {
    const std::string quantity = core::quantity_of(key);
    const QString unit = QString::fromStdString(units[quantity]);
    std::optional<double> shown;
    // A missing value stays empty and is still handed to core::compact, so the symbol and unit are
    // written either way.
    if (si)
        shown = core::from_si(*si, quantity, units[quantity]);
    QString part = labels::symbol(text_of(key)) + QStringLiteral(" = ") + core::compact(shown, 5);
    if (unit != NO_UNIT)
        part += u' ' + unit;
    return part;
}

QString marker_text(const core::PropertySet& props, const core::UnitChoice& units) {
    QStringList lines;
    for (const std::string_view key : MAIN_KEYS) {
        const bool always = key == "T" || key == "P";
        if (always || props[key])
            lines.append(quantity_part(key, props[key], units));
    }
    return lines.join(u'\n');
}

QString point_list_text(int i, const core::PropertySet& props, const core::UnitChoice& units) {
    // Position 0 is written as "1:". Unlike in marker_text, a missing T or P is left out here.
    QStringList parts{integer_text(i + 1) + u':'};
    for (const std::string_view key : MAIN_KEYS)
        if (props[key])
            parts.append(quantity_part(key, props[key], units));
    return parts.join(QStringLiteral("  "));
}

std::optional<PointInputs> point_inputs(std::string_view type, double x, double y,
                                        const core::UnitChoice& units) {
    const core::DiagramAxes* axes = nullptr;
    for (const core::DiagramAxes& a : core::DIAGRAMS)
        if (a.type == type)
            axes = &a;
    if (!axes)
        return std::nullopt;
    std::string_view pair;
    // A type listed in core::DIAGRAMS needs a row in AXIS_PAIRS too, or the pair code stays empty.
    for (const AxisPair& p : AXIS_PAIRS)
        if (p.type == type)
            pair = p.pair;
    const bool volume = axes->x == "v";
    // The negated test also refuses NaN, which x <= 0 would let through.
    if (volume && !(x > 0)) // the specific volume has no offset, so the display value decides
        return std::nullopt;
    const double x_si = axis_to_si(axes->x, x, units);
    const double y_si = axis_to_si(axes->y, y, units);
    PointInputs inputs;
    inputs.pair = std::string(pair);
    inputs.values[0] = {std::string(axes->y), y_si};
    // Inverted only after the conversion to SI: 0.5 m³/kg becomes a density of 2 kg/m³.
    inputs.values[1] =
        volume ? std::pair{std::string("D"), 1.0 / x_si} : std::pair{std::string(axes->x), x_si};
    return inputs;
}

QString read_out_lines(std::string_view x_key, std::string_view y_key,
                       const core::PropertyArrays& values, const core::UnitChoice& units) {
    QStringList lines;
    for (const std::string_view key : MAIN_KEYS) {
        // The order matters: the key must be present before it is looked up, and its array filled
        // before front() is read.
        if (key == x_key || key == y_key || !values.contains(key) || values[key].empty())
            continue;
        const double value = values[key].front();
        if (std::isfinite(value))
            lines.append(quantity_part(key, value, units));
    }
    return lines.join(u'\n');
}

} // namespace kelvaris::gui
