/*
 * Converts humid-air values between SI and display units: disp and si take a key's quantity from q
 * and its unit label from unit.
 */
#include "gui/humid_air/display.h"

namespace kelvaris::gui::humid_air {

SpinSetup spin_setup(std::string_view quantity, std::string_view unit_label) {
    return find_spin_setup(SPIN_RANGES, quantity, unit_label, FALLBACK_SPIN_SETUP);
}

const std::string& unit(const core::UnitChoice& units, HaKey key) { return units[q(key)]; }

std::optional<double> disp(const core::UnitChoice& units, HaKey key, std::optional<double> si) {
    // Returns before q is reached, so an empty value does not throw even for VHA.
    if (!si)
        return std::nullopt;
    return core::from_si(*si, q(key), unit(units, key));
}

double si(const core::UnitChoice& units, HaKey key, double value) {
    return core::to_si(value, q(key), unit(units, key));
}

} // namespace kelvaris::gui::humid_air
