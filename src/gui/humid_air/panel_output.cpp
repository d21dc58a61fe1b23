// What the humid-air tab shows and hands on: the points and processes tables, the table
// export and clipboard copy, the report sections, and the tab's project section.
#include "gui/humid_air_panel.h"

#include "gui/column_sizing.h"
#include "gui/humid_air/display.h"
#include "gui/humid_air/panel_ui.h"
#include "gui/labels.h"
#include "gui/number_spin_box.h"
#include "gui/plot_widget.h"
#include "gui/prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace ha = kelvaris::core::humid_air;
using gui::humid_air::TableData;
using ha::HaKey;

namespace {

// Presents the computed points_ and procs_ and carries the tab's state to and from a project. The
// screen tables, the export, the clipboard text and the report start from the same two TableData
// builders, so they show the same columns. document() gathers the widgets and items_ into SI
// values, and from_dict() goes the other way: it sets the widgets with their signals blocked, then
// takes over the items and calls rebuild(). A loader can run compute() first, which changes no
// member, and hand its pass to from_dict() with the document.
bool is_text_column(const TableData& t, int c) {
    return std::find(t.text_cols.begin(), t.text_cols.end(), c) != t.text_cols.end();
}

// The screen text of one cell: texts as they are (none: empty), numbers by the number rule
// ("–" where a value is missing).
QString cell_text(const core::Cell& cell, bool text_column) {
    // A string in a number column still goes through format_number(), so a number carried as text
    // looks like the others.
    if (const auto* s = std::get_if<std::string>(&cell))
        return QString::fromStdString(text_column ? *s : core::format_number(std::string_view(*s)));
    if (const auto* v = std::get_if<double>(&cell))
        return QString::fromStdString(core::format_number(*v));
    if (text_column)
        return {};
    return QString::fromStdString(core::format_number(std::nullopt));
}

// Headers and units are matched by index, so units must have an entry, if only an empty one, for
// every header. A header Q with the unit kW becomes Q with [kW] on a second line.
QStringList header_labels(const TableData& t) {
    QStringList labels;
    for (std::size_t c = 0; c < t.headers.size(); ++c) {
        const QString& u = t.units[c];
        // A dimensionless unit gives a bare header (φ as a fraction).
        labels << (u.isEmpty() || u == QStringLiteral("–")
                       ? t.headers[c]
                       : t.headers[c] + QStringLiteral("\n[") + u + u']');
    }
    return labels;
}

// A column without a header item, as in a table not yet filled, counts as different and makes
// fill_table() build the columns anew.
bool has_header_labels(const QTableWidget* table, const QStringList& labels) {
    if (table->columnCount() != labels.size())
        return false;
    for (int c = 0; c < labels.size(); ++c) {
        const QTableWidgetItem* header = table->horizontalHeaderItem(c);
        if (!header || header->text() != labels[c])
            return false;
    }
    return true;
}

// Fills the table with the rows of t. The cells of a table whose columns stay the same take
// their new texts in place: new headers and new items make the view lay out again, which
// cost more than the recomputation of a short list.
void fill_table(QTableWidget* table, const TableData& t) {
    const QStringList labels = header_labels(t);
    if (!has_header_labels(table, labels)) {
        // clear() drops the old cells as well as the headers. Cells are aligned only when they are
        // created, so reusing them under other columns would keep the wrong alignment.
        table->clear();
        table->setColumnCount(static_cast<int>(labels.size()));
        table->setHorizontalHeaderLabels(labels);
    }
    // Rows beyond the new count are removed with their items, while the remaining items stay and
    // are updated below.
    table->setRowCount(static_cast<int>(t.rows.size()));
    // The guard lives to the end of the function and so spans all the cell writes below.
    const gui::ColumnSizingPaused sizing(table->horizontalHeader());
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
            const bool text_column = is_text_column(t, static_cast<int>(c));
            const QString text = cell_text(t.rows[r][c], text_column);
            const int row = static_cast<int>(r), column = static_cast<int>(c);
            if (QTableWidgetItem* item = table->item(row, column)) {
                // Setting an equal text would still report a change to the view, so unchanged
                // cells are skipped.
                if (item->text() != text)
                    item->setText(text);
                continue;
            }
            auto* item = new QTableWidgetItem(text);
            if (!text_column)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item, so it is not deleted here.
            table->setItem(row, column, item);
        }
}

core::ReportTable report_table(const TableData& t, const QString& heading) {
    core::ReportTable table;
    table.heading = heading;
    table.headers = t.headers;
    table.units = t.units;
    table.rows = t.rows;
    table.text_cols = t.text_cols;
    return table;
}

} // namespace

// --- tables ----------------------------------------------------------------------------------

TableData HumidAirPanel::point_table_data() const {
    return gui::humid_air::point_table_data(points_, units_);
}

// The processes name their points by index, so procs_ and points_ must come from the same pass.
// rebuild() replaces the two together for this reason.
TableData HumidAirPanel::process_table_data() const {
    return gui::humid_air::process_table_data(procs_, points_, units_);
}

