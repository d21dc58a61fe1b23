/*
 * Builds the setting names that end in a variable part and lists the fixed ones.
 */
#include "gui/settings_keys.h"

#include "gui/labels.h"

namespace kelvaris::gui::settings_keys {

Key<> state_input(std::string_view input_key) {
    return {QStringLiteral("state/") + qkey(input_key)};
}

Key<QString> table_columns(std::string_view group) {
    return {QStringLiteral("table/columns_") + qkey(group), QStringLiteral("null")};
}

// The names are read from the header's constants, so a changed key text follows by itself, but a
// new constant must be added here by hand. Prefix-built keys stay out because their endings are
// known only to the caller.
QStringList fixed_names() {
    return {LANGUAGE.name,         UNITS.name,          GEOMETRY.name,       SPLITTER.name,
            LAST_DIR.name,         FLUID.name,          STATE_PAIR.name,     TABLE_KIND.name,
            DIAGRAM_TYPE.name,     HUMID_P.name,        HUMID_ALTITUDE.name, HUMID_BY_ALTITUDE.name,
            HUMID_CHART.name,      COMPARE_FLUIDS.name, COMPARE_MODE.name,   COMPARE_PROP.name,
            COMPARE_TMIN.name,     COMPARE_TMAX.name,   COMPARE_P.name,      CARRIER_KIND.name,
            CARRIER_FRACTION.name, CARRIER_P.name,      CARRIER_TS.name,     CARRIER_TR.name,
            CARRIER_Q.name,        CARRIER_D.name,      CARRIER_TMIN.name,   CARRIER_MARGIN.name};
}

} // namespace kelvaris::gui::settings_keys
