#pragma once
// Pure helpers of the main window's table tab: the table kinds with their running variable,
// fixed parameter and column group, the round default ranges computed in display units, the
// remembered column choice as stored text, and a fluid name made safe for file names.

#include "core/fluids.h"
#include "core/units.h"

#include <QString>
#include <QStringView>

class QComboBox;

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaris::gui {

struct TableKindSpec {
    std::string_view key;
    std::string_view var;   // running variable: "T" or "P"
    std::string_view param; // fixed parameter: "P", "T" or "" for none
    std::string_view group; // column group: "sat" or "single"
};

inline constexpr auto TABLE_KIND_SPECS = std::to_array<TableKindSpec>({
    {"sat_T", "T", "", "sat"},
    {"sat_P", "P", "", "sat"},
    {"isobar", "T", "P", "single"},
    {"isotherm", "P", "T", "single"},
});

// The table-kind entry of a key; nullptr for any other text.
const TableKindSpec* table_kind_spec(std::string_view kind);

// Rounds to two significant digits, upwards (towards +inf) when `up`, else downwards; 0 and
// non-finite values come back unchanged.
double _nice_round(double value, bool up);

// A round step (1, 2, 2.5, 5 or 10 times a power of ten) giving at most `n` intervals over
// `span`; 1.0 for an empty, reversed or non-finite span.
double nice_step(double span, int n);

// The default range of a table kind in SI; none leaves its spin as it is.
struct TableDefaults {
    std::optional<double> start; // [K] or [Pa], by kind
    std::optional<double> stop;  // [K] or [Pa]
    std::optional<double> step;  // [K] or [Pa], a difference
    std::optional<double> param; // [Pa] isobar, [K] isotherm
};

// The defaults of `kind` from the fluid's basic data, rounded in the display units of `units`
// (a complete choice). A Helmholtz-energy fluid without a critical temperature or pressure gets
// no value where one is needed.
TableDefaults table_defaults(std::string_view kind, const core::FluidInfo& info,
                             const core::UnitChoice& units);

// The stored column choice: only a JSON array of texts counts; anything else (absent, "null",
// damaged text, other JSON) gives an empty list.
std::vector<std::string> parse_column_choice(const QString& text);
// The stored form of a column choice: a compact JSON array ("[]" when empty).
QString column_choice_text(const std::vector<std::string>& keys);

// `name` with every code point that is neither a letter, a digit, "-" nor "_" replaced by one
// "_" (letters of every script stay).
QString safe_file_name(QStringView name);

class TextMap;

// Refills a combo box of keys with their names (a key without a name shows itself), its
// signals blocked, and selects `keep`, else the first entry. The caller applies the selection.
void refill_keyed_combo(QComboBox* combo, const std::vector<std::string>& keys,
                        const TextMap& names, const QString& keep);

} // namespace kelvaris::gui
