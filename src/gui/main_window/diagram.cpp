// The diagram tab: type, isoline families and window; computing and drawing the diagram with
// the state marker and the kept state points; the read-out under the cursor and the state
// picked by a double click.
#include "gui/main_window.h"

#include "core/errors.h"
#include "core/version.h"
#include "gui/error_handler.h"
#include "gui/labels.h"
#include "gui/main_window/diagram_util.h"
#include "gui/main_window/files.h"
#include "gui/main_window/tables_util.h"
#include "gui/number_spin_box.h"
#include "gui/plot_widget.h"
#include "gui/prompt.h"
#include "gui/settings_keys.h"
#include "gui/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace gui = kelvaris::gui;
namespace core = kelvaris::core;
namespace keys = kelvaris::gui::settings_keys;

namespace {

using kelvaris::gui::qkey;

// The controls of one isoline family.
struct FamilyWidgets {
    // Property key of the family, the same spelling that requests and families_for use; "Q" is the
    // one key whose typed values skip unit conversion.
    std::string_view key;
    // Its tick counts only while the box is enabled; _diagram_request asks for both.
    QCheckBox* check;
    QLineEdit* values;
    QLabel* unit;
};

// The one place that ties a family key to its controls. The order T, P, H, S, Q, D is the one
// FamilyChecks promises, because _family_checks copies the entries by position. The array holds
// plain pointers to widgets the window owns, so building it anew on each call is cheap.
auto family_widgets(const gui::MainWindowUi& ui) {
    return std::to_array<FamilyWidgets>({{"T", ui.checkIsoT, ui.editIsoT, ui.labelIsoTUnit},
                                         {"P", ui.checkIsoP, ui.editIsoP, ui.labelIsoPUnit},
                                         {"H", ui.checkIsoH, ui.editIsoH, ui.labelIsoHUnit},
                                         {"S", ui.checkIsoS, ui.editIsoS, ui.labelIsoSUnit},
                                         {"Q", ui.checkIsoQ, ui.editIsoQ, ui.labelIsoQUnit},
                                         {"D", ui.checkIsoD, ui.editIsoD, ui.labelIsoDUnit}});
}

// Compares each string with the view directly, so no temporary std::string is built for the key.
bool contains(const std::vector<std::string>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The families a type checks when it is applied; none for "prop_t".
std::vector<std::string> default_families(std::string_view dtype) {
    // An entry holds a fixed array and a count; only the first `count` keys are meant, and the
    // rest of the array must not be read.
    for (const core::DefaultFamilies& d : core::DEFAULT_FAMILIES)
        if (d.type == dtype)
            return {d.families.begin(), d.families.begin() + std::ptrdiff_t(d.count)};
    // A type without an entry ticks nothing: _on_diagram_type then clears every family box.
    return {};
}

// Compares what was asked for, not the window that results: an automatic window and a manual one
// differ even when their four bounds happen to be the same numbers.
bool same_window(const std::optional<core::RangeOverrides>& a,
                 const std::optional<core::RangeOverrides>& b) {
    // Two unset ranges are two automatic windows and equal; exactly one unset makes them
    // different. Past this point both can be dereferenced.
    if (!a || !b)
        return !a && !b;
    // Exact comparison without a tolerance: any difference in an SI bound, however small, counts
    // as another window.
    return a->Tmin == b->Tmin && a->Tmax == b->Tmax && a->Pmin == b->Pmin && a->Pmax == b->Pmax;
}

// Two requests for the same diagram. The display units only choose round automatic values:
// they make no other diagram.
bool same_diagram(const core::DiagramRequest& a, const core::DiagramRequest& b) {
    // Every field that shapes the diagram has to appear here; one left out would let a changed
    // control pass as the diagram already drawn.
    return a.fluid == b.fluid && a.type == b.type && a.families == b.families &&
           a.n_lines == b.n_lines && a.values == b.values && same_window(a.range, b.range) &&
           a.prop == b.prop && a.pressures == b.pressures;
}

// The state quantities of the points table, in their order.
constexpr auto POINT_TABLE_KEYS = std::to_array<std::string_view>({"T", "P", "H", "S", "Q", "D"});

} // namespace

// Must run once per window: a second call would connect every handler again, and one click on the
// add button would then keep two points.
void MainWindow::_connect_diagram() {
    connect(ui.comboDiagram, &QComboBox::currentIndexChanged, this,
            gui::guard("MainWindow: diagram type", [this] { _on_diagram_type(); }));
    connect(ui.checkAutoRange, &QCheckBox::toggled, this,
            gui::guard("MainWindow: automatic range", [this](bool on) { _on_auto_range(on); }));
    // Only the user's changes reach these (the program writes with signals blocked): the
    // number is then the user's, and a new unit no longer rewrites it.
    const auto window_spins = gui::diagram_window_spins(ui);
    // `i` is captured by value, so each connection keeps its own index after the loop ends. It
    // addresses window_filled_, which has the order of diagram_window_spins.
    for (std::size_t i = 0; i < window_spins.size(); ++i)
        connect(window_spins[i].spin, &QDoubleSpinBox::valueChanged, this,
                [this, i] { window_filled_[i].reset(); });
    connect(ui.buttonDraw, &QPushButton::clicked, this,
            gui::guard("MainWindow: draw diagram", [this] { draw_diagram(); }));
    connect(ui.buttonResetView, &QPushButton::clicked, ui.plotWidget,
            gui::guard("MainWindow: reset view", [plot = ui.plotWidget] { plot->reset_view(); }));
    // Queued: the handler redraws the widget, which must not happen inside the widget's own
    // double-click handling.
    connect(ui.plotWidget, &PlotWidget::pointDoubleClicked, this,
            gui::guard("MainWindow: diagram double click",
                       [this](double x, double y) { _on_diagram_point(x, y); }),
            Qt::QueuedConnection);
    // The provider captures the window, which is why the destructor replaces it with an empty one
    // before the members go.
    ui.plotWidget->set_info_provider([this](double x, double y) { return _crosshair_info(x, y); });
    connect(ui.plotWidget, &PlotWidget::cursorMoved, this,
            gui::guard("MainWindow: read-out", [this](const QString& text) { _on_cursor(text); }));
    connect(ui.buttonAddPoint, &QPushButton::clicked, this,
            gui::guard("MainWindow: add point", [this] { add_point(); }));
    connect(ui.buttonDeletePoint, &QPushButton::clicked, this,
            gui::guard("MainWindow: delete point", [this] { delete_point(); }));
    connect(ui.buttonClearPoints, &QPushButton::clicked, this,
            gui::guard("MainWindow: clear points", [this] { clear_points(); }));
    // The connecting line is a matter of drawing only, so the kept diagram is plotted again
    // without a new computation.
    connect(ui.checkConnectPoints, &QCheckBox::toggled, this,
            gui::guard("MainWindow: connect points", [this] {
                // _plot dereferences diagram_result unchecked; before the first drawing there is
                // nothing to redraw.
                if (diagram_result)
                    _plot();
            }));
}

// --- controls ----------------------------------------------------------------------------------

void MainWindow::_fill_diagram_types() {
    if (!fluid)
        return;
    default_window_.reset(); // a new fluid, or a new fraction, has a window of its own
    // The type on display wins over the stored one. The setting is read only while the combo has
    // no selection, as on its first filling.
    QString keep = ui.comboDiagram->currentData().toString();
    if (ui.comboDiagram->currentIndex() < 0)
        keep = settings->value(keys::DIAGRAM_TYPE.name, keys::DIAGRAM_TYPE.fallback).toString();
    gui::refill_keyed_combo(ui.comboDiagram, core::types_for(*fluid), gui::labels::diagram_names(),
                            keep);
    // Called whether or not the refill changed the selected type: the default window was dropped
    // above, and the range spins have to be filled from the new one.
    _on_diagram_type();
}

gui::FamilyChecks MainWindow::_family_checks() const {
    gui::FamilyChecks checks;
    const auto widgets = family_widgets(ui);
    // A family added to one list but not to the other stops the build here, instead of leaving a
    // null check box that _diagram_request would dereference.
    static_assert(std::tuple_size_v<gui::FamilyChecks> == widgets.size());
    for (std::size_t i = 0; i < widgets.size(); ++i)
        checks[i] = {widgets[i].key, widgets[i].check};
    return checks;
}

// Applies a type to the controls: which are visible, which families are enabled and ticked, the
// units and the range spins. It computes nothing and only marks the diagram as out of date.
void MainWindow::_on_diagram_type() {
    const std::string dtype = ui.comboDiagram->currentData().toString().toStdString();
    if (dtype.empty())
        return;
    const bool prop_t = dtype == "prop_t";
    // This loop and the next are complementary: "prop_t" trades the isolines and the pressure
    // window for a property, a list of pressures and the logarithmic axis. The temperature spins
    // are in neither list, since both kinds of diagram use them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.labelDiagProp, ui.comboDiagProp, ui.labelPressures,
                                         ui.editPressures, ui.labelPressuresUnit, ui.checkLogY})
        w->setVisible(prop_t);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.groupIsolines, ui.labelPmin, ui.spinPmin,
                                                      ui.labelPminUnit, ui.labelPmax, ui.spinPmax,
                                                      ui.labelPmaxUnit, ui.labelDiagramHint})
        w->setVisible(!prop_t);
    for (QLabel* label : {ui.labelPminUnit, ui.labelPmaxUnit, ui.labelPressuresUnit})
        label->setText(unit("P"));

    // The type's defaults replace whatever was ticked; a disabled field keeps its text.
    const std::vector<std::string> allowed = core::families_for(dtype);
    const std::vector<std::string> checked = default_families(dtype);
    // Enabling and ticking are separate decisions: a family may be allowed by the type and still
    // start unticked. For "prop_t" the list of defaults is empty, so all six boxes are cleared.
    for (const FamilyWidgets& f : family_widgets(ui)) {
        const bool on = contains(allowed, f.key);
        f.check->setEnabled(on);
        f.check->setChecked(contains(checked, f.key));
        f.values->setEnabled(on);
        // Vapour qualities are typed as mass fractions, never converted.
        f.unit->setText(f.key == "Q" ? gui::NO_UNIT : unit(f.key));
    }
    // The standard pressure is the program's text, not the user's: until it is edited it
    // follows the pressure unit (an empty field gets it again, a typed list keeps its digits).
    if (prop_t && (ui.editPressures->text().isEmpty() || !ui.editPressures->isModified()))
        ui.editPressures->setText(core::compact(disp("P", 101325.0), 6));
    _fill_range_spins();
    // The mark stays until draw_diagram has computed a diagram successfully.
    _diagram_dirty = true;
}

