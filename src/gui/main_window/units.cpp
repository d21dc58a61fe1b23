// Display units of the main window: conversions, label texts, input spin boxes and the
// display-unit change.
#include "gui/main_window.h"

#include "gui/compare_panel.h"
#include "gui/dialogs/units_dialog.h"
#include "gui/error_handler.h"
#include "gui/humid_air_panel.h"
#include "gui/labels.h"
#include "gui/main_window/util.h"
#include "gui/number_spin_box.h"
#include "gui/settings_keys.h"
#include "gui/spin_setup.h"

#include <QAction>
#include <QComboBox>
#include <QSettings>
#include <QSignalBlocker>

#include <cmath>

namespace gui = kelvaris::gui;
namespace core = kelvaris::core;
namespace keys = kelvaris::gui::settings_keys;

namespace {

using kelvaris::gui::qkey;

} // namespace

void MainWindow::_connect_units() {
    connect(ui.actionUnits, &QAction::triggered, this,
            gui::guard("MainWindow: units", [this] { edit_units(); }));
}

QString MainWindow::unit(std::string_view key) const {
    return QString::fromStdString(units[core::quantity_of(key)]);
}

std::optional<double> MainWindow::disp(std::string_view key, std::optional<double> si) const {
    if (!si)
        return std::nullopt;
    return disp(key, *si);
}

double MainWindow::disp(std::string_view key, double si) const {
    const std::string quantity = core::quantity_of(key);
    return core::from_si(si, quantity, units[quantity]);
}

std::vector<double> MainWindow::disp(std::string_view key, std::span<const double> si) const {
    const std::string quantity = core::quantity_of(key);
    return core::from_si(si, quantity, units[quantity]);
}

double MainWindow::si(std::string_view key, double value) const {
    const std::string quantity = core::quantity_of(key);
    return core::to_si(value, quantity, units[quantity]);
}

std::vector<double> MainWindow::si(std::string_view key, std::span<const double> values) const {
    const std::string quantity = core::quantity_of(key);
    return core::to_si(values, quantity, units[quantity]);
}

double MainWindow::units_factor(std::string_view quantity) const {
    return core::delta_from_si(1.0, quantity, units[quantity]);
}

QString MainWindow::_label(std::string_view key) const {
    const QString k = qkey(key);
    return gui::labels::property_names().value(k, k) + QStringLiteral(" ") +
           gui::labels::symbol(k) + QStringLiteral(":");
}

QString MainWindow::_axis_label(std::string_view key) const {
    const QString k = qkey(key);
    return gui::labels::property_names().value(k, k) + QStringLiteral(" ") +
           gui::labels::symbol(k) + QStringLiteral(" [") + unit(key) + QStringLiteral("]");
}

void MainWindow::_setup_spin(gui::NumberSpinBox* spin, std::string_view key, bool delta) {
    const std::string quantity = core::quantity_of(key);
    gui::SpinSetup field_setup = gui::spin_setup(quantity, units[quantity]);
    if (delta)
        field_setup.minimum = std::pow(10.0, -field_setup.decimals);
    gui::apply_spin_setup(spin, field_setup);
}

void MainWindow::_set_spin_si(gui::NumberSpinBox* spin, std::string_view key,
                              std::optional<double> value_si) {
    if (value_si)
        gui::set_spin_value(spin, disp(key, *value_si));
}

void MainWindow::_set_round_spin_si(gui::NumberSpinBox* spin, std::string_view key,
                                    std::optional<double> value_si) {
    if (value_si)
        gui::set_round_spin_value(spin, disp(key, *value_si));
}

void MainWindow::edit_units() {
    UnitsDialog dialog(units, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read the inputs while the old units still convert them.
    std::optional<gui::InputValues> kept;
    if (!ui.comboPair->currentData().toString().isEmpty())
        kept = _input_values();

    units = dialog.units();
    settings->setValue(keys::UNITS.name, gui::units_to_json_text(units));
    ui.humidPanel->set_units(units);
    ui.comparePanel->set_units(units);
    _fill_points();
    if (!fluid)
        return;
    _show_info();
    if (kept) { // the dialog leaves the pair as it was
        _on_pair_changed(true);
        _set_spin_si(ui.spinIn1, (*kept)[0].first, (*kept)[0].second);
        _set_spin_si(ui.spinIn2, (*kept)[1].first, (*kept)[1].second);
    }
    if (state_result)
        _show_state();
    _on_table_kind();
    if (table_result)
        _show_table();
    _on_diagram_type();
    if (diagram_result)
        _redraw_diagram_in_new_units();
}

void MainWindow::_redraw_diagram_in_new_units() {
    // Typed lists and a manual window keep their digits and now mean the new units: when the
    // fields no longer ask for the diagram shown, it is computed from what they say, so that
    // both say the same. Otherwise the one shown is drawn again in the new units.
    if (!_fields_ask_for_the_drawn_diagram())
        draw_diagram();
    if (_diagram_dirty) { // unchanged, or refused with its warning
        _plot();
        _diagram_dirty = false;
    }
}
