// The frame of the humid-air tab: construction and signal wiring, the unit change, the small
// queries of the main window, the unit helpers and message line, and the air pressure with the
// settings restored at start.
#include "gui/humid_air_panel.h"

#include "gui/error_handler.h"
#include "gui/humid_air/display.h"
#include "gui/humid_air/panel_ui.h"
#include "gui/i18n.h"
#include "gui/labels.h"
#include "gui/number_spin_box.h"
#include "gui/plot_widget.h"
#include "gui/settings_keys.h"
#include "gui/spin_setup.h"
#include "gui/ui_loader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace ha = kelvaris::core::humid_air;
namespace keys = kelvaris::gui::settings_keys;
using gui::guard;

void gui::HumidAirPanelUi::bind(const QWidget* form) {
    KELVARIS_UI_BIND_CHILDREN(KELVARIS_HUMID_AIR_PANEL_CHILDREN, form);
}

namespace {

// Fills a fixed choice: the vocabulary's texts with their keys as item data.
void fill_combo(QComboBox* combo, const gui::TextMap& names) {
    for (const auto& [key, text] : names)
        combo->addItem(text, key);
}

// Columns as wide as their contents, as the window's other tables: a stretched last column
// of the few process columns put its numbers far from the rest.
void setup_table(QTableWidget* table) {
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(false);
    table->verticalHeader()->setDefaultSectionSize(24);
}

// A field's value in SI, with the quantity that converts it.
struct HeldValue {
    gui::NumberSpinBox* spin;
    std::string quantity;
    double si;
};

// The values of the tab's fields that carry a unit, besides the pressure, as they are shown
// now: the point inputs of the chosen pair, the parameters of the chosen process type, both
// flows and the chart range.
std::vector<HeldValue> held_values(const gui::HumidAirPanelUi& ui, const core::UnitChoice& units) {
    std::vector<std::pair<gui::NumberSpinBox*, std::string>> fields = {
        {ui.spinFlow, "volume_flow"},
        {ui.spinFlow2, "volume_flow"},
        {ui.spinHaTmin, "temperature"},
        {ui.spinHaTmax, "temperature"},
        {ui.spinHaWmax, "humidity_ratio"}};
    if (const ha::HaInputPair* pair =
            ha::find_input_pair(ui.comboHaPair->currentData().toString().toStdString())) {
        fields.emplace_back(ui.spinHaIn1, gui::humid_air::q(pair->k1));
        fields.emplace_back(ui.spinHaIn2, gui::humid_air::q(pair->k2));
    }
    gui::NumberSpinBox* const param_spins[] = {ui.spinParam1, ui.spinParam2};
    const auto params =
        ha::process_parameters(ui.comboProcess->currentData().toString().toStdString());
    for (std::size_t i = 0; i < params.size(); ++i)
        fields.emplace_back(param_spins[i], gui::humid_air::q(params[i].quantity));
    std::vector<HeldValue> held;
    held.reserve(fields.size());
    for (auto& [spin, quantity] : fields)
        held.push_back({spin, quantity, core::to_si(spin->value(), quantity, units[quantity])});
    return held;
}

} // namespace

HumidAirPanel::HumidAirPanel(QWidget* parent, gui::EngineRef engine)
    : QWidget(parent), engine_(engine) {
    gui::load_ui(QStringLiteral("humid_air_panel"), this,
                 {gui::custom_widget<PlotWidget>(QStringLiteral("PlotWidget"))});
    ui.bind(this);
    settings_ = gui::settings();
    units_ = core::resolve_units(std::nullopt);

    fill_combo(ui.comboHaPair, gui::labels::ha_pair_names());
    fill_combo(ui.comboProcess, gui::labels::process_names());
    fill_combo(ui.comboChart, gui::labels::chart_names());
    setup_table(ui.tableHaPoints);
    setup_table(ui.tableHaProcesses);
    ui.splitterHa->setSizes({620, 220});
    ui.labelHaMessage->hide();
    ui.plotHa->set_info_provider([this](double x, double y) { return crosshair_info(x, y); });
    show_placeholder();
    connect_signals();
    restore();
}

