// The state tab: input pair and inputs, the state calculation, the state table, the status-bar
// summary and the state copy.
#include "gui/main_window.h"

#include "core/errors.h"
#include "gui/column_sizing.h"
#include "gui/error_handler.h"
#include "gui/humid_air_panel.h"
#include "gui/i18n.h"
#include "gui/labels.h"
#include "gui/main_window/tables_util.h"
#include "gui/main_window/util.h"
#include "gui/number_spin_box.h"
#include "gui/settings_keys.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace gui = kelvaris::gui;
namespace core = kelvaris::core;
namespace keys = kelvaris::gui::settings_keys;

namespace {

// One row of the state table: the state's value, then (with saturation) the boiling liquid's
// and the dry vapour's, all SI.
struct StateRow {
    // Property key that also looks up the row's label, symbol and unit. The latent heat row, which
    // is no single property of the state, uses "R".
    std::string key;
    // Holds one entry without saturation and three with it, in a fixed order, because _show_state
    // puts them into table columns 2 to 4 by position.
    std::vector<std::optional<double>> values;
};

} // namespace

// Wires the tab's controls to their handlers. Qt emits editingFinished on Enter or loss of focus,
// so typing a number does not start a calculation for every digit. A changed pair goes through
// _on_pair_changed, which refills both fields before it calculates.
void MainWindow::_connect_state() {
    // Signal arguments a handler does not need are dropped by the lambdas: the pair combo's
    // index must never reach _on_pair_changed's flag.
    connect(ui.comboPair, &QComboBox::currentIndexChanged, this,
            gui::guard("MainWindow: input pair", [this] { _on_pair_changed(false); }));
    connect(ui.buttonCalculate, &QPushButton::clicked, this,
            gui::guard("MainWindow: calculate", [this] { calculate_state(false); }));
    connect(ui.spinIn1, &QDoubleSpinBox::editingFinished, this,
            gui::guard("MainWindow: first input", [this] { calculate_state(false); }));
    connect(ui.spinIn2, &QDoubleSpinBox::editingFinished, this,
            gui::guard("MainWindow: second input", [this] { calculate_state(false); }));
    connect(ui.buttonCopyState, &QPushButton::clicked, this,
            gui::guard("MainWindow: copy state", [this] { _copy_state(); }));
}

// Offers the input pairs of the current fluid and keeps the selected one where possible. The fluid
// must be set, since it is dereferenced without a test.
void MainWindow::_fill_pairs() {
    // An empty combo box gives an empty string here, as on the first fill, and then the stored
    // pair is used.
    QString keep = ui.comboPair->currentData().toString();
    if (keep.isEmpty())
        keep = gui::setting_text(keys::STATE_PAIR);
    // The refill blocks the combo's signals and falls back to the first pair if the kept one is
    // not offered. The handler is therefore called by hand below, with true so that no calculation
    // starts from here.
    gui::refill_keyed_combo(ui.comboPair, core::pairs_for(*fluid), gui::labels::pair_names(), keep);
    _on_pair_changed(true);
}

// Sets up both input fields for the selected pair: label, unit, limits and starting value. The
// fields are refilled whatever the flag says; it only decides whether a calculation follows.
void MainWindow::_on_pair_changed(bool keep_values) {
    const QString pair = ui.comboPair->currentData().toString();
    if (pair.isEmpty())
        return;
    // This local name hides the namespace alias `keys`, but a name before `::` is looked up only
    // among namespaces and types, so keys::state_input below still means the alias.
    const core::InputPair& keys = core::input_pair(pair.toStdString());
    // The first source that gives a value; a zero is a value. A stored input that is not a
    // finite number counts as absent.
    const auto start_value = [this](std::string_view key) -> std::optional<double> {
        // The last calculated state comes first, so a change of pair stays at the same point:
        // going from P and T to P and H fills H with the enthalpy just calculated.
        if (state_result)
            if (const std::optional<double> v = state_result->r.props[key])
                return v;
        // A missing setting converts to 0 with ok false, while the text "nan" or "inf" converts
        // with ok true, so both tests are needed.
        bool ok = false;
        const double stored = settings->value(keys::state_input(key).name).toDouble(&ok);
        if (ok && std::isfinite(stored))
            return stored;
        if (const std::optional<double> v = gui::default_input(key))
            return v;
        return _guess_input(key);
    };
    const std::tuple<QLabel*, gui::NumberSpinBox*, QLabel*, std::string_view> rows[] = {
        {ui.labelIn1, ui.spinIn1, ui.labelUnit1, keys.first},
        {ui.labelIn2, ui.spinIn2, ui.labelUnit2, keys.second}};
    for (const auto& [label, spin, unit_label, key] : rows) {
        label->setText(_label(key));
        unit_label->setText(unit(key));
        // The field is set up for its quantity before it gets a value, because a spin box rounds
        // and clamps a value to the decimals and range in force at that moment.
        _setup_spin(spin, key);
        _set_spin_si(spin, key, start_value(key));
    }
    if (!keep_values)
        calculate_state(true);
}