void MainWindow::_fill_range_spins() {
    const auto spins = gui::diagram_window_spins(ui);
    // Each field is set up for its quantity's current unit before the value goes in. An unset
    // window_filled_ entry makes _set_spin_si leave the field as it is.
    for (std::size_t i = 0; i < spins.size(); ++i) {
        _setup_spin(spins[i].spin, spins[i].key);
        // A manual window that still shows the default window keeps its values, not its digits.
        _set_spin_si(spins[i].spin, spins[i].key, window_filled_[i]);
    }
    ui.labelTminUnit->setText(unit("T"));
    ui.labelTmaxUnit->setText(unit("T"));
    // Called directly because the box itself has not changed and sends no signal. With the box
    // ticked, the default window overwrites the values just put back; without it, this only
    // enables the spins.
    _on_auto_range(ui.checkAutoRange->isChecked());
}

// Switching to manual only enables the spins: they keep the automatic bounds, which the user can
// then adjust.
void MainWindow::_on_auto_range(bool automatic) {
    const auto spins = gui::diagram_window_spins(ui);
    for (const gui::WindowSpin& s : spins)
        s.spin->setEnabled(!automatic);
    if (!automatic || !fluid)
        return;
    // Read on first need and kept until _fill_diagram_types drops it, so a change of type or unit
    // does not ask the library again.
    if (!default_window_)
        default_window_ = core::default_range(*fluid, engine_);
    // In the order of the spins.
    const auto bounds = std::to_array({default_window_->Tmin, default_window_->Tmax,
                                       default_window_->Pmin, default_window_->Pmax});
    // The loop below uses one index for three arrays; a different length in any of them must not
    // compile.
    static_assert(bounds.size() == spins.size() &&
                  std::tuple_size_v<decltype(window_filled_)> == spins.size());
    for (std::size_t i = 0; i < spins.size(); ++i) {
        if (!std::isfinite(bounds[i]))
            continue; // the spin keeps what it shows, and whose it is
        _set_spin_si(spins[i].spin, spins[i].key, bounds[i]);
        // Remembers the SI bound itself, not the number in the field, so that repeated unit
        // changes start from the same value and do not add up rounding. A skipped bound leaves the
        // old entry in place.
        window_filled_[i] = bounds[i];
    }
}