HumidAirPanel::~HumidAirPanel() {
    // The children outlive the members: none may call back into a half-destroyed panel (a
    // focused spin box reports its end of editing while it is deleted).
    ui.plotHa->set_info_provider({});
    gui::disconnect_children(this);
}

void HumidAirPanel::connect_signals() {
    auto slot = [this](const char* context, void (HumidAirPanel::*method)()) {
        return guard(context, [this, method] { (this->*method)(); });
    };
    connect(ui.radioPressure, &QRadioButton::toggled, this,
            slot("HumidAirPanel: pressure mode", &HumidAirPanel::on_pressure_mode));
    connect(ui.spinHaP, &QDoubleSpinBox::editingFinished, this,
            slot("HumidAirPanel: pressure", &HumidAirPanel::on_pressure_changed));
    connect(ui.spinHaAlt, &QDoubleSpinBox::editingFinished, this,
            slot("HumidAirPanel: altitude", &HumidAirPanel::on_pressure_changed));
    connect(ui.comboHaPair, &QComboBox::currentIndexChanged, this,
            slot("HumidAirPanel: input pair", &HumidAirPanel::setup_point_inputs));
    connect(ui.buttonHaAddPoint, &QPushButton::clicked, this,
            slot("HumidAirPanel: add point", &HumidAirPanel::add_point));
    connect(ui.comboProcess, &QComboBox::currentIndexChanged, this,
            slot("HumidAirPanel: process type", &HumidAirPanel::setup_process_inputs));
    connect(ui.comboFromPoint, &QComboBox::currentIndexChanged, this,
            slot("HumidAirPanel: inlet point", &HumidAirPanel::process_defaults));
    connect(ui.comboFromPoint2, &QComboBox::currentIndexChanged, this,
            slot("HumidAirPanel: second inlet", &HumidAirPanel::flow_defaults));
    connect(ui.buttonAddProcess, &QPushButton::clicked, this,
            slot("HumidAirPanel: add process", &HumidAirPanel::add_process));
    connect(ui.comboChart, &QComboBox::currentIndexChanged, this,
            slot("HumidAirPanel: chart type", &HumidAirPanel::on_chart_type));
    connect(ui.buttonHaDraw, &QPushButton::clicked, this,
            slot("HumidAirPanel: draw", &HumidAirPanel::draw_chart));
    connect(ui.buttonHaReset, &QPushButton::clicked, ui.plotHa,
            guard("HumidAirPanel: reset view", [plot = ui.plotHa] { plot->reset_view(); }));
    connect(ui.buttonHaSave, &QPushButton::clicked, this, [this] {
        if (has_chart())
            emit saveChartRequested();
    });
    connect(ui.buttonHaDeleteLast, &QPushButton::clicked, this,
            slot("HumidAirPanel: delete last", &HumidAirPanel::delete_last));
    connect(ui.buttonHaClear, &QPushButton::clicked, this,
            slot("HumidAirPanel: clear", &HumidAirPanel::clear_all));
    connect(ui.buttonHaCopy, &QPushButton::clicked, this,
            slot("HumidAirPanel: copy", &HumidAirPanel::copy_tables));
    // Queued: adding the point redraws the chart, which must not happen inside the widget's
    // own double-click handler.
    connect(
        ui.plotHa, &PlotWidget::pointDoubleClicked, this,
        guard("HumidAirPanel: chart point", [this](double x, double y) { on_chart_point(x, y); }),
        Qt::QueuedConnection);
    // A command stopped by a refused field says why on the tab's own message line too.
    for (gui::NumberSpinBox* spin : findChildren<gui::NumberSpinBox*>())
        connect(spin, &gui::NumberSpinBox::inputRefused, this,
                guard("HumidAirPanel: refused number",
                      [this](const QString& reason) { message(reason); }));
    for (QCheckBox* box :
         {ui.checkHaRH, ui.checkHaH, ui.checkHaT, ui.checkHaV, ui.checkHaTwb, ui.checkHaLabels})
        connect(box, &QCheckBox::toggled, this,
                slot("HumidAirPanel: chart lines", &HumidAirPanel::redraw_if_shown));
    // After the handlers above: a new chart type has put in its range by then. The program
    // writes these with their signals blocked, so only the user's changes get here.
    for (QCheckBox* box :
         {ui.checkHaRH, ui.checkHaH, ui.checkHaT, ui.checkHaV, ui.checkHaTwb, ui.checkHaLabels})
        connect(box, &QCheckBox::toggled, this,
                slot("HumidAirPanel: stored setting", &HumidAirPanel::note_stored_change));
    connect(ui.comboChart, &QComboBox::currentIndexChanged, this,
            slot("HumidAirPanel: stored setting", &HumidAirPanel::note_stored_change));
    for (gui::NumberSpinBox* spin : {ui.spinHaTmin, ui.spinHaTmax, ui.spinHaWmax})
        connect(spin, &QDoubleSpinBox::valueChanged, this,
                slot("HumidAirPanel: stored setting", &HumidAirPanel::note_stored_change));
}

