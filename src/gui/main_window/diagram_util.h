#pragma once
// Pure helpers of the main window's diagram tab: typed value lists, the texts of the state
// marker, of the points list and of the crosshair read-out, and the mapping of a diagram point
// to the inputs of a state.

#include "core/properties.h"
#include "core/units.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaris::gui {

// The unit text of dimensionless quantities (an en dash); such values are written without it.
inline const QString NO_UNIT = QStringLiteral("–");
// Between a fluid's title and the name of its table or diagram (blank, em dash, blank).
inline const QString TITLE_SEPARATOR = QStringLiteral(" — ");

// The numbers of a typed list: a decimal comma is accepted, values are separated by ";", and a
// part that is not wholly a decimal number (optional sign, digits with at most one point,
// optional exponent) or that overflows is dropped. In typed order, duplicates kept.
std::vector<double> parse_number_list(const QString& text);

// "symbol = value unit": the SI value in its display unit of `units` written with five
// significant digits; no unit after a dimensionless value.
QString quantity_part(std::string_view key, std::optional<double> si,
                      const core::UnitChoice& units);

// The text of the state marker: a T and a p line, then h, s and x lines where the state has
// them.
QString marker_text(const core::PropertySet& props, const core::UnitChoice& units);

// The points-list text of the point at position `i` (from 0): its number and ":", then T, p,
// h, s and x where the state has them, joined by two blanks.
QString point_list_text(int i, const core::PropertySet& props, const core::UnitChoice& units);

// The state inputs at a diagram point, in the pair's key order.
struct PointInputs {
    std::string pair;                                     // an input-pair code
    std::array<std::pair<std::string, double>, 2> values; // SI
};

// The inputs at the point (x, y), given in the display units of the axes of the diagram type
// `type`; none for the property-against-temperature chart, an unknown type, and x <= 0 on the
// p–v diagram (no density).
std::optional<PointInputs> point_inputs(std::string_view type, double x, double y,
                                        const core::UnitChoice& units);

// The read-out lines of T, p, h, s and x (element 0 of `values`) without the diagram's two axis
// keys and without values that are not finite, joined by line feeds.
QString read_out_lines(std::string_view x_key, std::string_view y_key,
                       const core::PropertyArrays& values, const core::UnitChoice& units);

} // namespace kelvaris::gui
