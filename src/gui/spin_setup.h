#pragma once
// The set-up of a spin box that shows one quantity in one display unit (range, decimals, step),
// derived from a panel's range of that quantity in SI and applied without signals.

#include <optional>
#include <span>
#include <string_view>

namespace kelvaris::gui {

class NumberSpinBox;

// Limits and step in the display unit. Without a step the box keeps the one it has.
struct SpinSetup {
    double minimum;
    double maximum;
    int decimals;
    std::optional<double> step = std::nullopt;
};

// What a panel accepts for one quantity, in SI: the limits, the finest difference its box must
// show, and the arrow step (none keeps the box's own).
struct SpinRange {
    std::string_view quantity;
    double minimum;
    double maximum;
    double resolution;
    std::optional<double> step = std::nullopt;
};

// A set-up for any quantity or unit a panel does not list.
inline constexpr SpinSetup WIDE_SPIN_SETUP = {-1e12, 1e12, 6, 1.0};

// `range` in `unit`: the limits converted, the fewest decimals that show the resolution, and
// the step converted (one that comes out odd, as 100 m³/h in m³/s, is cut to the power of ten
// below it). A label the unit table does not list for the quantity gives none.
std::optional<SpinSetup> spin_setup_in(const SpinRange& range, std::string_view unit);

// The set-up of `quantity` in `unit` from the panel's `ranges`; `fallback` for a quantity the
// panel does not list or a label the unit table does not know. Never throws.
SpinSetup find_spin_setup(std::span<const SpinRange> ranges, std::string_view quantity,
                          std::string_view unit, const SpinSetup& fallback = WIDE_SPIN_SETUP);

// Applies a set-up with the box's signals blocked: decimals first, since the box rounds its
// limits to the decimals in force.
void apply_spin_setup(NumberSpinBox* spin, const SpinSetup& field_setup);

// Puts the exact `value` (in the display unit) in the box with its signals blocked. None or a
// value that is not finite leaves the box as it is: the box would turn NaN into a number of its
// own.
void set_spin_value(NumberSpinBox* spin, std::optional<double> value);

// Like set_spin_value, for a default the program gives as a round number: the value is first
// rounded to the box's decimals, so the box holds the number it shows.
void set_round_spin_value(NumberSpinBox* spin, std::optional<double> value);

} // namespace kelvaris::gui