std::vector<double> MainWindow::_parse_pressures() const {
    std::vector<double> pressures;
    // Zero and negative entries are dropped, not reported: of 1, 0 and -2 only 1 goes on,
    // converted to SI. The result may be empty, which _diagram_request handles.
    for (const double value : gui::parse_number_list(ui.editPressures->text()))
        if (value > 0)
            pressures.push_back(si("P", value));
    return pressures;
}

gui::IsoValues MainWindow::_iso_values() const {
    gui::IsoValues values;
    // The check boxes are not asked here: values typed for an unticked family are returned too,
    // and so take part in same_diagram.
    for (const FamilyWidgets& f : family_widgets(ui)) {
        const QString text = f.values->text().trimmed();
        if (text.isEmpty())
            continue;
        std::vector<double> list = gui::parse_number_list(text);
        // Text without a readable number counts like an empty field, so no family is ever listed
        // with an empty list of values.
        if (list.empty())
            continue;
        if (f.key != "Q")
            for (double& v : list)
                v = si(f.key, v);
        values.emplace_back(std::string(f.key), std::move(list));
    }
    // The entries keep the order of family_widgets, so unchanged fields give an equal list each
    // time and same_diagram can compare with ==.
    return values;
}

// --- computation and drawing -------------------------------------------------------------------

