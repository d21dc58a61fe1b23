/*
 * Turns the computed points and processes into tables that do not depend on a widget or file
 * format. Values arrive in SI and are converted here to the chosen units, but stay numbers, so
 * rounding and text are left to whoever shows them. Headers, units and the cells of a row run in
 * the same column order, and text_cols marks the columns that are not numeric. export_sheet() then
 * repacks such a table with a title and extra lines for the export.
 */
#include "gui/humid_air/tables.h"

#include "gui/humid_air/display.h"
#include "gui/labels.h"

#include <QCoreApplication>

namespace kelvaris::gui::humid_air {
namespace {

using core::humid_air::HumidAirPoint;
using core::humid_air::HumidAirProcess;

// A text of the tab, marked with QT_TRANSLATE_NOOP under the panel's context.
QString panel_text(const char* source) {
    // The context must equal the one given in the QT_TRANSLATE_NOOP marks; with another context
    // the lookup would fall back to the source text.
    return QCoreApplication::translate("HumidAirPanel", source);
}

core::Cell text(const QString& s) { return core::text_cell(s.toStdString()); }

// The origin, then the liquid water of a fog point.
QString point_note(const HumidAirPoint& p, const core::UnitChoice& units) {
    // Without fog the origin stands alone. With fog the water content is added after a semicolon,
    // or stands by itself when there is no origin, so the note never begins with a separator.
    QString note = QString::fromStdString(p.origin);
    if (!p.fog)
        return note;
    const std::string& u = units["humidity_ratio"];
    const double water = core::from_si(p.props.W_LIQ.value_or(0.0), "humidity_ratio", u);
    const QString fog = fill_placeholders(
        panel_text(QT_TRANSLATE_NOOP("HumidAirPanel", "magla, tečna voda {0} {1}")),
        {core::compact(water, 3), QString::fromStdString(u)});
    return note.isEmpty() ? fog : note + QStringLiteral("; ") + fog;
}

} // namespace

TableData point_table_data(const std::vector<HumidAirPoint>& points,
                           const core::UnitChoice& units) {
    TableData t;
    const TextMap symbols = labels::ha_symbols();
    t.headers.push_back(panel_text(QT_TRANSLATE_NOOP("HumidAirPanel", "Tačka")));
    t.units.emplace_back();
    // The rows below go through the same POINT_KEYS, which is what keeps each value under its
    // header. A change to that list moves both.
    for (HaKey key : POINT_KEYS) {
        t.headers.push_back(symbols.value(QString::fromLatin1(core::humid_air::key_name(key))));
        t.units.push_back(QString::fromStdString(unit(units, key)));
    }
    t.headers.push_back(panel_text(QT_TRANSLATE_NOOP("HumidAirPanel", "Napomena")));
    t.units.emplace_back();
    for (const HumidAirPoint& p : points) {
        std::vector<core::Cell> row{core::text_cell(p.name)};
        // A property the point does not have still takes up its cell, so the columns after it do
        // not shift.
        for (HaKey key : POINT_KEYS)
            row.push_back(core::number_cell(disp(units, key, p.props.get(key))));
        row.push_back(text(point_note(p, units)));
        t.rows.push_back(std::move(row));
    }
    // The name comes first and the note last, so the second index is taken from the header count:
    // ten headers give columns 0 and 9.
    t.text_cols = {0, static_cast<int>(t.headers.size()) - 1};
    return t;
}

TableData process_table_data(const std::vector<HumidAirProcess>& procs,
                             const std::vector<HumidAirPoint>& points,
                             const core::UnitChoice& units) {
    const std::string& uv = units["volume_flow"];
    const std::string& um = units["mass_flow"];
    const std::string& up = units["power"];
    TableData t;
    t.headers = {panel_text(QT_TRANSLATE_NOOP("HumidAirPanel", "Proces")),
                 panel_text(QT_TRANSLATE_NOOP("HumidAirPanel", "Iz")),
                 panel_text(QT_TRANSLATE_NOOP("HumidAirPanel", "U")),
                 QStringLiteral("V̇"),
                 panel_text(QT_TRANSLATE_NOOP("HumidAirPanel", "ṁ s.v.")),
                 QStringLiteral("Q"),
                 QStringLiteral("Q_s"),
                 QStringLiteral("Q_l"),
                 QStringLiteral("ṁ_w")};
    t.units = {{},
               {},
               {},
               QString::fromStdString(uv),
               QString::fromStdString(um),
               QString::fromStdString(up),
               QString::fromStdString(up),
               QString::fromStdString(up),
               QString::fromStdString(um)};
    const TextMap names = labels::process_names();
    // The lookup is checked: an index outside the points throws std::out_of_range. Both lists must
    // therefore come from the same pass.
    auto name_of = [&](int i) { return points.at(static_cast<std::size_t>(i)).name; };
    for (const HumidAirProcess& p : procs) {
        std::string source = name_of(p.from);
        if (p.type == "mix" && p.from2)
            source += " + " + name_of(*p.from2);
        // A mix shows the sum of its two inlet flows, so 0.3 and 0.1 m³/s appear as 0.4. Other
        // processes have no second flow and add zero.
        const double flow = p.flow + p.flow2.value_or(0.0);
        const QString type = QString::fromStdString(p.type);
        t.rows.push_back({text(names.value(type, type)), core::text_cell(source),
                          core::text_cell(name_of(p.to)),
                          core::number_cell(core::from_si(flow, "volume_flow", uv)),
                          core::number_cell(core::from_si(p.results.m_da, "mass_flow", um)),
                          core::number_cell(core::from_si(p.results.Q, "power", up)),
                          core::number_cell(core::from_si(p.results.Q_s, "power", up)),
                          core::number_cell(core::from_si(p.results.Q_l, "power", up)),
                          core::number_cell(core::from_si(p.results.m_w, "mass_flow", um))});
    }
    // These are the process name and its source and target points; a column put in before them
    // would need these indices changed.
    t.text_cols = {0, 1, 2};
    return t;
}

core::ExportSheet export_sheet(const TableData& table, const QString& sheet, const QString& title,
                               const std::vector<std::pair<std::string, std::string>>& meta) {
    // The cells are copied as they are, so numbers reach the export as numbers, already in the
    // units listed beside the headers.
    core::ExportSheet s;
    s.sheet = sheet.toStdString();
    s.title = title.toStdString();
    s.meta = meta;
    for (const QString& h : table.headers)
        s.headers.push_back(h.toStdString());
    std::vector<std::string> units;
    for (const QString& u : table.units)
        units.push_back(u.toStdString());
    s.units = std::move(units);
    s.rows = table.rows;
    return s;
}

} // namespace kelvaris::gui::humid_air
