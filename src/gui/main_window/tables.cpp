// The table tab: table kinds with their default ranges and column choice, generating and
// showing a property table, and the export and copy of the current tab's table.
#include "gui/main_window.h"

#include "core/errors.h"
#include "core/version.h"
#include "gui/compare_panel.h"
#include "gui/error_handler.h"
#include "gui/humid_air_panel.h"
#include "gui/labels.h"
#include "gui/main_window/diagram_util.h" // TITLE_SEPARATOR
#include "gui/main_window/files.h"
#include "gui/main_window/tables_util.h"
#include "gui/number_spin_box.h"
#include "gui/prompt.h"
#include "gui/settings_keys.h"
#include "gui/spin_setup.h"
#include "gui/table_model.h"
#include "gui/wait_cursor.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace gui = kelvaris::gui;
using kelvaris::gui::app_name;
namespace core = kelvaris::core;
namespace keys = kelvaris::gui::settings_keys;

namespace {

// Returns null when no kind is selected or its key is unknown, so callers must test the result.
// The pointer refers to an entry of the shared specification table and is not to be deleted.
const gui::TableKindSpec* current_kind(const gui::MainWindowUi& ui) {
    return gui::table_kind_spec(ui.comboTableKind->currentData().toString().toStdString());
}

using TableWriter = core::ExportResult (*)(const core::ExportTable&);

// Asks for a file and writes the current tab's table there with `writer`.
void export_table(MainWindow& w, const QString& caption, const QString& extension,
                  const QString& filter, TableWriter writer) {
    // The table is gathered before the file is asked for, so the user does not pick a name when
    // there is nothing to export.
    std::optional<core::ExportTable> params = w._table_export_params();
    if (!params)
        return;
    // The suggested name joins prefix, safe name and extension, for example
    // Kelvaris_vlazan_vazduh.xlsx for humid air.
    const QString path =
        w._ask_path(caption, QStringLiteral("Kelvaris_") + w._safe_name() + extension, filter);
    // An empty path means the dialog was cancelled, which ends the export without a message.
    if (path.isEmpty())
        return;
    // The writer takes its target from the table's own path field, so this must be set before the
    // call.
    params->path = path.toStdString();
    try {
        // Only file errors are turned into a warning here; other exceptions pass on to the caller.
        // The message about the saved file is reached only if the writer returned normally.
        writer(*params);
    } catch (const core::FileError& e) {
        gui::warn_not_saved(w, e);
        return;
    }
    gui::show_saved(w, path);
}

} // namespace

// The export buttons of this tab and the menu commands end in the same two functions, which find
// out for themselves which tab's table is meant.
void MainWindow::_connect_tables() {
    connect(ui.comboTableKind, &QComboBox::currentIndexChanged, this,
            gui::guard("MainWindow: table kind", [this] { _on_table_kind(); }));
    connect(ui.buttonGenerate, &QPushButton::clicked, this,
            gui::guard("MainWindow: generate table", [this] { generate_table(); }));
    connect(ui.buttonTableExcel, &QPushButton::clicked, this,
            gui::guard("MainWindow: export Excel", [this] { export_excel(); }));
    connect(ui.buttonTableCsv, &QPushButton::clicked, this,
            gui::guard("MainWindow: export CSV", [this] { export_csv(); }));
    connect(ui.buttonTableCopy, &QPushButton::clicked, this,
            gui::guard("MainWindow: copy table", [this] { _copy_table(); }));
    // The menu's export commands, which export the table of whichever tab is current.
    connect(ui.actionExportExcel, &QAction::triggered, this,
            gui::guard("MainWindow: export Excel", [this] { export_excel(); }));
    connect(ui.actionExportCsv, &QAction::triggered, this,
            gui::guard("MainWindow: export CSV", [this] { export_csv(); }));
}

// --- kinds, defaults, columns ------------------------------------------------------------------

void MainWindow::_fill_table_kinds() {
    if (!fluid)
        return;
    // Keeps the selected kind across a change of fluid. With nothing selected yet, the kind stored
    // by the last generate_table is used, or the setting's fallback.
    QString keep = ui.comboTableKind->currentData().toString();
    if (ui.comboTableKind->currentIndex() < 0)
        keep = settings->value(keys::TABLE_KIND.name, keys::TABLE_KIND.fallback).toString();
    // Signals are blocked during the refill, so the dependent fields are brought up to date by the
    // one direct call below, even if the selected kind stayed the same.
    gui::refill_keyed_combo(ui.comboTableKind, core::kinds_for(*fluid),
                            gui::labels::table_kind_names(), keep);
    _on_table_kind();
}

// Without fluid data the defaults are empty.
gui::TableDefaults MainWindow::_table_defaults(std::string_view kind) const {
    if (!info)
        return {};
    return gui::table_defaults(kind, *info, units);
}

