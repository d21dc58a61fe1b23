/*
 * Calculates a heat carrier circuit, the flow from a given duty or the duty from a given flow, and
 * suggests a concentration that protects against freezing. The fields show the user's units;
 * base_params and calculate turn them into an SI request, and the results are converted back for
 * display. A successful calculate stores the inputs, writes the computed quantity into the field
 * that is disabled, and rebuilds rows_, which both the result table and copy read. The freeze path
 * is separate: suggest_fraction leaves its answer in suggested_, and use_fraction moves it into
 * the concentration field and calculates again.
 */
#include "gui/dialogs/heat_carrier_dialog.h"

#include "core/errors.h"
#include "gui/column_sizing.h"
#include "gui/error_handler.h"
#include "gui/i18n.h"
#include "gui/labels.h"
#include "gui/number_spin_box.h"
#include "gui/settings_keys.h"
#include "gui/spin_setup.h"
#include "gui/ui_loader.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace keys = kelvaris::gui::settings_keys;

namespace {

// The laminar limit of pipe flow.
constexpr double kLaminarRe = 2300.0;

QString text(const std::string& s) { return QString::fromStdString(s); }

// The caller hands the returned item to a table with setItem, which takes ownership of it.
QTableWidgetItem* number_item(const QString& shown) {
    auto* item = new QTableWidgetItem(shown);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// The order of the steps matters: the widgets must exist before bind, and units_ must be resolved
// before the unit labels, the ranges and the stored values, which all look their units up in it.
HeatCarrierDialog::HeatCarrierDialog(const std::optional<core::UnitChoice>& units, QWidget* parent,
                                     core::Engine& engine)
    : QDialog(parent), engine_(engine) {
    gui::load_ui(QStringLiteral("heat_carrier_dialog"), this);
    ui.bind(this);
    units_ = core::resolve_units(units);
    settings_ = gui::settings();

    // The key is kept as the item's data and the name is only shown, so kind() and the stored
    // setting do not depend on the language of the list.
    for (const auto& [key, name] : gui::labels::carrier_names())
        ui.comboCarrier->addItem(name, key);
    for (QTableWidget* table : {ui.tableResult, ui.tableFreeze}) {
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->setDefaultSectionSize(24);
    }
    ui.labelWarnings->hide();

    const QString ut = text(units_["temperature"]);
    for (QLabel* label : {ui.labelTsUnit, ui.labelTrUnit, ui.labelTminUnit})
        label->setText(ut);
    ui.labelPUnit->setText(text(units_["pressure"]));
    ui.labelQUnit->setText(text(units_["power"]));
    ui.labelFlowUnit->setText(text(units_["volume_flow"]));

    // Ranges before the stored values, so that each stored value is clamped and rounded as its
    // spin box shows it; connections after them, so that filling the inputs runs no handler.
    set_ranges();
    restore_inputs();
    connect_signals();

    // The carrier handler ends with a calculation of its own, so the stored inputs are computed
    // twice, with the same outcome; the dialog opens showing it.
    on_carrier();
    on_mode();
    calculate();
}

HeatCarrierDialog::~HeatCarrierDialog() {
    // The children die after this dialog's members: a focused field must not call back.
    gui::disconnect_children(this);
}

void gui::HeatCarrierDialogUi::bind(const QWidget* form) {
    KELVARIS_UI_BIND_CHILDREN(KELVARIS_HEAT_CARRIER_DIALOG_CHILDREN, form);
}

// Decimals come before the range because a Qt double spin box rounds its limits to the decimals it
// has at that moment.
void HeatCarrierDialog::spin(gui::NumberSpinBox* box, double lo, double hi, int decimals,
                             double step) {
    box->setDecimals(decimals);
    box->setRange(lo, hi);
    box->setSingleStep(step);
}

void HeatCarrierDialog::set_ranges() {
    // The concentration is entered in per cent while the core works with a fraction, so an upper
    // limit of 0.6 would become 60 here. This field, spinD and spinMargin have fixed units and so
    // get literal limits; the others take theirs from SPIN_RANGES for the chosen unit.
    spin(ui.spinFraction, 0, core::FRACTION_RANGE.second * 100, 1, 5);
    const auto set_up = [this](const char* quantity,
                               std::initializer_list<gui::NumberSpinBox*> boxes) {
        const gui::SpinSetup field_setup =
            gui::find_spin_setup(gui::heat_carrier::SPIN_RANGES, quantity, units_[quantity]);
        for (gui::NumberSpinBox* box : boxes)
            gui::apply_spin_setup(box, field_setup);
    };
    set_up("temperature", {ui.spinTs, ui.spinTr, ui.spinTmin});
    set_up("pressure", {ui.spinP});
    set_up("power", {ui.spinQ});
    set_up("volume_flow", {ui.spinFlow});
    spin(ui.spinD, 0, 2000, 1, 1);
    spin(ui.spinMargin, 0, 20, 1, 1);
}

// Quantities with a selectable unit are stored in SI and converted on the way in, so a change of
// display units between two openings does not alter them. The concentration, spinD and spinMargin
// are stored as their fields show them. The flow is not restored; with the duty given, the first
// calculation fills it.
void HeatCarrierDialog::restore_inputs() {
    // findData gives -1 for a carrier that is not in the list, and the first entry is then
    // selected.
    const int stored = ui.comboCarrier->findData(gui::setting_text(keys::CARRIER_KIND));
    ui.comboCarrier->setCurrentIndex(std::max(stored, 0));
    // A stored number that cannot be read gives its default: one damaged value must not keep
    // the dialog from opening.
    auto shown = [&](const keys::Key<double>& key, const char* quantity) {
        return core::from_si(gui::setting_number(key), quantity, units_[quantity]);
    };
    ui.spinFraction->set_exact_value(gui::setting_number(keys::CARRIER_FRACTION));
    ui.spinP->set_exact_value(shown(keys::CARRIER_P, "pressure"));
    ui.spinTs->set_exact_value(shown(keys::CARRIER_TS, "temperature"));
    ui.spinTr->set_exact_value(shown(keys::CARRIER_TR, "temperature"));
    ui.spinQ->set_exact_value(shown(keys::CARRIER_Q, "power"));
    ui.spinD->set_exact_value(gui::setting_number(keys::CARRIER_D));
    ui.spinTmin->set_exact_value(shown(keys::CARRIER_TMIN, "temperature"));
    ui.spinMargin->set_exact_value(gui::setting_number(keys::CARRIER_MARGIN));
}

void HeatCarrierDialog::connect_signals() {
    using gui::guard;
    connect(ui.comboCarrier, &QComboBox::currentIndexChanged, this,
            guard("HeatCarrierDialog: carrier", [this] { on_carrier(); }));
    // toggled is emitted when radioQ is switched on and when it is switched off, so this one
    // connection covers both modes.
    connect(ui.radioQ, &QRadioButton::toggled, this,
            guard("HeatCarrierDialog: mode", [this] { on_mode(); }));
    connect(ui.buttonCalc, &QPushButton::clicked, this,
            guard("HeatCarrierDialog: calculate", [this] { calculate(); }));
    connect(ui.buttonFreeze, &QPushButton::clicked, this,
            guard("HeatCarrierDialog: freeze protection", [this] { suggest_fraction(); }));
    connect(ui.buttonUseFraction, &QPushButton::clicked, this,
            guard("HeatCarrierDialog: use fraction", [this] { use_fraction(); }));
    connect(ui.buttonCopy, &QPushButton::clicked, this,
            guard("HeatCarrierDialog: copy", [this] { copy(); }));
    // Finished edits only: arrow clicks and typing recalculate nothing until the edit ends.
    for (gui::NumberSpinBox* box :
         {ui.spinTs, ui.spinTr, ui.spinQ, ui.spinFlow, ui.spinD, ui.spinP, ui.spinFraction})
        connect(box, &QAbstractSpinBox::editingFinished, this,
                guard("HeatCarrierDialog: input", [this] { calculate(); }));
    // A refused number says why in the message area, after the calculation its edit started.
    for (gui::NumberSpinBox* box : findChildren<gui::NumberSpinBox*>())
        connect(box, &gui::NumberSpinBox::inputRefused, this,
                guard("HeatCarrierDialog: refused number",
                      [this](const QString& reason) { warn({reason}); }));
}

// None when the list has no current entry; calculate then stops before building a request.
std::optional<std::string> HeatCarrierDialog::kind() const {
    if (ui.comboCarrier->currentIndex() < 0)
        return std::nullopt;
    return ui.comboCarrier->currentData().toString().toStdString();
}

// Only the given quantity can be edited; the other field shows the result. Switching starts no
// calculation, and the newly enabled field keeps the value last written to it as a starting point.
void HeatCarrierDialog::on_mode() {
    const bool duty_given = ui.radioQ->isChecked();
    ui.spinQ->setEnabled(duty_given);
    ui.spinFlow->setEnabled(!duty_given);
}

void HeatCarrierDialog::on_carrier() {
    // An empty optional also differs from "water", so the concentration and freeze inputs stay
    // enabled when no carrier is selected.
    const bool glycol = kind() != "water";
    for (QWidget* w : std::initializer_list<QWidget*>{ui.labelFraction, ui.spinFraction,
                                                      ui.labelFractionUnit, ui.groupFreeze})
        w->setEnabled(glycol);
    calculate();
}

// The inputs that calculate and suggest_fraction share, in SI, with the concentration as a
// fraction: 30 in the field becomes 0.3. Mode, duty, flow and D are left for calculate to set.
core::CarrierRequest HeatCarrierDialog::base_params() const {
    core::CarrierRequest p;
    p.kind = kind().value_or(std::string());
    p.fraction = ui.spinFraction->value() / 100.0;
    p.P = core::to_si(ui.spinP->value(), "pressure", units_["pressure"]);
    p.T_supply = core::to_si(ui.spinTs->value(), "temperature", units_["temperature"]);
    p.T_return = core::to_si(ui.spinTr->value(), "temperature", units_["temperature"]);
    return p;
}

// Runs at opening, on a change of carrier, on the button, after a finished edit and from
// use_fraction. When a field is not accepted it returns early, leaving the table, rows_ and the
// stored settings as they were.
void HeatCarrierDialog::calculate() {
    // The duty or the flow, whichever is not given, is disabled and not asked.
    if (!kind() || !gui::fields_accepted({ui.spinFraction, ui.spinP, ui.spinTs, ui.spinTr, ui.spinQ,
                                          ui.spinFlow, ui.spinD}))
        return;
    core::CarrierRequest request = base_params();
    // Both the duty and the flow go into the request; the mode tells which of them is the given
    // one.
    request.mode = ui.radioQ->isChecked() ? core::CarrierMode::Duty : core::CarrierMode::Flow;
    request.Q = core::to_si(ui.spinQ->value(), "power", units_["power"]);
    request.flow = core::to_si(ui.spinFlow->value(), "volume_flow", units_["volume_flow"]);
    // A field value of 50 becomes 0.05 in the request.
    request.D = ui.spinD->value() / 1000.0;

    core::CarrierResult result;
    // Only a FluidError is turned into a message here; any other exception leaves this function.
    try {
        result = core::heat_carrier(request, engine_);
    } catch (const core::FluidError& e) {
        ui.tableResult->setRowCount(0);
        // The rows shown before belong to other inputs: a copy now gives the carrier alone.
        rows_.clear();
        warn({gui::error_message(e.code)});
        return;
    }
    // Reached only after a successful calculation, so inputs that the core refused do not replace
    // the stored ones.
    save_settings(request);
    write_counterpart(result, request.mode == core::CarrierMode::Duty);
    // rows_ must be replaced before the table is filled, since fill_result_table takes its
    // contents from there.
    rows_ = result_rows(result);
    fill_result_table();
    // An empty list is passed on too, which removes the message of an earlier calculation.
    warn(result_messages(result));
}

// Writes to the field that on_mode has disabled: the flow when the duty is given, otherwise the
// duty. A result without that value leaves the field unchanged. Setting a value from code does not
// emit editingFinished, so this does not start another calculation.
void HeatCarrierDialog::write_counterpart(const core::CarrierResult& r, bool duty_mode) {
    const std::optional<double>& value = duty_mode ? r.V : r.Q;
    gui::NumberSpinBox* target = duty_mode ? ui.spinFlow : ui.spinQ;
    const char* quantity = duty_mode ? "volume_flow" : "power";
    if (!value)
        return;
    gui::set_spin_value(target, core::from_si(*value, quantity, units_[quantity]));
}

// Builds the rows in display order. A missing value keeps its row, with an empty optional, so the
// first fifteen rows are there for every result and only the last two depend on r.w.
std::vector<HeatCarrierDialog::ResultRow>
HeatCarrierDialog::result_rows(const core::CarrierResult& r) const {
    const gui::TextMap names = gui::labels::carrier_result_names();
    // Takes the value as it is, with its unit as text. The temperature difference dT goes this way
    // because converting it as a temperature would apply the offset of a scale such as degrees
    // Celsius.
    auto fixed = [&](const char* key, std::optional<double> value, const QString& unit) {
        return ResultRow{names.value(QString::fromLatin1(key)), value, unit};
    };
    // In the user's unit of `quantity`; none stays none.
    auto converted = [&](const char* key, std::optional<double> value, const char* quantity) {
        // The quantity argument alone picks the unit, independently of the row's key: cp is shown
        // in the unit chosen for specific_entropy.
        const std::string& unit = units_[quantity];
        return fixed(key, value ? std::optional(core::from_si(*value, quantity, unit)) : value,
                     text(unit));
    };
    // Multiplies a value that is present and passes a missing one through. For example, 0.5 kg/s
    // becomes 1800 kg/h, and 0.001 m³/s becomes 3.6 m³/h in one row and 1 l/s in another; such
    // rows share a key and differ in their unit.
    auto scaled = [](std::optional<double> value, double factor) {
        return value ? std::optional(*value * factor) : value;
    };
    const QString dash = QStringLiteral("–");
    std::vector<ResultRow> rows = {
        converted("T_mean", r.T_mean, "temperature"),
        fixed("dT", r.dT, QStringLiteral("K")),
        fixed("rho", r.rho, QStringLiteral("kg/m³")),
        converted("cp", r.cp, "specific_entropy"),
        converted("mu", r.mu, "dyn_viscosity"),
        converted("nu", r.nu, "kin_viscosity"),
        converted("lambda", r.lambda, "conductivity"),
        fixed("Pr", r.Pr, dash),
        converted("Q", r.Q, "power"),
        // Flows in fixed units, whatever the user's units of mass and volume flow.
        fixed("m", scaled(r.m, 3600.0), QStringLiteral("kg/h")),
        fixed("m", r.m, QStringLiteral("kg/s")),
        fixed("V", scaled(r.V, 3600.0), QStringLiteral("m³/h")),
        fixed("V", scaled(r.V, 1000.0), QStringLiteral("l/s")),
        fixed("V_supply", scaled(r.V_supply, 3600.0), QStringLiteral("m³/h")),
        fixed("V_return", scaled(r.V_return, 3600.0), QStringLiteral("m³/h")),
    };
    if (r.w) {
        rows.push_back(fixed("w", r.w, QStringLiteral("m/s")));
        rows.push_back(fixed("Re", r.Re, dash));
    }
    return rows;
}

QStringList HeatCarrierDialog::result_messages(const core::CarrierResult& r) const {
    QStringList messages;
    const gui::TextMap warnings = gui::labels::warning_messages();
    // A code without a translation is shown as the code itself, so no warning is lost.
    for (const std::string& code : r.warnings)
        messages.append(warnings.value(text(code), text(code)));
    // The comparison is strict: 2299 adds the message, exactly 2300 does not, and neither does a
    // result without Re.
    if (r.Re && *r.Re < kLaminarRe)
        messages.append(tr("Laminarno strujanje (Re < 2300)."));
    return messages;
}

void HeatCarrierDialog::fill_result_table() {
    ui.tableResult->setColumnCount(3);
    ui.tableResult->setHorizontalHeaderLabels({tr("Veličina"), tr("Vrijednost"), tr("Jedinica")});
    ui.tableResult->setRowCount(static_cast<int>(rows_.size()));
    // A named local, so that it lasts until the function returns and covers the whole loop; the
    // columns are set to fit their contents, and the loop changes those contents cell by cell.
    const gui::ColumnSizingPaused sizing(ui.tableResult->horizontalHeader());
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const ResultRow& row = rows_[static_cast<std::size_t>(i)];
        ui.tableResult->setItem(i, 0, new QTableWidgetItem(row.name));
        ui.tableResult->setItem(i, 1, number_item(text(core::format_number(row.value))));
        ui.tableResult->setItem(i, 2, new QTableWidgetItem(row.unit));
    }
}

// Each call replaces the whole message area, one message per line, and an empty list hides it.
// Messages do not accumulate, so the last caller decides what is seen.
void HeatCarrierDialog::warn(const QStringList& messages) {
    ui.labelWarnings->setText(messages.join(u'\n'));
    ui.labelWarnings->setVisible(!messages.isEmpty());
}

// The quantities come from the request, already in SI. The freeze inputs are not part of it and
// are read from their fields, so they are stored along with the next successful calculation.
void HeatCarrierDialog::save_settings(const core::CarrierRequest& p) {
    settings_->setValue(keys::CARRIER_KIND.name, text(p.kind));
    settings_->setValue(keys::CARRIER_FRACTION.name, ui.spinFraction->value());
    settings_->setValue(keys::CARRIER_P.name, p.P);
    settings_->setValue(keys::CARRIER_TS.name, p.T_supply);
    settings_->setValue(keys::CARRIER_TR.name, p.T_return);
    settings_->setValue(keys::CARRIER_Q.name, p.Q);
    settings_->setValue(keys::CARRIER_D.name, ui.spinD->value());
    settings_->setValue(keys::CARRIER_TMIN.name,
                        core::to_si(ui.spinTmin->value(), "temperature", units_["temperature"]));
    settings_->setValue(keys::CARRIER_MARGIN.name, ui.spinMargin->value());
}

// Gives tab-separated lines of name, value and unit under a line with the carrier, a form that
// spreadsheets split into columns. The concentration is left out for water, where its field is
// disabled.
void HeatCarrierDialog::copy() {
    QString carrier = ui.comboCarrier->currentText();
    if (kind() != "water")
        carrier += u' ' + core::compact(ui.spinFraction->value(), 3) + QStringLiteral(" %");
    QStringList lines{carrier};
    for (const ResultRow& row : rows_)
        lines.append(row.name + u'\t' + text(core::format_number(row.value, 6, ",", 8, true)) +
                     u'\t' + row.unit);
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void HeatCarrierDialog::suggest_fraction() {
    // The concentration field is not checked: base_params reads it, but the freeze request below
    // takes only the carrier, the pressure and the mean temperature from there.
    if (!gui::fields_accepted({ui.spinTmin, ui.spinMargin, ui.spinP, ui.spinTs, ui.spinTr}))
        return;
    const std::string& ut = units_["temperature"];
    const core::CarrierRequest p = base_params();
    core::FreezeProtectionRequest request;
    request.kind = p.kind;
    request.T_min = core::to_si(ui.spinTmin->value(), "temperature", ut);
    // A temperature difference: kelvin and degrees Celsius have the same size.
    request.margin = ui.spinMargin->value();
    // The mean is taken in SI: supply 0 °C and return -5 °C give 0.5 × (273.15 + 268.15) = 270.65
    // K.
    request.T_mean = 0.5 * (p.T_supply + p.T_return);
    request.P = p.P;

    core::FreezeProtectionResult result;
    try {
        result = core::freeze_protection(request, engine_);
    } catch (const core::FluidError& e) {
        ui.labelFreezeResult->setText(gui::error_message(e.code));
        // Without this, use_fraction would still apply the suggestion of an earlier, successful
        // request.
        suggested_.reset();
        return;
    }
    // In per cent, rounded up to the next tenth: rounding down would under-protect.
    const double x = std::ceil(result.fraction * 1000.0) / 10.0;
    // The rounded number is kept, so the label, the bold row and use_fraction agree. A fraction of
    // 0.3412 gives 341.2, is raised to 342 and ends as 34.2 per cent.
    suggested_ = x;
    // A result without a freezing point stays empty here, because only a present value can be
    // converted.
    const std::optional<double> T_freeze =
        result.T_freeze ? std::optional(core::from_si(*result.T_freeze, "temperature", ut))
                        : std::nullopt;
    ui.labelFreezeResult->setText(gui::fill_placeholders(
        tr("Potrebna koncentracija: najmanje {0} % (tačka mržnjenja {1} {2})"),
        {core::compact(x, 3), core::compact(T_freeze, 4), text(ut)}));
    fill_freeze_table(result, x);
}

// Expects x in per cent, while the rows of the result carry fractions. The five headers and the
// five cells of a row are matched by position alone, so a new column has to be added to both and
// to the column count.
void HeatCarrierDialog::fill_freeze_table(const core::FreezeProtectionResult& result, double x) {
    const std::string& ut = units_["temperature"];
    const std::string& u_cp = units_["specific_entropy"];
    const std::string& u_mu = units_["dyn_viscosity"];
    ui.tableFreeze->setColumnCount(5);
    ui.tableFreeze->setHorizontalHeaderLabels({
        tr("Koncentracija") + QStringLiteral("\n[%]"),
        tr("Tačka mržnjenja") + QStringLiteral("\n[") + text(ut) + u']',
        QStringLiteral("ρ\n[kg/m³]"),
        QStringLiteral("c_p\n[") + text(u_cp) + u']',
        QStringLiteral("μ\n[") + text(u_mu) + u']',
    });
    const int n = static_cast<int>(result.table.size());
    ui.tableFreeze->setRowCount(n);
    const gui::ColumnSizingPaused sizing(ui.tableFreeze->horizontalHeader());
    // The first row that reaches the suggestion is bold; the tolerance is in per cent.
    auto reaches = [&](int i) {
        // The tolerance absorbs binary rounding: 0.29 * 100 comes out just below 29, and that row
        // would otherwise miss a suggestion of exactly 29.
        return result.table[static_cast<std::size_t>(i)].fraction * 100 >= x - 1e-9;
    };
    for (int i = 0; i < n; ++i) {
        const core::FreezeTableRow& t = result.table[static_cast<std::size_t>(i)];
        const auto cells = std::to_array<std::optional<double>>({
            t.fraction * 100,
            t.T_freeze ? std::optional(core::from_si(*t.T_freeze, "temperature", ut))
                       : std::nullopt,
            t.rho,
            core::from_si(t.cp, "specific_entropy", u_cp),
            core::from_si(t.mu, "dyn_viscosity", u_mu),
        });
        // With rows in ascending order exactly one is marked, or none if the table ends below x.
        // For rows of 20, 30 and 40 per cent and a suggestion of 34.2, it is the row of 40.
        const bool bold = reaches(i) && (i == 0 || !reaches(i - 1));
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            QTableWidgetItem* item =
                number_item(text(core::format_number(cells[static_cast<std::size_t>(c)], 4)));
            if (bold) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            ui.tableFreeze->setItem(i, c, item);
        }
    }
}

void HeatCarrierDialog::use_fraction() {
    // Nothing has been suggested yet, or the last request failed.
    if (!suggested_)
        return;
    gui::set_spin_value(ui.spinFraction, *suggested_);
    // Called explicitly because a value set from code does not emit editingFinished, the signal
    // that recalculates after a user's edit.
    calculate();
}
