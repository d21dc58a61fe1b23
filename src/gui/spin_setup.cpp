/*
 * Turns a range given in SI into the limits, decimals and step of a spin box in a display unit,
 * and applies such setups and values to the box. Limits are converted as values, resolution and
 * step as differences. Signals are blocked while a box is filled, so its listeners do not take the
 * change for user input.
 */
#include "gui/spin_setup.h"

#include "core/units.h"
#include "gui/number_spin_box.h"

#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kelvaris::gui {

namespace {

bool unit_known(std::string_view quantity, std::string_view unit) {
    for (const core::QuantityUnits& q : core::UNITS())
        if (q.quantity == quantity)
            return std::any_of(q.units.begin(), q.units.end(),
                               [&](const core::UnitDef& u) { return u.label == unit; });
    return false;
}

// A converted limit or step to 12 significant digits: 200 °C, not 200.00000000000003, so a box
// steps from the same number a typed value gives.
double tidy(double value) {
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::general, 12);
    // from_chars leaves its target alone on failure, so the untouched value would come back.
    double tidied = value;
    std::from_chars(text.data(), written.ptr, tidied);
    return tidied;
}

// The fewest decimals at which a difference of `resolution` shows.
int decimals_for(double resolution) {
    // Written as a negation so that NaN also ends here.
    if (!(resolution > 0) || !std::isfinite(resolution))
        return 0;
    // 0.05 gives 1.3 and so 2 decimals. The small subtraction keeps 0.01, should its logarithm
    // land just above 2, from being raised to 3.
    const double needed = std::ceil(-std::log10(resolution) - 1e-9);
    return static_cast<int>(std::clamp(needed, 0.0, static_cast<double>(core::MAX_DECIMALS)));
}

// A step of 1, 2, 2.5 or 5 times a power of ten as it is; any other one cut to that power.
double round_step(double step) {
    // The step must be positive for the logarithm. 0.25 has mantissa 2.5 and stays; 0.18 has 1.8
    // and becomes 0.1.
    const double power = tidy(std::pow(10.0, std::floor(std::log10(step))));
    const double mantissa = step / power;
    for (double round : {1.0, 2.0, 2.5, 5.0})
        if (std::fabs(mantissa - round) < 1e-9)
            return step;
    return power;
}

} // namespace

std::optional<SpinSetup> spin_setup_in(const SpinRange& range, std::string_view unit) {
    if (!unit_known(range.quantity, unit))
        return std::nullopt;
    const auto shown = [&](double si) { return tidy(core::from_si(si, range.quantity, unit)); };
    // A difference must not pick up a unit's offset: a step of 1 K is 1 °C, not -272.15 °C.
    const auto difference = [&](double si) {
        return tidy(core::delta_from_si(si, range.quantity, unit));
    };
    SpinSetup field_setup{shown(range.minimum), shown(range.maximum),
                          decimals_for(difference(range.resolution))};
    if (range.step && *range.step > 0)
        field_setup.step = round_step(difference(*range.step));
    return field_setup;
}

// The first range of the quantity decides; if it lacks the unit, the fallback is returned and
// later ranges are not tried.
SpinSetup find_spin_setup(std::span<const SpinRange> ranges, std::string_view quantity,
                          std::string_view unit, const SpinSetup& fallback) {
    for (const SpinRange& range : ranges)
        if (range.quantity == quantity)
            return spin_setup_in(range, unit).value_or(fallback);
    return fallback;
}

void apply_spin_setup(NumberSpinBox* spin, const SpinSetup& field_setup) {
    const QSignalBlocker blocker(spin);
    // Decimals go first because a Qt double spin box rounds its limits to the decimals in force.
    spin->setDecimals(field_setup.decimals);
    spin->setRange(field_setup.minimum, field_setup.maximum);
    // Without a step in the setup, the box keeps the one it had.
    if (field_setup.step)
        spin->setSingleStep(*field_setup.step);
}

void set_spin_value(NumberSpinBox* spin, std::optional<double> value) {
    if (!value || !std::isfinite(*value))
        return;
    const QSignalBlocker blocker(spin);
    spin->set_exact_value(*value);
}

void set_round_spin_value(NumberSpinBox* spin, std::optional<double> value) {
    if (!value || !std::isfinite(*value))
        return;
    // With 2 decimals the scale is 100, so 20.456 is set as 20.46.
    const double scale = std::pow(10.0, spin->decimals());
    set_spin_value(spin, std::round(*value * scale) / scale);
}

} // namespace kelvaris::gui