std::optional<core::DiagramRequest> MainWindow::_diagram_request() const {
    if (!fluid)
        return std::nullopt;
    const QString dtype = ui.comboDiagram->currentData().toString();
    if (dtype.isEmpty())
        return std::nullopt;
    const bool prop_t = dtype == QStringLiteral("prop_t");

    // Drawing and the check against the drawn diagram both get their request here, so the two
    // cannot read the controls differently.
    core::DiagramRequest request;
    request.fluid = *fluid;
    request.type = dtype.toStdString();
    request.units = units;
    std::vector<std::string> families; // always sent: an empty list draws no isolines
    // A tick on a disabled box is ignored: the type does not allow that family.
    for (const auto& [key, check] : _family_checks())
        if (check->isChecked() && check->isEnabled())
            families.emplace_back(key);
    request.families = std::move(families);
    // The spin box holds a double. Rounding makes 9.9999999 the intended 10, where a plain cast
    // would cut it to 9.
    request.n_lines = static_cast<int>(std::lround(ui.spinIsoCount->value())); // 0 decimals
    for (auto& [family, list] : _iso_values())
        request.values.emplace_back(family, std::move(list));
    // With the box ticked, request.range stays unset, which stands for the automatic window in
    // same_window.
    if (!ui.checkAutoRange->isChecked()) {
        core::RangeOverrides range;
        range.Tmin = si("T", ui.spinTmin->value());
        range.Tmax = si("T", ui.spinTmax->value());
        // The pressure spins are hidden for "prop_t", so their numbers must not enter its request.
        if (!prop_t) {
            range.Pmin = si("P", ui.spinPmin->value());
            range.Pmax = si("P", ui.spinPmax->value());
        }
        request.range = range;
    }
    if (prop_t) {
        request.prop = ui.comboDiagProp->currentData().toString().toStdString();
        std::vector<double> pressures = _parse_pressures();
        // A "prop_t" request has at least one pressure: an empty field, or one holding only 0 and
        // -2, gives a single entry of 101325 Pa.
        request.pressures = pressures.empty() ? std::vector<double>{101325.0} : pressures;
    }
    return request;
}