// Also runs after a failed pass, so the tables and the counts in the tab titles follow points_ and
// procs_ then too. The titles rely on the points tab being at index 0 and the processes tab at
// index 1.
void HumidAirPanel::fill_tables() {
    fill_table(ui.tableHaPoints, point_table_data());
    fill_table(ui.tableHaProcesses, process_table_data());
    auto count = [](std::size_t n) { return gui::integer_text(static_cast<long long>(n)); };
    ui.tabsHaTables->setTabText(
        1, gui::fill_placeholders(tr("Procesi ({0})"), {count(procs_.size())}));
    ui.tabsHaTables->setTabText(0,
                                gui::fill_placeholders(tr("Tačke ({0})"), {count(points_.size())}));
}

// --- export, copy, report --------------------------------------------------------------------

std::optional<core::ExportTable> HumidAirPanel::export_params() {
    // Testing the points is enough, since a process needs a point to start from. The user is told
    // here, so a caller that gets an empty result only has to stop.
    if (points_.empty()) {
        gui::prompt().information(this, tr("Vlažan vazduh"), tr("Nema tačaka za izvoz."));
        return std::nullopt;
    }
    const std::vector<std::pair<std::string, std::string>> meta = {
        {tr("Pritisak").toStdString(), pressure_text().toStdString()}};
    core::ExportTable table;
    table.sheets = {gui::humid_air::export_sheet(point_table_data(), tr("Tačke"),
                                                 tr("Vlažan vazduh — tačke"), meta),
                    gui::humid_air::export_sheet(process_table_data(), tr("Procesi"),
                                                 tr("Vlažan vazduh — procesi"), meta)};
    // The top level repeats the points table for the single-table writers; it names no sheet.
    static_cast<core::ExportSheet&>(table) = table.sheets.front();
    table.sheet.clear();
    return table;
}

// Goes through export_params(), so the clipboard gets the same tables as the export and an empty
// list brings up the same notice.
void HumidAirPanel::copy_tables() {
    const std::optional<core::ExportTable> table = export_params();
    if (!table)
        return;
    QStringList texts;
    for (const core::ExportSheet& sheet : table->sheets) {
        // table_to_text() takes a whole table, so each sheet is wrapped in one of its own. The two
        // texts are then joined with an empty line between them.
        core::ExportTable one;
        static_cast<core::ExportSheet&>(one) = sheet;
        texts << QString::fromStdString(core::table_to_text(one));
    }
    QGuiApplication::clipboard()->setText(texts.join(QStringLiteral("\n\n")));
}

// The heading and the pressure and model lines are present even for an empty list. A table is
// added only when it has rows, and the page break only together with an image, so no blank page or
// empty table arises.
std::vector<core::ReportSection> HumidAirPanel::report_sections(const QString& image_path) const {
    std::vector<core::ReportSection> sections;
    sections.emplace_back(core::ReportHeading{tr("Vlažan vazduh")});
    sections.emplace_back(core::ReportKeyValue{
        {{tr("Pritisak vazduha"), core::text_cell(pressure_text().toStdString())},
         {tr("Model"), core::text_cell("ASHRAE RP-1485 (CoolProp HAPropsSI)")}}});
    if (!points_.empty())
        sections.emplace_back(report_table(point_table_data(), tr("Tačke")));
    if (!procs_.empty())
        sections.emplace_back(report_table(process_table_data(), tr("Procesi")));
    if (!image_path.isEmpty()) {
        sections.emplace_back(core::ReportPageBreak{});
        sections.emplace_back(
            core::ReportImage{image_path, 180.0, gui::labels::chart_names().value(chart_type())});
    }
    return sections;
}

// --- project section -------------------------------------------------------------------------

ha::HumidAirDocument HumidAirPanel::document() const {
    // Pressure and altitude are both stored, whichever one is in use, and by_altitude tells which
    // of them counts. The extras that from_dict() put aside in kept_ are added back, so they
    // survive loading and saving.
    ha::HumidAirDocument t;
    t.by_altitude = ui.radioAltitude->isChecked();
    t.P = core::to_si(ui.spinHaP->value(), "pressure", units_["pressure"]);
    t.altitude = ui.spinHaAlt->value();
    t.chart = chart_type().toStdString();
    t.range = ha::HumidAirRange{si(HaKey::T, ui.spinHaTmin->value()),
                                si(HaKey::T, ui.spinHaTmax->value()),
                                si(HaKey::W, ui.spinHaWmax->value()), kept_.range};
    t.families = {ui.checkHaRH->isChecked(), ui.checkHaH->isChecked(),   ui.checkHaT->isChecked(),
                  ui.checkHaV->isChecked(),  ui.checkHaTwb->isChecked(), kept_.families};
    t.labels = ui.checkHaLabels->isChecked();
    t.items = items_;
    t.extra = kept_.section;
    return t;
}

