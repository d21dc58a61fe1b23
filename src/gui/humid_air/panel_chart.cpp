// The humid-air tab's chart: drawing, the type, range and line-family controls, saving the
// picture, and the pointer (double-click to add a point, the crosshair read-out).
#include "gui/humid_air_panel.h"

#include "gui/humid_air/display.h"
#include "gui/humid_air/panel_ui.h"
#include "gui/labels.h"
#include "gui/number_spin_box.h"
#include "gui/plot_widget.h"
#include "gui/settings_keys.h"
#include "gui/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace ha = kelvaris::core::humid_air;
using ha::HaKey;

namespace {

struct DefaultRange {
    double Tmin; // [K]
    double Tmax; // [K]
    double Wmax; // [kg/kg]
};

// Limits in SI: -10 to 50 °C for the psychrometric chart, -20 to 50 °C for any other type.
DefaultRange default_range(const QString& chart_type) {
    if (chart_type == u"psychro")
        return {263.15, 323.15, 0.03};
    return {253.15, 323.15, 0.025};
}

} // namespace

// Reads the item's data, not its visible text. With no current item the result is empty, which
// default_range treats like the Mollier chart.
QString HumidAirPanel::chart_type() const { return ui.comboChart->currentData().toString(); }

std::vector<std::pair<QString, QCheckBox*>> HumidAirPanel::family_checks() const {
    return {{QStringLiteral("RH"), ui.checkHaRH},
            {QStringLiteral("H"), ui.checkHaH},
            {QStringLiteral("T"), ui.checkHaT},
            {QStringLiteral("V"), ui.checkHaV},
            {QStringLiteral("TWB"), ui.checkHaTwb}};
}

// Reads the controls, computes the chart data and only then replaces chart_data_ and the picture.
// A rejected range field or pressure ends the call before either is touched.
void HumidAirPanel::draw_chart() {
    if (!gui::fields_accepted({ui.spinHaTmin, ui.spinHaTmax, ui.spinHaWmax}) ||
        !pressure_accepted())
        return;
    const std::string type = chart_type().toStdString();
    ha::ChartParams params;
    params.type = type;
    params.P = pressure();
    // Disabled boxes (volume and wet bulb on the Mollier chart) request nothing.
    std::vector<std::string> families;
    for (const auto& [key, box] : family_checks())
        if (box->isChecked() && box->isEnabled())
            families.push_back(key.toStdString());
    params.families = std::move(families);
    params.Tmin = si(HaKey::T, ui.spinHaTmin->value());
    params.Tmax = si(HaKey::T, ui.spinHaTmax->value());
    params.Wmax = si(HaKey::W, ui.spinHaWmax->value());
    // The display value of 0 K, for example -273.15 when the unit is °C and 0 when it is K.
    params.units_T_offset = core::from_si(0.0, "temperature", units_["temperature"]);
    // The span is measured in display units: -10 to 50 °C spans 60 and gets a step of 5, while the
    // same range in °F, 14 to 122, spans 108 and gets 10.
    params.temp_step = ui.spinHaTmax->value() - ui.spinHaTmin->value() <= 80.0 ? 5.0 : 10.0;

    std::optional<ha::ChartData> computed;
    // `computed` is filled inside the lambda, so it may be dereferenced only after the failure
    // branch has returned.
    if (const std::optional<QString> failure =
            gui::run_under_wait_cursor([&] { computed = chart_memo_.chart(params, engine_); })) {
        message(*failure); // the previous picture and chart data stay
        return;
    }
    chart_data_ = DrawnChart{std::move(*computed), gui::humid_air::ChartAxes::of(type, units_)};
    // Stored only after a successful computation, so a type whose chart failed does not replace
    // the remembered one.
    settings_->setValue(gui::settings_keys::HUMID_CHART.name, QString::fromStdString(type));
    ui.plotHa->plot_generic(gui::humid_air::chart_spec(
        chart_data_->data, units_, {points_, procs_, params.P, ui.checkHaLabels->isChecked()}));
}