// Finds a starting value by calculating the fluid's state at 101325 Pa and 293.15 K (1 atm, 20 °C)
// and reading the wanted property from it.
std::optional<double> MainWindow::_guess_input(std::string_view key) {
    try {
        const core::StateResult guess =
            core::state({*fluid, "PT", {{"P", 101325.0}, {"T", 293.15}}}, engine_);
        return guess.props[key];
    } catch (const core::FluidError&) {
        // A fluid that has no valid state at this point simply gives no suggestion; the error must
        // not reach the user, who asked for no calculation.
        return std::nullopt;
    }
}

// The fraction field is checked along with the two inputs, so it too can hold back a calculation.
bool MainWindow::_state_fields_accepted() {
    return gui::fields_accepted({ui.spinIn1, ui.spinIn2, ui.spinFraction});
}

// Returns the two inputs in the pair's own order, converted from display units to SI. A pair must
// be selected; calculate_state tests that before it calls this.
gui::InputValues MainWindow::_input_values() const {
    const core::InputPair& keys =
        core::input_pair(ui.comboPair->currentData().toString().toStdString());
    return {{{std::string(keys.first), si(keys.first, ui.spinIn1->value())},
             {std::string(keys.second), si(keys.second, ui.spinIn2->value())}}};
}

// Calculates the state from the fields and shows either it or the error. Without a fluid, a pair
// or accepted fields it returns at once and leaves the earlier result on screen.
void MainWindow::calculate_state(bool /*quiet: every call shows its outcome the same way*/) {
    const QString pair = ui.comboPair->currentData().toString();
    if (!fluid || pair.isEmpty() || !_state_fields_accepted())
        return;
    const gui::InputValues inputs = _input_values();
    core::StateResult result;
    try {
        result = core::state(
            {*fluid,
             pair.toStdString(),
             {{inputs[0].first, inputs[0].second}, {inputs[1].first, inputs[1].second}}},
            engine_);
    } catch (const core::FluidError& e) {
        // The old result is dropped, so that a later change of pair does not take its starting
        // values from a state the fields no longer describe.
        state_result.reset();
        _show_state_error(e);
        _mark_dirty(); // the next save writes the pair and the inputs that failed
        return;
    }
    // The pair is kept with the result, because the combo box may have moved on by the time the
    // state is shown again.
    state_result = gui::CurrentState{std::move(result), pair.toStdString()};
    // Stored in SI under a key for each property, so the values survive a change of units and are
    // shared by pairs that have a property in common.
    for (const auto& [key, value] : inputs)
        settings->setValue(keys::state_input(key).name, value);
    _show_state();
    // The state point is drawn on a diagram, so there must be one, and the user must have asked
    // for the point.
    if (diagram_result && ui.checkShowState->isChecked())
        _update_state_point();
}

void MainWindow::_show_state_error(const core::FluidError& e) {
    QString message = gui::error_message(e.code);
    // The detail is added for these two codes alone; with other codes the general message stands
    // by itself.
    if (!e.detail.empty() && (e.code == "out_of_range" || e.code == "coolprop"))
        message += QStringLiteral("\n") +
                   gui::fill_placeholders(tr("Detalj: {0}"),
                                          {gui::shown_detail(QString::fromStdString(e.detail))});
    ui.labelPhase->setText(QStringLiteral("–"));
    ui.labelWarnings->setText(message);
    ui.labelWarnings->show();
    // Removing the rows leaves the column headers in place, which is why the saturation columns
    // are hidden separately.
    ui.tableState->setRowCount(0);
    // Their headers name the saturation pressure of an earlier state, maybe of another fluid.
    ui.tableState->setColumnHidden(3, true);
    ui.tableState->setColumnHidden(4, true);
}

