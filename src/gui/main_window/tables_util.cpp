/*
 * Works out the starting ranges of property tables and supplies small conversions for the window's
 * table and state tabs. table_defaults picks one of two rule sets, depending on whether the fluid
 * is incompressible. The bounds are derived from the fluid's limits, rounded inwards in the unit
 * the user sees, and handed back in SI. The remaining functions turn column choices into JSON text
 * and back, clean file names and refill combo boxes without losing the selection.
 */
#include "gui/main_window/tables_util.h"

#include "core/errors.h"
#include "gui/labels.h"
#include "gui/wait_cursor.h"

#include <nlohmann/json.hpp>

#include <QChar>
#include <QComboBox>
#include <QList>
#include <QSignalBlocker>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kelvaris::gui {

namespace {

// Rows a default table range aims at.
constexpr int DEFAULT_ROWS = 40;

// A basic-data value that is given and not zero; a zero means the library has none.
std::optional<double> given(const std::optional<double>& value) {
    if (value && *value != 0.0)
        return value;
    return std::nullopt;
}

double shown(double si, std::string_view quantity, const core::UnitChoice& units) {
    return core::from_si(si, quantity, units[quantity]);
}

double back(double display, std::string_view quantity, const core::UnitChoice& units) {
    return core::to_si(display, quantity, units[quantity]);
}

// An SI bound rounded inwards in the display unit, returned in SI.
double rounded(double si, bool up, std::string_view quantity, const core::UnitChoice& units) {
    // Example with 647.096 K rounded down in °C: 373.946 becomes 370, returned as 643.15 K.
    // Rounding the kelvin value directly would give an uneven Celsius number.
    return back(_nice_round(shown(si, quantity, units), up), quantity, units);
}

// The kind plays no part here. The range starts at the higher of lowest temperature and freezing
// point, so it does not begin in the frozen region.
TableDefaults incompressible_defaults(const core::FluidInfo& info) {
    const core::IncompData* data = info.incomp();
    const double t_min = given(info.Tmin).value_or(273.15);
    const double t_freeze = data ? given(data->T_freeze).value_or(0.0) : 0.0;
    const double start = std::max(t_min, t_freeze);
    // Without an upper limit the table spans 100 K.
    const double stop = given(info.Tmax).value_or(start + 100.0);
    return {start, stop, 10.0, 101325.0};
}

// Chooses range, step and parameter by kind. Fields that cannot be derived, such as the end
// without a critical point, stay empty.
TableDefaults heos_defaults(std::string_view kind, const core::FluidInfo& info,
                            const core::UnitChoice& units) {
    // An empty record stands in for missing data, so the fallbacks below cover that case too.
    static const core::HeosData none;
    const core::HeosData& data = info.heos() ? *info.heos() : none;
    const std::optional<double> tc = given(data.Tcrit);
    const std::optional<double> pc = given(data.pcrit);
    const double t_low =
        std::max(given(data.Ttriple).value_or(0.0), given(info.Tmin).value_or(0.0));
    const double start_t = rounded(t_low, true, "temperature", units);

    TableDefaults d;
    if (kind == "sat_T" || kind == "isobar") {
        d.start = start_t;
        std::optional<double> t_high;
        if (kind == "sat_T") {
            t_high = tc;
        } else {
            d.param = 101325.0;
            // The larger of 1.5·Tc and Tc + 150 K applies, capped by the fluid's limit. At Tc =
            // 126 K this is 276 K rather than 189 K; from 300 K upwards the factor wins.
            if (tc)
                t_high = std::min(given(info.Tmax).value_or(1.5 * *tc),
                                  std::max(1.5 * *tc, *tc + 150.0));
        }
        if (t_high) {
            d.stop = rounded(*t_high, false, "temperature", units);
            d.step = nice_step(*d.stop - *d.start, DEFAULT_ROWS);
        }
    } else if (kind == "sat_P") {
        // Starts no lower than 1000 Pa, even if the triple point pressure is far smaller.
        const double p_low = std::max(given(data.ptriple).value_or(1000.0), 1000.0);
        const double start_shown = _nice_round(shown(p_low, "pressure", units), true);
        d.start = back(start_shown, "pressure", units);
        if (pc) {
            const double stop_shown = _nice_round(shown(*pc, "pressure", units), false);
            d.stop = back(stop_shown, "pressure", units);
            // Round in the display unit, so that the step reads as a round number there.
            d.step = core::delta_to_si(nice_step(stop_shown - start_shown, DEFAULT_ROWS),
                                       "pressure", units["pressure"]);
        }
    } else if (kind == "isotherm") {
        d.param = 293.15;
        d.start = 100000.0;
        // Ends at twice the critical pressure but at most 10 MPa, which the fixed step of 0.5 MPa
        // covers in about 20 rows.
        if (pc)
            d.stop = std::min(2.0 * *pc, 10000000.0);
        d.step = 500000.0;
    }
    return d;
}

} // namespace