void HumidAirPanel::set_units(const std::optional<core::UnitChoice>& units) {
    // Every field holds a physical value: read in the units still in force, shown in the new.
    const std::vector<HeldValue> held = held_values(ui, units_);
    const double old_p = pressure(); // in altitude mode, the altitude's
    units_ = core::resolve_units(units);
    setup_spin(ui.spinHaP, "pressure");
    const std::string& up = units_["pressure"];
    ui.labelHaPUnit->setText(QString::fromStdString(up));
    gui::set_spin_value(ui.spinHaP, core::from_si(old_p, "pressure", up));
    setup_point_inputs();
    setup_process_inputs();
    setup_chart_spins();
    for (const HeldValue& h : held)
        gui::set_spin_value(h.spin, core::from_si(h.si, h.quantity, units_[h.quantity]));
    flow_defaults();        // taken-over flows are linked again, in the new unit
    take_stored_settings(); // the same values, only rounded to the new digits
    update_pressure_info();
    fill_tables();
    redraw_if_shown();
}

QString HumidAirPanel::status_text() const {
    const std::string& up = units_["pressure"];
    return gui::fill_placeholders(tr("Vlažan vazduh: p = {0} {1}, tačaka: {2}, procesa: {3}"),
                                  {core::compact(core::from_si(pressure(), "pressure", up), 6),
                                   QString::fromStdString(up),
                                   gui::integer_text(static_cast<long long>(points_.size())),
                                   gui::integer_text(static_cast<long long>(procs_.size()))});
}

// --- units and message line ------------------------------------------------------------------

const std::string& HumidAirPanel::unit(HaKey key) const {
    return gui::humid_air::unit(units_, key);
}

std::optional<double> HumidAirPanel::disp(HaKey key, std::optional<double> si) const {
    return gui::humid_air::disp(units_, key, si);
}

double HumidAirPanel::si(HaKey key, double value) const {
    return gui::humid_air::si(units_, key, value);
}

void HumidAirPanel::setup_spin(gui::NumberSpinBox* spin, std::string_view quantity) {
    gui::apply_spin_setup(spin, gui::humid_air::spin_setup(quantity, units_[quantity]));
}

void HumidAirPanel::set_spin(gui::NumberSpinBox* spin, HaKey key, std::optional<double> value_si) {
    if (value_si)
        gui::set_spin_value(spin, disp(key, value_si));
}

void HumidAirPanel::message(const QString& text) {
    ui.labelHaMessage->setText(text);
    ui.labelHaMessage->setVisible(!text.isEmpty());
}

void HumidAirPanel::show_placeholder() {
    ui.plotHa->show_message(tr("Dodaj tačku ili klikni „Nacrtaj“."));
}

void HumidAirPanel::error(const core::FluidError& e) { message(gui::error_message(e.code)); }

// --- air pressure and restored settings ------------------------------------------------------

bool HumidAirPanel::pressure_accepted() {
    return gui::fields_accepted({ui.spinHaP, ui.spinHaAlt}); // the one of the mode is enabled
}