double MainWindow::_nice_step(double span, int n) { return gui::nice_step(span, n); }

// Adapts the tab to the selected kind: parameter field, range, step and column list. It overwrites
// whatever range the user had typed, because the old numbers may belong to another quantity or
// fluid.
void MainWindow::_on_table_kind() {
    const gui::TableKindSpec* kind = current_kind(ui);
    if (!kind || !fluid)
        return;
    const std::string_view var = kind->var;
    // A kind has a parameter when a second quantity is held constant, such as the pressure of an
    // isobar. Otherwise the label, field and unit are hidden together.
    const bool has_param = !kind->param.empty();
    ui.labelTableParam->setVisible(has_param);
    ui.spinTableParam->setVisible(has_param);
    ui.labelTableParamUnit->setVisible(has_param);

    // The defaults are in SI; the setters below convert them for display.
    const gui::TableDefaults d = _table_defaults(kind->key);
    if (has_param) {
        ui.labelTableParam->setText(_label(kind->param));
        ui.labelTableParamUnit->setText(unit(kind->param));
        _setup_spin(ui.spinTableParam, kind->param);
        _set_round_spin_si(ui.spinTableParam, kind->param, d.param);
    }
    // Both ends of the range are values of the same variable and get the same setup. This comes
    // before their values are set, since a spin box clamps to its current range.
    for (auto [spin, label] :
         {std::pair{ui.spinFrom, ui.labelFromUnit}, std::pair{ui.spinTo, ui.labelToUnit}}) {
        _setup_spin(spin, var);
        label->setText(unit(var));
    }
    // The defaults are round numbers: the fields hold them as they show them.
    _set_round_spin_si(ui.spinFrom, var, d.start);
    _set_round_spin_si(ui.spinTo, var, d.stop);

    // A step is a difference: shown by the unit's factor alone, so a temperature step reads in
    // kelvin whichever temperature unit is chosen.
    _setup_spin(ui.spinStep, var, true);
    ui.labelStepUnit->setText(var == "T" ? QStringLiteral("K") : unit("P"));
    // Some defaults have no step, for instance when the fluid's critical point is unknown; the
    // step field is then not given a new value.
    if (d.step) {
        const std::string quantity = core::quantity_of(var);
        // A difference must not be converted as a value: 10 K taken as a temperature would read
        // −263.15 °C instead of 10. For pressure, 500000 Pa becomes 5 in bar.
        const double step = core::delta_from_si(*d.step, quantity, units[quantity]);
        gui::set_round_spin_value(ui.spinStep, step);
    }

    // The column list: the last table's choice of this group in this run, else the stored one,
    // else the group's defaults.
    const bool sat = kind->group == "sat";
    // Saturation tables and single-phase tables offer different columns, so each group remembers
    // its own choice. An empty list counts as no choice, so a table generated with nothing ticked
    // leads back to the defaults.
    std::vector<std::string> chosen = sat ? _column_choice.sat : _column_choice.single;
    if (chosen.empty()) {
        // Text that cannot be read as a list of keys gives an empty list, which the next test
        // replaces with the defaults.
        const auto stored = keys::table_columns(kind->group);
        chosen = gui::parse_column_choice(settings->value(stored.name, stored.fallback).toString());
    }
    if (chosen.empty())
        chosen = sat ? core::DEFAULT_SAT_PROPS() : core::DEFAULT_SINGLE_PROPS();
    const gui::TextMap names = gui::labels::property_names();
    ui.listColumns->clear();
    // The list follows the group's full set of properties in its own order. A remembered key that
    // is not in the set is therefore ignored.
    for (const std::string& key : sat ? core::SAT_PROPS() : core::SINGLE_PROPS()) {
        const QString k = QString::fromStdString(key);
        auto* item =
            new QListWidgetItem(gui::labels::symbol(k) + gui::TITLE_SEPARATOR + names.value(k, k));
        // The property key travels with the item, and _checked_columns reads it from here; the
        // visible text serves display only and may be translated.
        item->setData(Qt::UserRole, k);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool on = std::find(chosen.begin(), chosen.end(), key) != chosen.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        ui.listColumns->addItem(item);
    }
}

// Returns the keys of the ticked columns from top to bottom, so the table's column order follows
// the list and not the order of ticking.
std::vector<std::string> MainWindow::_checked_columns() const {
    std::vector<std::string> keys;
    for (int row = 0; row < ui.listColumns->count(); ++row) {
        const QListWidgetItem* item = ui.listColumns->item(row);
        if (item->checkState() == Qt::Checked)
            keys.push_back(item->data(Qt::UserRole).toString().toStdString());
    }
    return keys;
}

// --- generation and display --------------------------------------------------------------------