bool MainWindow::_fields_ask_for_the_drawn_diagram() const {
    // Only reads the controls and computes no diagram. With nothing to ask for, or nothing drawn
    // yet, the answer is false.
    const std::optional<core::DiagramRequest> now = _diagram_request();
    if (!now || !drawn_request_)
        return false;
    return same_diagram(*drawn_request_, *now);
}

bool MainWindow::_diagram_fields_accepted() {
    // The fraction is not a control of this tab, but it belongs to the fluid the request copies,
    // so a refused text there stops the drawing as well.
    return gui::fields_accepted(
        {ui.spinIsoCount, ui.spinTmin, ui.spinTmax, ui.spinPmin, ui.spinPmax, ui.spinFraction});
}

// Checks the fields, reads the request, computes, and only then replaces what is kept. Each early
// return leaves the previous diagram, its request and the out-of-date mark untouched.
void MainWindow::draw_diagram() {
    if (!_diagram_fields_accepted())
        return;
    const std::optional<core::DiagramRequest> request = _diagram_request();
    if (!request)
        return;
    // Computed into a local so that a failure halfway cannot damage diagram_result.
    core::DiagramData computed;
    if (const auto failure = gui::run_under_wait_cursor(
            [&] { computed = core::compute_diagram(*request, engine_); })) {
        gui::prompt().warning(this, gui::app_name(), *failure);
        return;
    }
    // Stored only after a successful computation; _fill_diagram_types falls back on it while the
    // combo has no selection.
    settings->setValue(keys::DIAGRAM_TYPE.name, QString::fromStdString(request->type));
    diagram_result = std::move(computed);
    // Set together with diagram_result: the two must describe the same drawing, or
    // _fields_ask_for_the_drawn_diagram would compare against the wrong one.
    drawn_request_ = request;
    _diagram_dirty = false;
    _plot();
}

// Needs diagram_result to be set; callers check first or have just set it. Title, marker, points
// and options are built anew each time, so a change to any of them needs no new computation.
void MainWindow::_plot() {
    const core::DiagramData& d = *diagram_result;
    const QString type = QString::fromStdString(d.type);
    gui::PlotOptions opts;
    opts.title =
        _fluid_title() + gui::TITLE_SEPARATOR + gui::labels::diagram_names().value(type, type);
    opts.x_label = _axis_label(d.x);
    opts.y_label = _axis_label(d.y);
    opts.x_symbol = gui::labels::symbol(QString::fromStdString(d.x));
    opts.y_symbol = gui::labels::symbol(QString::fromStdString(d.y));
    for (const auto& [family, name] : gui::labels::family_names())
        opts.family_names.emplace(family.toStdString(), name);
    opts.dome_label = tr("Linija zasićenja");
    opts.labels = ui.checkIsoLabels->isChecked();
    opts.ylog = ui.checkLogY->isChecked();
    opts.legend_pressure = QStringLiteral("p = {0} {1}");
    if (const auto marker = _state_point()) {
        opts.state = std::pair{marker->x, marker->y};
        opts.state_text = marker->text;
    }
    if (!fluid_points.empty()) {
        // Numbered by list position, so a point missing an axis value leaves a gap and the
        // numbers still match the points list.
        for (std::size_t i = 0; i < fluid_points.size(); ++i) {
            const core::PropertySet& props = fluid_points[i].props;
            // Either may be missing for a given state. If the second of three points lacks one,
            // the plot shows points 1 and 3.
            const auto x = props[d.x], y = props[d.y];
            if (x && y)
                opts.points.push_back({*x, *y, gui::integer_text(static_cast<long long>(i) + 1)});
        }
        opts.connect = ui.checkConnectPoints->isChecked();
    }
    // Curves, marker and points are handed over in SI, together with the display units.
    ui.plotWidget->plot_diagram(d, units, opts);
}