double HumidAirPanel::pressure() const {
    if (ui.radioAltitude->isChecked())
        return ha::pressure_from_altitude(ui.spinHaAlt->value());
    return core::to_si(ui.spinHaP->value(), "pressure", units_["pressure"]);
}

QString HumidAirPanel::pressure_text() const {
    const std::string& up = units_["pressure"];
    return core::compact(core::from_si(pressure(), "pressure", up), 6) + u' ' +
           QString::fromStdString(up);
}

void HumidAirPanel::update_pressure_info() {
    if (ui.radioAltitude->isChecked()) {
        const std::string& up = units_["pressure"];
        ui.labelHaPInfo->setText(
            gui::fill_placeholders(tr("p = {0} {1} (standardna atmosfera ICAO / ISO 2533)"),
                                   {core::compact(core::from_si(pressure(), "pressure", up), 6),
                                    QString::fromStdString(up)}));
    } else {
        ui.labelHaPInfo->setText(tr("Standardni pritisak na nivou mora: 1,01325 bar"));
    }
}

void HumidAirPanel::on_pressure_mode() {
    const bool typed = ui.radioPressure->isChecked();
    ui.spinHaP->setEnabled(typed);
    ui.spinHaAlt->setEnabled(!typed);
    on_pressure_changed();
}

void HumidAirPanel::on_pressure_changed() {
    if (!pressure_accepted())
        return;
    update_pressure_info();
    settings_->setValue(keys::HUMID_P.name, pressure());
    settings_->setValue(keys::HUMID_ALTITUDE.name, ui.spinHaAlt->value());
    settings_->setValue(keys::HUMID_BY_ALTITUDE.name, ui.radioAltitude->isChecked());
    // With items every visit of the field recomputes them and marks the project; without, a
    // pressure that differs does.
    const bool differs = stored_settings_changed();
    if (!items_.empty())
        rebuild(); // a failure is already on the message line
    if (!items_.empty() || differs)
        emit changed();
    redraw_if_shown();
}

void HumidAirPanel::take_stored_settings() {
    stored_settings_ = document();
    stored_settings_.items.clear();
}

bool HumidAirPanel::stored_settings_changed() {
    ha::HumidAirDocument now = document();
    now.items.clear();
    if (now == stored_settings_)
        return false;
    stored_settings_ = std::move(now);
    return true;
}

void HumidAirPanel::note_stored_change() {
    if (stored_settings_changed())
        emit changed();
}

void HumidAirPanel::restore() {
    // A stored value that is no finite number (the store is a file the user can edit) takes
    // the default instead of stopping the program's start.
    {
        const QSignalBlocker block(ui.spinHaAlt);
        ui.spinHaAlt->setDecimals(0);
        ui.spinHaAlt->setRange(-400.0, 11000.0);
        ui.spinHaAlt->setSingleStep(100.0);
        ui.spinHaAlt->set_exact_value(gui::setting_number(keys::HUMID_ALTITUDE));
    }
    setup_spin(ui.spinHaP, "pressure");
    {
        const QSignalBlocker block(ui.spinHaP);
        ui.spinHaP->set_exact_value(
            core::from_si(gui::setting_number(keys::HUMID_P), "pressure", units_["pressure"]));
    }
    // Not blocked: a change of mode runs the mode handler, which writes the settings back.
    const bool by_altitude =
        settings_->value(keys::HUMID_BY_ALTITUDE.name, keys::HUMID_BY_ALTITUDE.fallback)
            .toString()
            .toLower() == u"true";
    ui.radioAltitude->setChecked(by_altitude);
    ui.spinHaP->setEnabled(!by_altitude);
    ui.spinHaAlt->setEnabled(by_altitude);
    setup_chart_spins();
    const int stored_chart = ui.comboChart->findData(
        settings_->value(keys::HUMID_CHART.name, keys::HUMID_CHART.fallback));
    {
        const QSignalBlocker block(ui.comboChart);
        ui.comboChart->setCurrentIndex(std::max(stored_chart, 0));
    }
    on_chart_type();
    take_stored_settings();
}