void MainWindow::generate_table() {
    // Reads the fields, has the core calculate the table and shows it. Nothing is stored or
    // calculated unless the fields listed here are accepted.
    if (!fluid || !gui::fields_accepted(
                      {ui.spinFrom, ui.spinTo, ui.spinStep, ui.spinTableParam, ui.spinFraction}))
        return;
    const gui::TableKindSpec* kind = current_kind(ui);
    if (!kind)
        return;
    const std::string_view var = kind->var;
    // Read once, so that the remembered choice and the request cannot differ.
    const std::vector<std::string> props = _checked_columns();

    // Stored before the computation, so a failed table still remembers them.
    (kind->group == "sat" ? _column_choice.sat : _column_choice.single) = props;
    settings->setValue(keys::table_columns(kind->group).name, gui::column_choice_text(props));
    settings->setValue(keys::TABLE_KIND.name, gui::qkey(kind->key));

    core::PropertyTableRequest request;
    request.fluid = *fluid;
    request.kind = std::string(kind->key);
    request.props = props;
    // The request is entirely in SI; the fields hold display units.
    request.start = si(var, ui.spinFrom->value());
    request.stop = si(var, ui.spinTo->value());
    const std::string quantity = core::quantity_of(var);
    // The step is converted as a difference, the reverse of what _on_table_kind does: 5 bar
    // becomes 500000 Pa, and a temperature step gets no offset.
    request.step = core::delta_to_si(ui.spinStep->value(), quantity, units[quantity]);
    // Only the constant that belongs to the kind is set. The other optional stays empty, and
    // _table_title tests for that.
    if (kind->key == "isobar")
        request.P = si("P", ui.spinTableParam->value());
    if (kind->key == "isotherm")
        request.T = si("T", ui.spinTableParam->value());

    // Declared outside the lambda, which fills it by reference, so that the result outlives the
    // call.
    core::PropertyTable table;
    if (const auto failure =
            gui::run_under_wait_cursor([&] { table = core::property_table(request, engine_); })) {
        // Returning here leaves table_result untouched, so the earlier table stays on screen and
        // can still be exported.
        gui::prompt().warning(this, app_name(), *failure);
        return;
    }
    // The request is kept with the table, so the title describes the table shown even after the
    // fields are edited.
    table_result = gui::KeptTable{std::move(table), std::move(request)};
    _show_table();
}

// Turns the kept table into display form: headers, units, tooltips and converted numbers.
// table_result must be set. It stays in SI itself, so the table can be shown again in other units
// without a new calculation or accumulated rounding.
void MainWindow::_show_table() {
    const core::PropertyTable& res = table_result->table;
    const gui::TextMap names = gui::labels::property_names();
    const gui::TextMap sides = gui::labels::side_names();
    QStringList headers, unit_texts, tooltips;
    std::vector<std::vector<double>> matrix(res.rows, std::vector<double>(res.columns.size()));
    // Working buffer for one column, overwritten on each pass. The values are stored by row, so a
    // column has to be gathered before it can be converted.
    std::vector<double> column(res.rows);
    for (std::size_t c = 0; c < res.columns.size(); ++c) {
        const core::TableColumn& col = res.columns[c];
        const QString key = QString::fromStdString(col.key);
        // Saturation columns are marked L or V for liquid or vapour; other columns get an empty
        // mark and no addition to the tooltip.
        const QString side = col.side == core::Side::L   ? QStringLiteral("L")
                             : col.side == core::Side::V ? QStringLiteral("V")
                                                         : QString();
        headers.append(gui::labels::symbol(key, side));
        unit_texts.append(unit(col.key));
        QString tip = names.value(key, key);
        if (!side.isEmpty())
            tip += gui::TITLE_SEPARATOR + sides.value(side, side);
        tooltips.append(tip);
        // One conversion per column, on the whole column.
        for (std::size_t r = 0; r < res.rows; ++r)
            column[r] = res.values[r][c];
        const std::vector<double> shown = disp(col.key, column);
        for (std::size_t r = 0; r < res.rows; ++r)
            matrix[r][c] = shown[r];
    }
    // Text columns are keyed by their position in the header list, because the number matrix has
    // no column for them.
    std::map<int, QStringList> text_columns;
    if (res.phase) {
        headers.append(tr("Faza"));
        // The blank unit and tooltip keep the three lists equally long, so one index fits them
        // all.
        unit_texts.append(QString());
        tooltips.append(QString());
        const gui::TextMap short_names = gui::labels::phase_short_names();
        QStringList phases;
        for (const std::string& phase : *res.phase) {
            const QString key = QString::fromStdString(phase);
            phases.append(short_names.value(key, key));
        }
        // The header was just appended, so the last index is its own: after five number columns
        // there are six headers and the phase column is number 5.
        text_columns.emplace(int(headers.size()) - 1, phases);
    }
    // The numbers and texts are moved into the new model, so the local containers must not be read
    // after this.
    replace_model(ui.tableView, new NumericTableModel(headers, unit_texts, std::move(matrix),
                                                      std::move(text_columns), tooltips, this));
    ui.tableView->resizeColumnsToContents();
    ui.labelTableTitle->setText(_table_title());
}

