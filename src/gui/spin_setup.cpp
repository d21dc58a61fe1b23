#include "gui/spin_setup.h"

#include "gui/number_spin_box.h"
#include <QSignalBlocker>

#include <cmath>

namespace kelvaris::gui {

SpinSpec find_spin_spec(std::span<const SpinSpecEntry> table, std::string_view quantity,
                        std::string_view unit, const SpinSpec& fallback) {
    for (const SpinSpecEntry& entry : table)
        if (entry.quantity == quantity && entry.unit == unit)
            return entry.spin_setup;
    return fallback;
}

void apply_spin_spec(NumberSpinBox* spin, const SpinSpec& spin_setup) {
    const QSignalBlocker blocker(spin);
    spin->setDecimals(spin_setup.decimals);
    spin->setRange(spin_setup.minimum, spin_setup.maximum);
    if (spin_setup.step)
        spin->setSingleStep(*spin_setup.step);
}

void set_spin_value(NumberSpinBox* spin, std::optional<double> value) {
    if (!value || !std::isfinite(*value))
        return;
    const QSignalBlocker blocker(spin);
    spin->setValue(*value);
}

} // namespace kelvaris::gui