std::optional<gui::Marker> MainWindow::_state_point() const {
    // The marker needs a computed state, a drawn diagram to supply the axes, and the user's tick.
    if (!state_result || !diagram_result || !ui.checkShowState->isChecked())
        return std::nullopt;
    const core::PropertySet& props = state_result->r.props;
    // The axes come from the drawn diagram, not from the combo, which may already show another
    // type.
    const auto x = props[diagram_result->x], y = props[diagram_result->y];
    if (!x || !y)
        return std::nullopt;
    return gui::Marker{*x, *y, gui::marker_text(props, units)};
}

// Touches the marker alone, without the title, points and options that _plot rebuilds. When there
// is no marker to show, the widget is not called.
void MainWindow::_update_state_point() {
    if (const auto marker = _state_point())
        ui.plotWidget->set_state_point(marker->x, marker->y, marker->text);
}

// --- state points --------------------------------------------------------------------------------

void MainWindow::add_point() {
    // Checked first because state_result may stem from earlier, accepted inputs while a field now
    // shows a refused text.
    if (!_state_fields_accepted())
        return;
    if (!state_result) {
        gui::prompt().information(this, gui::app_name(), tr("Prvo izračunaj stanje."));
        return;
    }
    // The state's own pair, not the combo's current one, names the two values to keep.
    const core::InputPair& pair = core::input_pair(state_result->pair);
    const core::PropertySet& props = state_result->r.props;
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // The values the state computed for its inputs, not the typed ones.
    gui::DiagramPoint point{state_result->pair,
                            {{{std::string(pair.first), props[pair.first].value_or(NaN)},
                              {std::string(pair.second), props[pair.second].value_or(NaN)}}},
                            props};
    // Equal states are not filtered out: adding the same one twice keeps two points, each with its
    // own number.
    fluid_points.push_back(std::move(point));
    _points_changed();
}

void MainWindow::delete_point() {
    // The row is -1 when nothing is selected. Otherwise it indexes fluid_points directly, since
    // _fill_points adds one item per point in the same order.
    const int row = ui.listPoints->currentRow();
    if (row < 0 || row >= int(fluid_points.size()))
        return;
    // Later points move up: after the second of four is deleted, the former points 3 and 4 are
    // drawn as 2 and 3.
    fluid_points.erase(fluid_points.begin() + row);
    _points_changed();
}

void MainWindow::clear_points() {
    // Clearing an empty list changes nothing, so it must not mark the project as changed.
    if (fluid_points.empty())
        return;
    fluid_points.clear();
    _points_changed();
}

// Adding, deleting and clearing all end here, which keeps the list, the project's unsaved mark and
// the plot in step with fluid_points.
void MainWindow::_points_changed() {
    _fill_points();
    _mark_dirty();
    if (diagram_result)
        _plot();
}

QString MainWindow::_point_text(int i, const core::PropertySet& props) const {
    return gui::point_list_text(i, props, units);
}

void MainWindow::_fill_points() {
    // The whole list is rebuilt because a deletion shifts the positions of later points. The
    // selected row is lost with the items.
    ui.listPoints->clear();
    for (std::size_t i = 0; i < fluid_points.size(); ++i)
        ui.listPoints->addItem(_point_text(int(i), fluid_points[i].props));
}

