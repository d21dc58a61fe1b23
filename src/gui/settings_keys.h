#pragma once
// Every key the program keeps in the per-user settings store (gui::settings()), with the value
// its reader falls back on when the key is absent or cannot be read, and what the key holds.
// Numbers are in SI unless the line says otherwise. No other file spells a key: a new stored
// value gets its line here, and the session test checks that nothing else is stored.

#include "gui/i18n.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string_view>

namespace kelvaris::gui {
namespace settings_keys {

// A key and the value its reader uses when the key is absent or unreadable.
template <typename Value = void> struct Key {
    QString name;
    Value fallback;
};

// A key whose reader falls back on something no single value gives; its line says what.
template <> struct Key<void> { QString name; };

// --- the program and the main window -----------------------------------------------------------

// The interface language, a code of LANGUAGES; read at start, so a choice counts from the next.
inline const Key<QString> LANGUAGE{QStringLiteral("ui/language"), SOURCE_LANGUAGE};
// The display units: JSON text of quantity -> unit label; absent or unreadable: the defaults.
inline const Key<> UNITS{QStringLiteral("ui/units")};
// The main window's size and place, as the toolkit saves them; absent: the layout's own.
inline const Key<> GEOMETRY{QStringLiteral("ui/geometry")};
// The division between the left panel and the tabs, as the toolkit saves it; absent: these
// widths [px].
inline const Key<QList<int>> SPLITTER{QStringLiteral("ui/splitter"), {320, 1100}};
// The folder of the file last saved or opened through a file dialog, an absolute path; absent
// or empty: the home folder.
inline const Key<> LAST_DIR{QStringLiteral("io/last_dir")};

// --- the fluid and the state tab ---------------------------------------------------------------

// The current fluid's catalogue id.
inline const Key<QString> FLUID{QStringLiteral("fluid/id"), QStringLiteral("HEOS::Water")};
// The current input pair, a code of INPUT_PAIRS.
inline const Key<QString> STATE_PAIR{QStringLiteral("state/pair"), QStringLiteral("PT")};
// "state/" and an input key ("P", "T", "H", ...): that input's value in the last state that
// was calculated, in SI; absent: the current state's value, else the input's default, else a
// guess from the fluid at 1 atm and 20 °C.
Key<> state_input(std::string_view input_key);

// --- the table and diagram tabs ----------------------------------------------------------------

// The kind of the last generated table, a key of TABLE_KIND_SPECS.
inline const Key<QString> TABLE_KIND{QStringLiteral("table/kind"), QStringLiteral("sat_T")};
// "table/columns_" and a column group ("sat" or "single"): the columns last generated in that
// group, JSON text of a list of property keys; "null" or unreadable: the group's defaults.
Key<QString> table_columns(std::string_view group);
// The type of the last drawn diagram, a key of DIAGRAM_TYPES.
inline const Key<QString> DIAGRAM_TYPE{QStringLiteral("diagram/type"), QStringLiteral("ph")};

// --- the humid-air tab -------------------------------------------------------------------------

// The tab's pressure [Pa]: in altitude mode the pressure of that altitude.
inline const Key<double> HUMID_P{QStringLiteral("humid/P"), 101325.0};
// The altitude [m].
inline const Key<double> HUMID_ALTITUDE{QStringLiteral("humid/altitude"), 0.0};
// Whether the pressure comes from the altitude, a boolean; altitude mode exactly when its text
// in lower case is "true".
inline const Key<QString> HUMID_BY_ALTITUDE{QStringLiteral("humid/by_altitude"),
                                            QStringLiteral("false")};
// The type of the last drawn chart: "mollier" or "psychro".
inline const Key<QString> HUMID_CHART{QStringLiteral("humid/chart"), QStringLiteral("mollier")};

// --- the comparison tab: what the last comparison ran with -------------------------------------

// The compared fluids, JSON text of a list of catalogue ids; "null" or anything but a non-empty
// list: the tab's default selection.
inline const Key<QString> COMPARE_FLUIDS{QStringLiteral("compare/fluids"), QStringLiteral("null")};
// The comparison mode, a key of the comparison's MODES.
inline const Key<QString> COMPARE_MODE{QStringLiteral("compare/mode"),
                                       QStringLiteral("sat_liquid")};
// The compared property's key.
inline const Key<QString> COMPARE_PROP{QStringLiteral("compare/prop"), QStringLiteral("P")};
// The temperature range [K].
inline const Key<double> COMPARE_TMIN{QStringLiteral("compare/Tmin"), 243.15};
inline const Key<double> COMPARE_TMAX{QStringLiteral("compare/Tmax"), 333.15};
// The pressure of the isobar mode [Pa].
inline const Key<double> COMPARE_P{QStringLiteral("compare/P"), 101325.0};

// --- the heat-carrier dialog: the inputs of its last calculation (not the mode, not the flow) --

// The carrier, a key of CARRIERS.
inline const Key<QString> CARRIER_KIND{QStringLiteral("carrier/kind"), QStringLiteral("water")};
// The glycol fraction [%].
inline const Key<double> CARRIER_FRACTION{QStringLiteral("carrier/fraction"), 30.0};
// The pressure [Pa].
inline const Key<double> CARRIER_P{QStringLiteral("carrier/P"), 300000.0};
// The supply and return temperatures [K].
inline const Key<double> CARRIER_TS{QStringLiteral("carrier/Ts"), 343.15};
inline const Key<double> CARRIER_TR{QStringLiteral("carrier/Tr"), 323.15};
// The duty [W]; in flow mode the one given before that calculation.
inline const Key<double> CARRIER_Q{QStringLiteral("carrier/Q"), 100000.0};
// The pipe's inner diameter [mm]; 0: no pipe.
inline const Key<double> CARRIER_D{QStringLiteral("carrier/D_mm"), 0.0};
// The lowest temperature the freeze protection must stand [K], and its margin [K].
inline const Key<double> CARRIER_TMIN{QStringLiteral("carrier/Tmin"), 258.15};
inline const Key<double> CARRIER_MARGIN{QStringLiteral("carrier/margin"), 3.0};

// The names of every key above that is not built from a prefix, in the order above.
QStringList fixed_names();

} // namespace settings_keys

// The typed reads of i18n.h for a listed key, with that key's own fallback.
inline QString setting_text(const settings_keys::Key<QString>& key) {
    return setting_text(key.name, key.fallback);
}
inline double setting_number(const settings_keys::Key<double>& key) {
    return setting_number(key.name, key.fallback);
}

} // namespace kelvaris::gui