QString MainWindow::_table_title() const {
    // The title rests on the kept request and needs table_result to be set.
    const core::PropertyTableRequest& p = table_result->params;
    const QString kind = QString::fromStdString(p.kind);
    QString title =
        _fluid_title() + gui::TITLE_SEPARATOR + gui::labels::table_kind_names().value(kind, kind);
    // The constant is kept in SI and converted to the unit chosen now: an isobar at 101325 Pa
    // reads 1.01325 when the unit is bar.
    if (p.kind == "isobar" && p.P)
        title += QStringLiteral(", p = ") + core::compact(disp("P", *p.P), 6) + u' ' + unit("P");
    if (p.kind == "isotherm" && p.T)
        title += QStringLiteral(", T = ") + core::compact(disp("T", *p.T), 6) + u' ' + unit("T");
    return title + QStringLiteral("  ") +
           gui::fill_placeholders(
               tr("({0} redova)"),
               {gui::integer_text(static_cast<long long>(table_result->table.rows))});
}

// --- export and copy ---------------------------------------------------------------------------

std::optional<core::ExportTable> MainWindow::_table_export_params() {
    // Delivers the table of the active tab for both export and copy. The comparison and humid air
    // panels build their own; the rest applies to the table tab.
    if (_compare_active())
        return ui.comparePanel->export_params();
    if (_humid_active())
        return ui.humidPanel->export_params();
    // The cast gives null both when the view has no model and when the model is of another type.
    const auto* model = qobject_cast<const NumericTableModel*>(ui.tableView->model());
    // The title needs table_result and the sheet name needs the fluid's entry, so all three are
    // required. The user is told here, which lets callers return silently on nullopt.
    if (!model || !table_result || !entry) {
        gui::prompt().information(this, app_name(), tr("Prvo napravi tabelu na kartici „Tabele“."));
        return std::nullopt;
    }
    core::ExportTable params;
    params.title = _table_title().toStdString();
    params.sheet = entry->name;
    params.meta = {
        {tr("Fluid").toStdString(), _fluid_title().toStdString()},
        {tr("Biblioteka svojstava").toStdString(), "CoolProp " + core::coolprop_version(engine_)},
        {tr("Datum").toStdString(),
         QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy.")).toStdString()},
    };
    // Headers, units and rows are taken from the model, so the export has the units and columns of
    // the table on screen.
    for (const QString& h : model->headers())
        params.headers.push_back(h.toStdString());
    std::vector<std::string> unit_texts;
    // The phase column's blank unit is copied too, which keeps the units in step with the headers.
    for (const QString& u : model->units())
        unit_texts.push_back(u.toStdString());
    params.units = std::move(unit_texts);
    params.rows = model->export_rows();
    return params;
}

// Asks for a file name, starting in the folder used last. The result is empty if the user cancels.
QString MainWindow::_ask_path(const QString& title, const QString& default_name,
                              const QString& filt) {
    QString path = gui::prompt().save_file_name(
        this, title, QDir(gui::last_folder(*settings)).filePath(default_name), filt);
    // The folder is remembered only for a chosen path, so cancelling does not lose the earlier
    // one.
    if (!path.isEmpty())
        gui::remember_folder(*settings, path);
    return path;
}

// Gives the middle part of a suggested file name: a fixed word for the panels, otherwise the
// fluid's name with unsuitable characters replaced. Without a fluid entry it is empty.
QString MainWindow::_safe_name() const {
    if (_humid_active())
        return QStringLiteral("vlazan_vazduh");
    if (_compare_active())
        return QStringLiteral("poredjenje");
    return entry ? gui::safe_file_name(QString::fromStdString(entry->name)) : QString();
}

// Supplies the Excel texts and writer; export_table does the rest, as it does for CSV below.
void MainWindow::export_excel() {
    export_table(*this, tr("Izvoz u Excel"), QStringLiteral(".xlsx"),
                 QStringLiteral("Excel (*.xlsx)"), core::export_xlsx);
}

void MainWindow::export_csv() {
    export_table(*this, tr("Izvoz u CSV"), QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"),
                 core::export_csv);
}

// Takes the same table as the exports, so the copy also follows the active tab. The path is left
// unset because no file is written.
void MainWindow::_copy_table() {
    const std::optional<core::ExportTable> params = _table_export_params();
    if (!params)
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(core::table_to_text(*params)));
    ui.statusbar->showMessage(tr("Tabela je kopirana."), 4000);
}
