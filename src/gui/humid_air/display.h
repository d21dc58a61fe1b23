#pragma once
// Display units of the humid-air tab: the display unit of each humid-air key under a unit
// choice, the conversions of one value, and the range, decimals and step of a spin box per
// quantity and display unit.

#include "core/humid_air.h"
#include "core/units.h"
#include "gui/spin_setup.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvaris::gui::humid_air {

using core::humid_air::HaKey;

using gui::SpinSpec;
using gui::SpinSpecEntry;

// Every display unit of the quantities the tab's spin boxes edit.
inline constexpr std::array<SpinSpecEntry, 14> SPIN_SPEC = {{
    {"temperature", "°C", {-100.0, 200.0, 2, 1.0}},
    {"temperature", "K", {173.15, 473.15, 2, 1.0}},
    {"relative_humidity", "%", {0.0, 100.0, 1, 5.0}},
    {"relative_humidity", "–", {0.0, 1.0, 3, 0.05}},
    {"humidity_ratio", "g/kg", {0.0, 500.0, 3, 0.5}},
    {"humidity_ratio", "kg/kg", {0.0, 0.5, 6, 0.0005}},
    {"specific_energy", "kJ/kg", {-100.0, 1500.0, 2, 1.0}},
    {"specific_energy", "J/kg", {-100000.0, 1500000.0, 0, 1000.0}},
    {"pressure", "bar", {0.1, 20.0, 5, 0.01}},
    {"pressure", "kPa", {10.0, 2000.0, 3, 1.0}},
    {"pressure", "Pa", {10000.0, 2000000.0, 0, 100.0}},
    {"pressure", "MPa", {0.01, 2.0, 6, 0.001}},
    {"volume_flow", "m³/h", {0.0, 10'000'000.0, 1, 100.0}},
    {"volume_flow", "m³/s", {0.0, 2800.0, 4, 0.01}},
}};

// Any other quantity or unit.
inline constexpr SpinSpec FALLBACK_SPIN_SPEC{-1e9, 1e9, 4, 1.0};

SpinSpec spin_spec(std::string_view quantity, std::string_view unit);

// A parameter row of the process inputs: the calculation's parameter key and the humid-air
// key whose quantity gives the row's unit and spin range.
struct ProcessParam {
    std::string_view key;
    HaKey quantity;
};

struct ProcessParamRows {
    std::string_view type;
    std::size_t count;
    std::array<ProcessParam, 2> rows;
};

inline constexpr std::array<ProcessParamRows, 5> PROCESS_PARAMS = {{
    {"heat", 1, {{{"T2", HaKey::T}, {}}}},
    {"cool_dehum", 2, {{{"T2", HaKey::T}, {"TS", HaKey::T}}}},
    {"mix", 0, {}},
    {"adiabatic", 2, {{{"RH2", HaKey::RH}, {"TW", HaKey::T}}}},
    {"steam", 2, {{{"RH2", HaKey::RH}, {"TSTEAM", HaKey::T}}}},
}};

// The parameter rows of a process type (none for mixing and for an unknown type).
std::span<const ProcessParam> process_params(std::string_view type);

// The unit quantity of a humid-air key (std::invalid_argument for VHA).
inline std::string_view q(HaKey key) { return core::humid_air::quantity_of(key); }

// The display unit of a key under `units` (a complete choice, as resolve_units gives it).
const std::string& unit(const core::UnitChoice& units, HaKey key);
// SI -> display; none stays none.
std::optional<double> disp(const core::UnitChoice& units, HaKey key, std::optional<double> si);
// Display -> SI.
double si(const core::UnitChoice& units, HaKey key, double value);

} // namespace kelvaris::gui::humid_air