const TableKindSpec* table_kind_spec(std::string_view kind) {
    for (const TableKindSpec& kind_row : TABLE_KIND_SPECS)
        if (kind_row.key == kind)
            return &kind_row;
    return nullptr;
}

// Rounds to two significant digits: 373.946 has a step of 10 and gives 380 up or 370 down. "Up"
// means towards plus infinity, so −38.7 becomes −38. Zero and non-finite values return early
// because their logarithm is unusable.
double _nice_round(double value, bool up) {
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const double mag = std::pow(10.0, std::floor(std::log10(std::fabs(value)) - 1.0));
    return (up ? std::ceil(value / mag) : std::floor(value / mag)) * mag;
}

// Finds the smallest round step that needs no more than about n rows: 370 / 40 = 9.25 exceeds 1,
// 2, 2.5 and 5, so the result is 10.
double nice_step(double span, int n) {
    const double raw = span / n;
    if (!(raw > 0) || !std::isfinite(raw)) // also NaN, which fails every comparison
        return 1.0;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0})
        if (m * mag >= raw)
            return m * mag;
    return 10.0 * mag;
}

TableDefaults table_defaults(std::string_view kind, const core::FluidInfo& info,
                             const core::UnitChoice& units) {
    if (info.incompressible)
        return incompressible_defaults(info);
    return heos_defaults(kind, info, units);
}

std::vector<std::string> parse_column_choice(const QString& text) {
    // With exceptions turned off, faulty text yields a discarded value instead of a throw.
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_array())
        return {};
    std::vector<std::string> keys;
    for (const auto& item : json) {
        // One entry that is not a string rejects the whole list, so no partial choice is returned.
        if (!item.is_string())
            return {};
        keys.push_back(item.get<std::string>());
    }
    return keys;
}

// Writes the form parse_column_choice reads; an empty list becomes "[]".
QString column_choice_text(const std::vector<std::string>& keys) {
    return QString::fromStdString(nlohmann::ordered_json(keys).dump());
}

QString safe_file_name(QStringView name) {
    QString out;
    out.reserve(name.size());
    // Code points, not UTF-16 units: a letter outside the basic plane stays one character.
    for (const char32_t c : name.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || c == U'-' || c == U'_')
            out.append(QString::fromUcs4(&c, 1));
        else
            out.append(u'_');
    }
    return out;
}

void refill_keyed_combo(QComboBox* combo, const std::vector<std::string>& keys,
                        const TextMap& names, const QString& keep) {
    // No index change is signalled during the refill, so callers must update dependent fields
    // themselves.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const std::string& k : keys) {
        const QString key = QString::fromStdString(k);
        combo->addItem(names.value(key, key), key);
    }
    // findData returns −1 for a key no longer offered, and the maximum turns that into the first
    // entry.
    combo->setCurrentIndex(std::max(combo->findData(keep), 0));
}

} // namespace kelvaris::gui
