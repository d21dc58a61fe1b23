#pragma once
// Display units of the humid-air tab: the display unit of each humid-air key under a unit
// choice, the conversions of one value, and the range, decimals and step of a spin box per
// quantity and display unit.

#include "core/humid_air.h"
#include "core/units.h"
#include "gui/spin_setup.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaris::gui::humid_air {

using core::humid_air::HaKey;

using gui::SpinRange;
using gui::SpinSetup;

// What the tab's spin boxes accept, in SI.
inline constexpr auto SPIN_RANGES = std::to_array<SpinRange>({
    {"temperature", 173.15, 473.15, 0.01, 1.0},
    {"relative_humidity", 0.0, 1.0, 0.001, 0.05},
    {"humidity_ratio", 0.0, 0.5, 1e-6, 0.0005},
    {"specific_energy", -1e5, 1.5e6, 10.0, 1000.0},
    {"pressure", 1e4, 2e6, 1.0, 1000.0},
    {"volume_flow", 0.0, 1e7 / 3600, 1e-4, 100.0 / 3600},
});

// Any other quantity or unit.
inline constexpr SpinSetup FALLBACK_SPIN_SETUP{-1e9, 1e9, 4, 1.0};

SpinSetup spin_setup(std::string_view quantity, std::string_view unit);

// The unit quantity of a humid-air key (std::invalid_argument for VHA).
inline std::string_view q(HaKey key) { return core::humid_air::quantity_of(key); }

// The display unit of a key under `units` (a complete choice, as resolve_units gives it).
const std::string& unit(const core::UnitChoice& units, HaKey key);
// SI -> display; none stays none.
std::optional<double> disp(const core::UnitChoice& units, HaKey key, std::optional<double> si);
// Display -> SI.
double si(const core::UnitChoice& units, HaKey key, double value);

} // namespace kelvaris::gui::humid_air