// Rebuilds the table from state_result, which must hold a value. The rows are collected in SI
// first, so that the row count is known before the cells are filled.
void MainWindow::_show_state() {
    const core::StateResult& r = state_result->r;
    const QString phase = QString::fromStdString(r.phase);
    // A code without a translation is shown as it is; the warnings below do the same.
    ui.labelPhase->setText(gui::labels::phase_names().value(phase, phase));

    const gui::TextMap warning_texts = gui::labels::warning_messages();
    QStringList warnings;
    for (const std::string& code : r.warnings) {
        const QString c = QString::fromStdString(code);
        warnings << warning_texts.value(c, c);
    }
    ui.labelWarnings->setText(warnings.join(QStringLiteral("\n")));
    ui.labelWarnings->setVisible(!warnings.isEmpty());

    const bool saturation = r.saturation.has_value();
    std::vector<StateRow> rows;
    for (const std::string& key : core::property_keys()) {
        StateRow row{key, {r.props[key]}};
        if (saturation) {
            row.values.push_back(r.saturation->liquid[key]);
            row.values.push_back(r.saturation->vapor[key]);
        }
        // A row stays if at least one of its columns has a value, so a property missing for the
        // state itself still appears when the saturated liquid or vapour has it.
        if (std::any_of(row.values.begin(), row.values.end(),
                        [](const std::optional<double>& v) { return v.has_value(); }))
            rows.push_back(std::move(row));
    }
    // The latent heat is the vapour enthalpy less the liquid one: for water at 100 °C about 2676 −
    // 419 = 2257 kJ/kg. It goes into the vapour column, and the row appears even if an enthalpy is
    // missing.
    if (saturation) {
        const std::optional<double> h_liquid = r.saturation->liquid["H"];
        const std::optional<double> h_vapor = r.saturation->vapor["H"];
        std::optional<double> latent;
        if (h_liquid && h_vapor)
            latent = *h_vapor - *h_liquid;
        rows.push_back({"R", {std::nullopt, std::nullopt, latent}});
    }

    const core::InputPair& inputs = core::input_pair(state_result->pair);
    QFont bold = ui.tableState->font();
    bold.setBold(true);
    const gui::TextMap names = gui::labels::property_names();
    const gui::ColumnSizingPaused sizing(ui.tableState->horizontalHeader());
    // The rows must exist before setItem is called, since the table does not accept an item
    // outside its current size.
    ui.tableState->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const StateRow& row = rows[std::size_t(i)];
        const QString key = QString::fromStdString(row.key);
        QStringList cells = {names.value(key, key), gui::labels::symbol(key)};
        for (const std::optional<double>& v : row.values)
            cells << QString::fromStdString(core::format_number(disp(row.key, v)));
        // Pads up to the unit column. Without saturation there are 2 + 1 = 3 cells, so two blanks
        // are added and the unit still lands in column 5.
        while (cells.size() < 5)
            cells << QString();
        cells << unit(row.key);
        const bool input = row.key == inputs.first || row.key == inputs.second;
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= 2 && c <= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (input)
                item->setFont(bold);
            // The table takes ownership of the item and deletes the one it replaces.
            ui.tableState->setItem(i, c, item);
        }
    }
    ui.tableState->setColumnHidden(3, !saturation);
    ui.tableState->setColumnHidden(4, !saturation);
    if (saturation) {
        // The headings carry the pressure of this state in the chosen unit, so they are rewritten
        // at every showing. Both header items must already exist, as horizontalHeaderItem returns
        // null for a section without one.
        const QString pressure =
            core::compact(disp("P", r.props["P"]), 6) + QStringLiteral(" ") + unit("P");
        ui.tableState->horizontalHeaderItem(3)->setText(
            gui::fill_placeholders(tr("Ključala tečnost (x = 0) pri {0}"), {pressure}));
        ui.tableState->horizontalHeaderItem(4)->setText(
            gui::fill_placeholders(tr("Suva para (x = 1) pri {0}"), {pressure}));
    }
    _refresh_status();
    _mark_dirty();
}

// The status bar belongs to the humid air panel while that is active; otherwise it sums up the
// last state, or is emptied when there is none.
void MainWindow::_refresh_status() {
    if (_humid_active()) {
        ui.statusbar->showMessage(ui.humidPanel->status_text());
        return;
    }
    if (!state_result) {
        ui.statusbar->clearMessage();
        return;
    }
    const core::PropertySet& p = state_result->r.props;
    const auto value = [&](const char* key) { return core::compact(disp(key, p[key]), 6); };
    ui.statusbar->showMessage(gui::fill_placeholders(
        tr("{0}: T = {1} {2}, p = {3} {4}, h = {5} {6}"),
        {_fluid_title(), value("T"), unit("T"), value("P"), unit("P"), value("H"), unit("H")}));
}

// Reads the table back as displayed, so the copy has the same units and rounding as the screen and
// leaves out hidden saturation columns.
gui::StateRows MainWindow::_state_rows() const {
    std::vector<int> visible;
    for (int c = 0; c < ui.tableState->columnCount(); ++c)
        if (!ui.tableState->isColumnHidden(c))
            visible.push_back(c);
    gui::StateRows out;
    for (int c : visible)
        out.headers << ui.tableState->model()->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < ui.tableState->rowCount(); ++r) {
        QStringList cells;
        for (int c : visible) {
            // A cell that was never filled has no item; it gives an empty text so the columns stay
            // aligned.
            const QTableWidgetItem* item = ui.tableState->item(r, c);
            cells << (item ? item->text() : QString());
        }
        out.rows.push_back(cells);
    }
    return out;
}

// Puts the headers and rows on the clipboard as tab-separated lines, a form that spreadsheets
// split into cells.
void MainWindow::_copy_state() {
    const gui::StateRows table = _state_rows();
    QStringList lines = {table.headers.join(u'\t')};
    for (const QStringList& row : table.rows)
        lines << row.join(u'\t');
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
    ui.statusbar->showMessage(tr("Tabela stanja je kopirana."), 4000);
}
