#pragma once
// The main window's fixed tables and the pieces of its logic that need no window: spin-box
// set-ups per quantity and display unit, the default state inputs, the stored unit choice as
// text, and the project file named on the command line.

#include "core/fluids.h"
#include "core/units.h"
#include "gui/spin_setup.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace kelvaris::gui {

// What the state inputs and the table and diagram ranges accept, in SI.
inline constexpr auto SPIN_RANGES = std::to_array<SpinRange>({
    {"temperature", 0.0, 5273.15, 0.01, 1.0}, // up to 5000 °C
    {"pressure", 0.0, 1e10, 1.0, 1e5},
    {"specific_energy", -1e8, 1e8, 1.0, 1e4},
    {"specific_entropy", -1e6, 1e6, 0.01, 100.0},
    {"density", 0.0, 1e5, 1e-4, 1.0},
    {"dimensionless", 0.0, 1.0, 1e-4, 0.05},
});

// Any quantity or unit the table does not list.
inline constexpr SpinSetup SPIN_FALLBACK = WIDE_SPIN_SETUP;

// The set-up for `quantity` shown in `unit`, else SPIN_FALLBACK.
SpinSetup spin_setup(std::string_view quantity, std::string_view unit);

// Starting values of the state inputs in SI: P [Pa], T [K], Q [–]; none for any other key.
std::optional<double> default_input(std::string_view key);

// The unit choice stored under settings_keys::UNITS: a JSON object of quantity -> unit label.
// A value that is not text, not valid JSON, not an object, or has a member that is an array or
// an object gives the defaults; unknown quantities, unknown labels and other member types are
// dropped. Always complete.
core::UnitChoice units_from_settings(const QVariant& stored);
// The JSON text of a unit choice: members in the order of DEFAULT_UNITS, ", " and ": " between
// them, every character outside ASCII as a \u escape with lowercase hexadecimal digits.
QString units_to_json_text(const core::UnitChoice& units);

// One row of the basic-data panel: whether it shows, and its new text. No text means the label
// keeps the one it has (a hidden row may hold an earlier fluid's data; only shown rows count).
struct InfoRow {
    bool visible = false;
    std::optional<QString> text;
};

// Every switchable row of the basic-data panel, and the range row (always shown).
struct InfoRows {
    InfoRow formula, M, crit, triple, freeze, safety, gwp, cas;
    QString range;
};

// A temperature or pressure in SI as its display text ("–" for none).
using ValueText = std::function<QString(std::optional<double>)>;

// The basic-data rows of `info`. `incompressible` selects the rows of an incompressible liquid
// or solution; `mixture_text` is shown for a fluid without a formula.
InfoRows info_rows(const core::FluidInfo& info, bool incompressible, const ValueText& fmt_t,
                   const ValueText& fmt_p, const QString& mixture_text);

// The first argument after the program name whose lower-case form ends in ".kvrs" and that
// names an existing regular file; none when there is none. Returned unchanged.
std::optional<QString> pick_project_arg(const QStringList& arguments);

} // namespace kelvaris::gui
