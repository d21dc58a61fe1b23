#pragma once
// The one reader of numbers a person types: into a number field or into a list of values.

#include <QString>

#include <optional>

namespace kelvaris::gui {

// The number a typed text holds: blanks around it are ignored, "," and "." are both the decimal
// separator, and the text must be wholly one decimal number (an optional sign, ASCII digits with
// at most one separator, an optional exponent). No group separator, no "inf" or "nan"; a number
// too large for a double is none as well.
std::optional<double> parse_typed_number(const QString& text);

} // namespace kelvaris::gui