void HumidAirPanel::setup_chart_spins() {
    setup_spin(ui.spinHaTmin, "temperature");
    setup_spin(ui.spinHaTmax, "temperature");
    setup_spin(ui.spinHaWmax, "humidity_ratio");
    ui.labelHaTUnit->setText(QString::fromStdString(units_["temperature"]));
    ui.labelHaWUnit->setText(QString::fromStdString(units_["humidity_ratio"]));
    // A temperature unit change clamps both temperatures to one limit: no range is left.
    // The caller redraws.
    if (ui.comboChart->count() > 0 && ui.spinHaTmax->value() <= ui.spinHaTmin->value())
        reset_chart_range();
}

// The range must be reset first, because draw_chart reads it back from the spin boxes. Before the
// first drawn chart this changes only the controls.
void HumidAirPanel::on_chart_type() {
    reset_chart_range();
    redraw_if_shown();
}

// Puts the default range of the current type into the spin boxes, given in SI, without redrawing;
// that is left to the callers.
void HumidAirPanel::reset_chart_range() {
    const QString type = chart_type();
    const DefaultRange range = default_range(type);
    set_spin(ui.spinHaTmin, HaKey::T, range.Tmin);
    set_spin(ui.spinHaTmax, HaKey::T, range.Tmax);
    set_spin(ui.spinHaWmax, HaKey::W, range.Wmax);
    const bool psychro = type == u"psychro";
    // Disabling leaves the tick in place, so the choice of V and TWB lines counts again once the
    // psychrometric chart returns.
    ui.checkHaV->setEnabled(psychro);
    ui.checkHaTwb->setEnabled(psychro);
}

// chart_data_ is set only by a successful draw, so it also serves as the sign that a chart is on
// show.
void HumidAirPanel::redraw_if_shown() {
    if (chart_data_)
        draw_chart();
}

void HumidAirPanel::save_chart(const QString& path) {
    if (chart_data_)
        ui.plotHa->save(path);
}

// --- pointer ---------------------------------------------------------------------------------

namespace {

// The point item of a chart position: the input pair in its own key order.
ha::PointItem point_at(const ha::ChartInput& input) {
    // The values are fetched by key, so k1 and k2 of the pair alone decide their order in the
    // item.
    const ha::HaInputPair* p = ha::find_input_pair(input.pair);
    if (!p)
        throw std::logic_error("humid air chart: unknown input pair " + input.pair);
    return {input.pair, {{{p->k1, input.values.at(p->k1)}, {p->k2, input.values.at(p->k2)}}}};
}

} // namespace

// The display position goes to SI chart coordinates, then from_chart_xy removes any shear and
// gives an input pair, which add_item receives like a typed point.
void HumidAirPanel::on_chart_point(double x, double y) {
    if (!chart_data_)
        return;
    // Converted with the axes the picture was drawn in, not those chosen since.
    const auto [xs, ys] = chart_data_->axes.to_si(x, y);
    add_item(point_at(ha::from_chart_xy(xs, ys, chart_data_->data)));
}

QString HumidAirPanel::crosshair_info(double x, double y) const {
    if (!chart_data_)
        return {};
    const auto [xs, ys] = chart_data_->axes.to_si(x, y);
    ha::ChartInput input = ha::from_chart_xy(xs, ys, chart_data_->data);
    ha::HumidAirState state;
    // Only a FluidError becomes the out-of-range text; any other exception leaves this method for
    // the caller to handle.
    try {
        state = ha::state({pressure(), input.pair, std::move(input.values)}, engine_);
    } catch (const core::FluidError&) {
        return tr("izvan područja");
    }
    const gui::TextMap symbols = gui::labels::ha_symbols();
    QStringList lines;
    for (HaKey key : {HaKey::T, HaKey::RH, HaKey::W, HaKey::H, HaKey::TWB, HaKey::TDP}) {
        const std::optional<double> v = state.props.get(key);
        // A property without a value is skipped, so the read-out can have fewer lines than there
        // are keys.
        if (!v)
            continue;
        lines << symbols.value(QString::fromLatin1(ha::key_name(key))) + QStringLiteral(" = ") +
                     core::compact(disp(key, v), 5) + u' ' + QString::fromStdString(unit(key));
    }
    if (state.fog)
        lines << tr("magla");
    return lines.join(u'\n');
}
