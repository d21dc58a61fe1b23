#pragma once
// The set-up of a spin box that shows one quantity in one display unit (range, decimals, step),
// looked up in a panel's own table and applied without signals.

#include <optional>
#include <span>
#include <string_view>

namespace kelvaris::gui {

class NumberSpinBox;

// Limits and step in the display unit. Without a step the box keeps the one it has.
struct SpinSpec {
    double minimum;
    double maximum;
    int decimals;
    std::optional<double> step = std::nullopt;
};

struct SpinSpecEntry {
    std::string_view quantity;
    std::string_view unit;
    SpinSpec spin_setup;
};

// The entry of `table` for `quantity` shown in `unit`, else `fallback`.
SpinSpec find_spin_spec(std::span<const SpinSpecEntry> table, std::string_view quantity,
                        std::string_view unit, const SpinSpec& fallback);

// Applies a set-up with the box's signals blocked: decimals first, since the box rounds its
// limits to the decimals in force.
void apply_spin_spec(NumberSpinBox* spin, const SpinSpec& spin_setup);

// Shows `value` (in the display unit) with the box's signals blocked. None or a value that is
// not finite leaves the box as it is: the box would turn NaN into a number of its own.
void set_spin_value(NumberSpinBox* spin, std::optional<double> value);

} // namespace kelvaris::gui