std::optional<core::ReportTable> MainWindow::_points_report_table() const {
    if (fluid_points.empty())
        return std::nullopt;
    core::ReportTable table;
    table.heading = tr("Tačke na dijagramu");
    table.headers.push_back(tr("Tačka"));
    table.units.push_back(QString());
    // Headers and units must grow together, one entry each per column: the point's number and six
    // quantities make seven.
    for (const std::string_view key : POINT_TABLE_KEYS) {
        table.headers.push_back(gui::labels::symbol(qkey(key)));
        table.units.push_back(unit(key));
    }
    for (std::size_t i = 0; i < fluid_points.size(); ++i) {
        std::vector<core::Cell> row{
            core::text_cell(gui::integer_text(static_cast<long long>(i) + 1).toStdString())};
        // disp passes a missing value on as none, so the row still gets a cell for it and later
        // columns do not shift.
        for (const std::string_view key : POINT_TABLE_KEYS)
            row.push_back(core::number_cell(disp(key, fluid_points[i].props[key])));
        table.rows.push_back(std::move(row));
    }
    // Column 0, the point's number, is built as a text cell; the others hold numbers.
    table.text_cols = {0};
    return table;
}

// --- read-out and picking ------------------------------------------------------------------------

std::optional<gui::PointInputs> MainWindow::_point_inputs(double x, double y) const {
    if (!diagram_result)
        return std::nullopt;
    // Goes by the type of the drawn diagram, since x and y are positions on its axes. The read-out
    // and the double click both use this, so they take a position for the same state.
    return gui::point_inputs(diagram_result->type, x, y, units);
}

QString MainWindow::_crosshair_info(double x, double y) {
    const auto inputs = _point_inputs(x, y);
    if (!inputs || !fluid)
        return {};
    const auto& [first, second] = inputs->values;
    try {
        // One point, five keys, every mouse move: no cache, as cheap as the library allows.
        const core::PropertyArrays values =
            core::evaluate(*fluid, first.first, {first.second}, second.first, {second.second},
                           {"T", "P", "H", "S", "Q"}, engine_);
        // diagram_result is certainly set here: _point_inputs gives nothing without it.
        return gui::read_out_lines(diagram_result->x, diagram_result->y, values, units);
    } catch (const core::FluidError&) {
        // Positions without a computable state are normal under a moving cursor, so they give an
        // empty read-out and no message.
        return {};
    }
    // Any other error goes on to the diagram widget, which reports it once per drawing rather
    // than at every mouse move.
}

void MainWindow::_on_diagram_point(double x, double y) {
    // The call arrives queued, so diagram and fluid are checked as they are now, not as they were
    // at the click.
    const auto inputs = _point_inputs(x, y);
    if (!inputs || !fluid)
        return;
    core::StateRequest request{*fluid, inputs->pair, {}};
    for (const auto& [key, value] : inputs->values)
        request.values.emplace(key, value);
    core::StateResult picked;
    try {
        picked = core::state(request, engine_);
    } catch (const core::FluidError& e) {
        // A failed pick is reported for six seconds in the status bar without a dialog, and the
        // previous state, pair and inputs stay as they were.
        ui.statusbar->showMessage(gui::error_message(e.code), 6000);
        return;
    }
    // The result is -1 when the combo does not offer this pair; the selection is then left alone.
    const int row = ui.comboPair->findData(QString::fromStdString(inputs->pair));
    state_result = gui::CurrentState{std::move(picked), inputs->pair};
    if (row >= 0) {
        // The pair follows the picked state without a calculation of its own.
        const QSignalBlocker blocker(ui.comboPair);
        ui.comboPair->setCurrentIndex(row);
    }
    // Called by hand, since the blocked combo did not announce its new pair, and with keep_values
    // set because this change comes from a picked state.
    _on_pair_changed(true);
    // The state shown is computed again from the inputs as the spin boxes round them; with the
    // box ticked first, the calculation puts up the marker.
    ui.checkShowState->setChecked(true);
    calculate_state();
}

// An empty text leaves the current message standing, so an error from a failed pick is not wiped
// by a cursor position without a read-out.
void MainWindow::_on_cursor(const QString& text) {
    if (!text.isEmpty())
        ui.statusbar->showMessage(text);
}