nlohmann::ordered_json HumidAirPanel::to_dict() const { return ha::to_dict(document()); }

// Gives the pressure a document will have after loading, before any widget is touched, so that a
// pass from compute() fits the later rebuild(). If a field ended at 120, a stored 150 would count
// as 120 here too.
double HumidAirPanel::pressure_of(const ha::HumidAirDocument& t) const {
    // What the field will hold once from_dict puts the value in: the value, clamped into the
    // field's range.
    auto held = [](const QDoubleSpinBox* field, double value) {
        return std::clamp(value, field->minimum(), field->maximum());
    };
    if (t.by_altitude)
        return ha::pressure_from_altitude(held(ui.spinHaAlt, t.altitude));
    const std::string& up = units_["pressure"];
    // The clamping is done in the shown unit, because the limits of the field are in that unit.
    return core::to_si(held(ui.spinHaP, core::from_si(t.P, "pressure", up)), "pressure", up);
}

// Runs the pass on copies, so the panel stays as it is if the run is stopped, in which case the
// result is empty. Other outcomes are not examined here; rebuild() reports an error when the
// document is loaded.
std::optional<ha::KeptPass> HumidAirPanel::compute(const ha::HumidAirDocument& t,
                                                   const ha::Progress& progress) const {
    ha::KeptPass pass;
    std::vector<ha::HumidAirItem> items = t.items;
    if (ha::recompute(items, pressure_of(t), process_namer(), engine_, &pass, progress).stopped)
        return std::nullopt;
    return pass;
}

void HumidAirPanel::from_dict(const ha::HumidAirDocument& t, ha::KeptPass computed) {
    ha::HumidAirDocument with_flows = t;
    with_flows.items = computed.items; // the linked flows as the pass followed them
    // The move has to follow the copy of the items above, which it would otherwise find gone, and
    // precede from_dict(), whose rebuild() hands kept_pass_ to the computation.
    kept_pass_ = std::move(computed);
    from_dict(with_flows);
}

void HumidAirPanel::from_dict(const nlohmann::ordered_json& section) {
    from_dict(ha::parse_humid_air_document(section)); // throws before anything changes
}

void HumidAirPanel::from_dict(const ha::HumidAirDocument& t) {
    // The previous project's chart goes first: a range that fails the drawing below must not
    // leave its picture (and its chart data) behind.
    chart_data_.reset();
    show_placeholder();
    {
        const std::vector<QSignalBlocker> blocked = [&] {
            std::vector<QSignalBlocker> b;
            // Six widgets are listed below and the family boxes add five, which makes eleven.
            b.reserve(11);
            for (QObject* w :
                 std::initializer_list<QObject*>{ui.radioPressure, ui.radioAltitude, ui.spinHaP,
                                                 ui.spinHaAlt, ui.comboChart, ui.checkHaLabels})
                b.emplace_back(w);
            for (const auto& [key, box] : family_checks())
                b.emplace_back(box);
            return b;
        }();
        // Both radios are set: unchecking the checked one of an exclusive pair does nothing.
        (t.by_altitude ? ui.radioAltitude : ui.radioPressure)->setChecked(true);
        ui.spinHaP->setEnabled(!t.by_altitude);
        ui.spinHaAlt->setEnabled(t.by_altitude);
        ui.spinHaP->set_exact_value(core::from_si(t.P, "pressure", units_["pressure"]));
        ui.spinHaAlt->set_exact_value(t.altitude);
        const int chart = ui.comboChart->findData(QString::fromStdString(t.chart));
        // An unknown chart name gives -1 from findData(), and the first chart is chosen instead of
        // none.
        ui.comboChart->setCurrentIndex(std::max(chart, 0));
        // The order must match that of family_checks(), because the loop below pairs values and
        // boxes by index alone.
        const bool families[] = {t.families.RH, t.families.H, t.families.T, t.families.V,
                                 t.families.TWB};
        const auto boxes = family_checks();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i].second->setChecked(families[i]);
        ui.checkHaLabels->setChecked(t.labels);
    }
    // The combo's signal was held back above, so its handler is called by hand. The stored range
    // is written after it and so has the last word on the three limit fields.
    on_chart_type();
    if (t.range) {
        set_spin(ui.spinHaTmin, HaKey::T, t.range->Tmin);
        set_spin(ui.spinHaTmax, HaKey::T, t.range->Tmax);
        set_spin(ui.spinHaWmax, HaKey::W, t.range->Wmax);
    }
    update_pressure_info();
    // The items come after the pressure fields because rebuild() reads the pressure when it
    // computes them.
    items_ = t.items;
    // The parts that have no widget are put aside for document(). A missing range leaves an empty
    // object, so nothing from the previous project is carried over.
    kept_ = {t.extra, t.range ? t.range->extra : nlohmann::ordered_json::object(),
             t.families.extra};
    take_stored_settings();
    rebuild();
    if (!items_.empty())
        draw_chart(); // without items the placeholder put up first stays
}
